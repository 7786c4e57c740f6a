#include "base/ui/afterpaint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace ostrel {

namespace {

// Watches the widget's paint events until the first, or until its timer runs out; either one posts
// the work behind what the event loop holds and ends the watch.
class FirstPaint final : public QObject {
 public:
  FirstPaint(QWidget* widget, std::function<void()> work, int latestMs) : QObject(widget), widget_(widget), work_(std::move(work)) {
    widget->installEventFilter(this);
    latest_.setSingleShot(true);
    connect(&latest_, &QTimer::timeout, this, &FirstPaint::start);
    latest_.start(latestMs);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) start();
    return false;
  }

 private:
  void start() {
    if (started_) return;
    started_ = true;
    latest_.stop();
    widget_->removeEventFilter(this);
    // The paint under way ends first.
    QTimer::singleShot(0, widget_, [work = std::move(work_)] { work(); });
    deleteLater();
  }

  QWidget* widget_;
  std::function<void()> work_;
  QTimer latest_;
  bool started_ = false;
};

}  // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> work, int latestMs) { new FirstPaint(widget, std::move(work), latestMs); }

}  // namespace ostrel
