/*
 * Slides a small frameless window in from the right, driven by one 10 ms timer. Setting a caption
 * or showing the window calls restart, which puts it back outside the edge and starts the timer;
 * tick then moves it, lets it rest and hides it. The counter t_ and the flag staying_ carry the
 * state between ticks. A click on the window or on one of its labels ends it early.
 */
#include "base/ui/slideinmessage.h"

#include "base/ui/mainwindowaccess.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ostrel {

namespace {

constexpr int kWidth = 279;   // 4185 twips
constexpr int kHeight = 229;  // 3435 twips
// 279 pixels at 12 a tick take 24 ticks, the last one moving only 3 pixels.
constexpr int kStep = 12;     // 180 twips a tick
constexpr int kRestTicks = 316;  // 10 ms ticks the window stays after coming to rest

}  // namespace

Frmxtxx* Frmxtxx::instance() {
  QWidget* owner = MainWindowAccess::owner();
  if (owner) {
    // Searching the owner's direct children by type avoids a stored pointer, which would dangle
    // once the owner had deleted the window.
    if (auto* existing = owner->findChild<Frmxtxx*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new Frmxtxx(owner);
  }
  static Frmxtxx* free = new Frmxtxx;
  return free;
}

Frmxtxx::Frmxtxx(QWidget* owner) : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("Frmxtxx"));
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setStyleSheet(QStringLiteral("#Frmxtxx { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e8f0fc, stop:1 #ffffff);"
                               " border: 2px solid #3a6fb7; }"));
  QFont font(QStringLiteral("宋体"), 9);
  // Slot 1 of the array stays null, which is why setCaption and caption test the pointer as well
  // as the range.
  for (int i : {0, 2, 3}) {
    Label1[size_t(i)] = new QLabel(this);
    Label1[size_t(i)]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
    Label1[size_t(i)]->setFont(font);
    // The labels cover much of the window, so their clicks are caught here to close it too.
    Label1[size_t(i)]->installEventFilter(this);
  }
  for (int i : {2, 3}) Label1[size_t(i)]->setStyleSheet(QStringLiteral("color: #1f4fa0; font-weight: bold;"));
  Label1[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label1[0]->setWordWrap(true);
  Label1[0]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* top = new QHBoxLayout;
  top->addWidget(Label1[2]);
  top->addWidget(Label1[3], 1);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 8);
  layout->addLayout(top);
  layout->addWidget(line);
  layout->addWidget(Label1[0], 1);
  Timer1 = new QTimer(this);
  Timer1->setInterval(10);
  connect(Timer1, &QTimer::timeout, this, &Frmxtxx::tick);
  hide();
}

// Restarts the slide but does not show the window; showSliding or showModal must still be called.
// An index without a label is ignored.
void Frmxtxx::setCaption(int label, const QString& text) {
  if (label < 0 || label >= int(Label1.size()) || !Label1[size_t(label)]) return;
  Label1[size_t(label)]->setText(text);
  restart();
}

QString Frmxtxx::caption(int label) const {
  return label >= 0 && label < int(Label1.size()) && Label1[size_t(label)] ? Label1[size_t(label)]->text() : QString();
}

QRect Frmxtxx::ownerArea() const {
  if (QWidget* owner = parentWidget()) return owner->window()->geometry();
  const QScreen* screen = QApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void Frmxtxx::restart() {
  const QRect area = ownerArea();
  // QRect::right() is the last pixel inside, hence the + 1: with an area from 0 to 999 the window
  // starts at x = 1000.
  move(area.right() + 1, area.bottom() + 1 - height());
  t_ = 0;
  Timer1->start();
}

// t_ first counts the pixels slid in, then goes on counting ticks at rest. At width 279 it must
// pass 279 + 316 = 595, so the window hides on the 317th tick after coming to rest. The area is
// read afresh, so the slide follows an owner that moves.
void Frmxtxx::tick() {
  const QRect area = ownerArea();
  if (width() > t_) {
    t_ = std::min(t_ + kStep, width());
    move(area.right() + 1 - t_, area.bottom() + 1 - height());
    return;
  }
  if (staying_) return;
  if (++t_ > width() + kRestTicks) {
    Timer1->stop();
    hide();
  }
}

void Frmxtxx::showSliding() {
  staying_ = false;
  restart();
  show();
}

// exec blocks until the click handler accepts the dialog. Modality and staying_ are reset
// afterwards because the same instance is also used modeless.
void Frmxtxx::showModal() {
  staying_ = true;
  restart();
  setWindowModality(Qt::ApplicationModal);
  exec();
  setWindowModality(Qt::NonModal);
  staying_ = false;
}

void Frmxtxx::mousePressEvent(QMouseEvent*) {
  Timer1->stop();
  if (isModal()) accept();
  hide();
}

bool Frmxtxx::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched != this) {
    mousePressEvent(static_cast<QMouseEvent*>(event));
    // Consuming the press keeps the label from passing it up to this window, where it would be
    // handled again.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace ostrel
