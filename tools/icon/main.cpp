// ostrel-icon: writes the program's icon into an icon theme folder for installing.
//
//   ostrel-icon THEME_DIR   writes THEME_DIR/<n>x<n>/apps/ostrel.png for the usual sizes
//
// The icon is the one the program draws for its windows (programIcon), so the desktop's launcher
// and file manager show the same tile.

#include "shell/ui/appsetup.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: ostrel-icon THEME_DIR\n");
    return 2;
  }
  const QIcon icon = ostrel::programIcon();
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args[0]).arg(size);
    if (!QDir().mkpath(dir) || !icon.pixmap(size, size).save(dir + QStringLiteral("/ostrel.png"))) {
      std::fprintf(stderr, "ostrel-icon: cannot write %s\n", qPrintable(dir));
      return 1;
    }
  }
  return 0;
}
