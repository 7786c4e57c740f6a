#pragma once
// The split between a sheet and the lower pane of the document window, kept per sheet in
// 窗口布局.ini: the lower pane's height as the user drags it. The kept height is applied whenever
// the pane is shown for its sheet and whenever the splitter changes size (the window shown,
// maximised, restored), so it holds in a window of any final size; meanwhile the sheet takes
// what the window gains or loses.

#include <QObject>

class QSplitter;

namespace ostrel {

class LowerSplit : public QObject {
  Q_OBJECT

 public:
  // The splitter holds the sheet pages above and the lower pane below; it is watched, not owned.
  explicit LowerSplit(QSplitter* splitter);

  // The sheet the lower pane is shown for (1 the estimate, 10 the self-procured materials), 0 when
  // it is hidden. Answers whether a kept height was applied.
  bool showFor(int sheet);
  // A collapsed pane (only its tab bar showing) keeps no height and gets none applied.
  void setCollapsed(bool collapsed) { collapsed_ = collapsed; }
  // Applies the height kept for the sheet shown; false when there is none (or nothing is shown).
  bool apply();

  static QString key(int sheet);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void keep();

  QSplitter* splitter_;
  int sheet_ = 0;
  bool collapsed_ = false;
};

}  // namespace ostrel
