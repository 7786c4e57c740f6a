#include "shell/ui/splashwindow.h"

#include "shell/appstate.h"
#include "shell/mainload.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/updater.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace ostrel {

namespace {
// The main window is started once the splash has been painted; a platform that never paints it
// gets the main window after this at the latest.
constexpr int kLatestStartMs = 1500;
// Twips (1/1440 inch) in pixels of the widget's screen.
int twips(const QWidget* w, int value) { return value * w->logicalDpiX() / 1440; }
}  // namespace

Forgy::Forgy(const Branding& branding, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), branding_(branding) {
  setObjectName(QStringLiteral("Forgy"));
  setWindowTitle(branding_.apptitle);
  setBrandingValues(AppState::instance(), branding_);

  QPixmap picture = branding_.picture.isEmpty() ? QPixmap() : QPixmap(branding_.picture);
  if (picture.isNull()) picture = defaultPicture();
  background_ = branding_.background.isEmpty() ? QPixmap() : QPixmap(branding_.background);
  if (background_.isNull()) background_ = picture;
  setFixedSize(picture.size());

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(picture);
  Image1->setGeometry(rect());
  Image1->installEventFilter(this);

  // The version label stands 1000 twips left of the window's right edge.
  const QFont labelFont(QStringLiteral("宋体"), 9);
  Label1 = new QLabel(branding_.version, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(branding_.lxdw, this);
  Label2->setObjectName(QStringLiteral("Label2"));
  for (QLabel* l : {Label1, Label2}) {
    l->setFont(labelFont);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l->adjustSize();
  }
  Label1->move(std::min(width() - twips(this, 1000), width() - Label1->width() - 4), height() - Label1->height() - 12);
  Label2->move(16, height() - Label2->height() - 12);

  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  Timer1->setInterval(kLatestStartMs);
  connect(Timer1, &QTimer::timeout, this, &Forgy::Timer1_Timer);
}

MDIForm1* Forgy::mainWindow() const { return main_.data(); }

void Forgy::start(const CommandLine& commandLine) {
  commandLine_ = commandLine;
  show();
  Timer1->start();
}

void Forgy::Timer1_Timer() {
  Timer1->stop();
  if (!main_) {
    main_ = new MDIForm1(branding_, this);
    main_->setAttribute(Qt::WA_DeleteOnClose);
    connect(main_, &MDIForm1::ended, this, &Forgy::ended);
  }
  main_->showMaximized();
  main_->updater()->sj(0);
  main_->loadProjectManager(commandLine_.kind != CommandLine::Kind::None);
  hide();
  main_->handleCommandLine(commandLine_);
}

void Forgy::showAbout(QWidget* owner) {
  Image1->hide();
  if (owner) {
    move(owner->frameGeometry().center() - rect().center());
    winId();
    windowHandle()->setTransientParent(owner->window()->windowHandle());
  }
  // The splash window was shown before the main window: bring it in front as a modal window.
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  exec();
}

void Forgy::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(rect(), background_);
  // The splash is on the screen: the main window is made now, the splash showing while it loads.
  if (Timer1->isActive()) {
    Timer1->stop();
    QTimer::singleShot(0, this, &Forgy::Timer1_Timer);
  }
}

void Forgy::mousePressEvent(QMouseEvent*) {
  if (isVisible()) hide();
}

bool Forgy::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
    hide();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

QPixmap Forgy::defaultPicture() const {
  QPixmap pm(520, 320);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, pm.height());
  g.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
  g.setColorAt(1, QColor(0x12, 0x7a, 0x86));
  p.fillRect(pm.rect(), g);
  p.setPen(Qt::white);
  QFont title(QStringLiteral("宋体"), 22, QFont::Bold);
  p.setFont(title);
  p.drawText(QRect(0, 80, pm.width(), 60), Qt::AlignCenter, branding_.apptitle);
  QFont sub(QStringLiteral("宋体"), 11);
  p.setFont(sub);
  p.drawText(QRect(0, 150, pm.width(), 30), Qt::AlignCenter, QStringLiteral("公路工程概预算 · 招投标 · 造价管理"));
  return pm;
}

}  // namespace ostrel
