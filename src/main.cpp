#include <QApplication>

#include "base/freememory.h"
#include "shell/branding.h"
#include "shell/commandline.h"
#include "base/programfolder.h"
#include "shell/ui/appsetup.h"
#include "shell/ui/forgy.h"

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
    ostrel::ProgramFolder::setHome(QStringLiteral(OSTREL_BUILD_HOME));
  }

  // The splash window starts the program: branding, then the main window as soon as the splash shows.
  ostrel::Forgy splash(ostrel::loadBranding());
  QObject::connect(&splash, &ostrel::Forgy::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  splash.start(ostrel::classifyCommandLine(ostrel::commandLineText(args)));
  return app.exec();
}
