#include <QApplication>
#include <QMainWindow>

#include "shell/common/programfolder.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments();
  const int homeAt = args.indexOf(QStringLiteral("--home"));
  if (homeAt >= 0 && homeAt + 1 < args.size()) {
    ostrel::ProgramFolder::setHome(args.at(homeAt + 1));
  } else if (qEnvironmentVariableIsEmpty("OSTREL_HOME")) {
    ostrel::ProgramFolder::setHome(QStringLiteral(OSTREL_BUILD_HOME));
  }
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Ostrel 公路工程造价"));
  window.resize(1200, 800);
  window.show();
  return app.exec();
}
