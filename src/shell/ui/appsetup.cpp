/*
 * Prepares the application's Chinese Qt texts and draws the program icon in code, without an image
 * file.
 */
#include "shell/ui/appsetup.h"

#include "base/ui/filedialogcolumns.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

namespace ostrel {

bool installChineseTranslations(QApplication& app) {
  installChineseFileDialogs(app);
  // installTranslator does not take ownership, so the application as parent keeps the translator
  // alive.
  auto* translator = new QTranslator(&app);
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // A translator that failed to load is removed at once instead of staying with the application
    // until exit.
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

QIcon programIcon() {
  QIcon icon;
  // Each size is drawn anew, with measures taken as fractions of it, rather than scaled: at 48 the
  // corner radius is 8.
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so the corners outside the rounded shape must be
    // cleared.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal radius = size / 6.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
    p.setBrush(QColor(0xf2, 0xa9, 0x00));
    p.drawRect(QRectF(0, size * 0.82, size, size * 0.1));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(int(size * 0.7));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size * 0.86), Qt::AlignCenter, QStringLiteral("造"));
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace ostrel
