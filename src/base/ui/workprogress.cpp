#include "base/ui/workprogress.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace ostrel {

namespace {

// Work shorter than this shows no dialog.
constexpr qint64 kShowAfterMs = 700;
// Events are looked at this often while the dialog shows.
constexpr qint64 kEventsEveryMs = 50;

struct Progress {
  QPointer<QWidget> parent;
  QString text, title;
  QPointer<QProgressDialog> dialog;
  qint64 lastEvents = 0;
  ~Progress() { delete dialog.data(); }
};

}  // namespace

std::function<bool(qint64)> workProgress(QWidget* parent, const QString& text, const QString& title) {
  auto state = std::make_shared<Progress>();
  state->parent = parent;
  state->text = text;
  state->title = title;
  return [state](qint64 elapsedMs) {
    if (elapsedMs < kShowAfterMs) return true;
    if (!state->dialog) {
      state->dialog = new QProgressDialog(state->text, QStringLiteral("取消"), 0, 0, state->parent);
      state->dialog->setObjectName(QStringLiteral("workProgress"));
      state->dialog->setWindowTitle(state->title);
      state->dialog->setWindowModality(Qt::ApplicationModal);
      state->dialog->setMinimumDuration(0);
      state->dialog->show();
      state->lastEvents = -kEventsEveryMs;
    }
    if (elapsedMs - state->lastEvents >= kEventsEveryMs) {
      state->lastEvents = elapsedMs;
      QApplication::processEvents();
    }
    return !state->dialog->wasCanceled();
  };
}

}  // namespace ostrel
