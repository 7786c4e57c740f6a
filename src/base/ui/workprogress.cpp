/*
 * Hands out functions that long work calls with its elapsed time. Each function shares one
 * Progress, whose ask creates the dialog once the delay has passed, moves the bar, lets events
 * through and reports a cancel. Nothing runs between the calls, so the dialog reacts only as often
 * as the work asks.
 */
#include "base/ui/workprogress.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

#include <algorithm>
#include <memory>

namespace ostrel {

namespace {

// Work shorter than this shows no dialog.
qint64 showAfterMs = 700;
// Events are looked at this often while the dialog shows.
constexpr qint64 kEventsEveryMs = 50;

struct Progress {
  QPointer<QWidget> parent;
  QString text, title;
  QPointer<QProgressDialog> dialog;
  qint64 lastEvents = 0;
  // The parent may have deleted the dialog already; the QPointer is then null and the delete does
  // nothing.
  ~Progress() { delete dialog.data(); }

  // total 0: the work is not counted (a busy bar).
  bool ask(qint64 elapsedMs, int done, int total) {
    if (elapsedMs < showAfterMs) return true;
    if (!dialog) {
      dialog = new QProgressDialog(text, QStringLiteral("取消"), 0, 0, parent);
      dialog->setObjectName(QStringLiteral("workProgress"));
      dialog->setWindowTitle(title);
      dialog->setWindowModality(Qt::ApplicationModal);
      dialog->setMinimumDuration(0);
      dialog->setAutoReset(false);
      dialog->setAutoClose(false);
      dialog->show();
      // Makes the first call process events at once, even with a delay of 0: 0 - (-50) reaches the
      // 50 ms limit.
      lastEvents = -kEventsEveryMs;
    }
    if (total > 0) {
      dialog->setMaximum(total);
      // Capping done at total keeps the value within the bar's range when the work counts too far.
      dialog->setValue(std::min(done, total));
    }
    if (elapsedMs - lastEvents >= kEventsEveryMs) {
      lastEvents = elapsedMs;
      QApplication::processEvents();
    }
    return !dialog->wasCanceled();
  }
};

// std::function must be copyable, so the state is shared: copies use one dialog, which goes with
// the last of them.
std::shared_ptr<Progress> progressOf(QWidget* parent, const QString& text, const QString& title) {
  auto state = std::make_shared<Progress>();
  state->parent = parent;
  state->text = text;
  state->title = title;
  return state;
}

}  // namespace

void setWorkProgressDelay(qint64 ms) { showAfterMs = ms; }

std::function<bool(qint64)> workProgress(QWidget* parent, const QString& text, const QString& title) {
  return [state = progressOf(parent, text, title)](qint64 elapsedMs) { return state->ask(elapsedMs, 0, 0); };
}

std::function<bool(qint64, int, int)> countedWorkProgress(QWidget* parent, const QString& text, const QString& title) {
  return [state = progressOf(parent, text, title)](qint64 elapsedMs, int done, int total) { return state->ask(elapsedMs, done, total); };
}

}  // namespace ostrel
