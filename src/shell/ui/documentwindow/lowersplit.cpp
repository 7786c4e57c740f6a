/*
 * Carries the lower pane's height between the splitter and the settings file: a drag stores it
 * through keep, while showFor and resize events put it back through apply. Both directions stop
 * while sheet_ is 0 or the pane is collapsed.
 */
#include "shell/ui/documentwindow/lowersplit.h"

#include "base/programfolder.h"

#include <QEvent>
#include <QSettings>
#include <QSplitter>

namespace ostrel {

LowerSplit::LowerSplit(QSplitter* splitter) : QObject(splitter), splitter_(splitter) {
  splitter_->installEventFilter(this);
  connect(splitter_, &QSplitter::splitterMoved, this, &LowerSplit::keep);
}

QString LowerSplit::key(int sheet) { return QStringLiteral("sheet%1/lowerPane").arg(sheet); }

bool LowerSplit::showFor(int sheet) {
  sheet_ = sheet;
  return apply();
}

bool LowerSplit::apply() {
  if (sheet_ == 0 || collapsed_ || splitter_->count() < 2) return false;
  const int kept = QSettings(windowLayoutFile(), QSettings::IniFormat).value(key(sheet_)).toInt();
  if (kept <= 0) return false;
  const int total = splitter_->contentsRect().height() - splitter_->handleWidth();
  if (total <= 0) return false;
  // A kept height is capped to the room there is: with total 600, kept 200 gives 400 and 200, kept
  // 700 gives 0 and 600. setSizes does not emit splitterMoved, so the capped value is not written
  // back.
  const int lower = std::min(kept, total);
  splitter_->setSizes({total - lower, lower});
  return true;
}

void LowerSplit::keep() {
  if (sheet_ == 0 || collapsed_) return;
  const int lower = splitter_->sizes().value(1);
  if (lower > 0) QSettings(windowLayoutFile(), QSettings::IniFormat).setValue(key(sheet_), lower);
}

bool LowerSplit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == splitter_ && event->type() == QEvent::Resize) apply();
  return QObject::eventFilter(watched, event);
}

}  // namespace ostrel
