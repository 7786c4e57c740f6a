#include <QApplication>
#include <QMessageBox>

#include "base/freememory.h"
#include "base/installedfolder.h"
#include "shell/branding.h"
#include "shell/commandline.h"
#include "base/programfolder.h"
#include "shell/ui/appsetup.h"
#include "shell/ui/splashwindow.h"

int main(int argc, char** argv) {
  ostrel::setUpAllocation();
  QApplication app(argc, argv);
  ostrel::installChineseTranslations(app);
  QApplication::setWindowIcon(ostrel::programIcon());
  const QStringList args = app.arguments();
  const int homeAt = args.indexOf(QStringLiteral("--home"));
  if (homeAt >= 0 && homeAt + 1 < args.size()) {
    ostrel::ProgramFolder::setHome(args.at(homeAt + 1));
  } else if (qEnvironmentVariableIsEmpty("OSTREL_HOME")) {
    // Installed, the program works in a program folder of the user's own made from the shipped one;
    // run from its build folder, in the build's program folder.
    const QString shipped = ostrel::shippedProgramFolder(QCoreApplication::applicationDirPath(), QStringLiteral(OSTREL_SHIPPED_HOME));
    if (shipped.isEmpty()) {
      ostrel::ProgramFolder::setHome(QStringLiteral(OSTREL_BUILD_HOME));
    } else {
      const QString home = ostrel::userProgramFolder();
      QString error;
      if (!ostrel::prepareUserProgramFolder(shipped, home, &error)) {
        QMessageBox::critical(nullptr, QStringLiteral("公路工程造价"), QStringLiteral("程序文件夹不能建立：") + error);
        return 1;
      }
      ostrel::ProgramFolder::setHome(home);
    }
  }

  // The splash window starts the program: branding, then the main window as soon as the splash shows.
  ostrel::Forgy splash(ostrel::loadBranding());
  QObject::connect(&splash, &ostrel::Forgy::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  splash.start(ostrel::classifyCommandLine(ostrel::commandLineText(args)));
  return app.exec();
}
