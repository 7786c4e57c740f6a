#pragma once
// The bookkeeping of the four document slots: taking a free slot for a document, making a
// document current, freeing its slot when it closes, and which document becomes current then.

#include "shell/appstate.h"

#include <QList>
#include <QString>

#include <optional>

namespace ostrel {

class SlotTable {
 public:
  static inline const QString kWrongFormat = QStringLiteral("当前文件格式不对,不能打开!");
  static inline const QString kTooMany = QStringLiteral("打开过多窗口，请关闭部分窗口！");

  explicit SlotTable(AppState& state) : state_(state) {}

  struct Allocation {
    std::optional<int> slot;  // the slot taken (now current); empty when refused
    QString refusal;          // the message of a refusal
  };
  // Takes the first free slot for a working copy: a path not ending in "qzgl" is refused before
  // anything changes; with all four slots taken the open is refused and the counter set to 3.
  // Otherwise the counter names the slot taken, the slot is marked taken and becomes current.
  Allocation allocate(const QString& path);

  // A document window became current: dqgc is its slot and the active-window kind is 0.
  void activate(int slot);

  // Frees the slot of the current document dqgc: the slot, its file and its recalculation flag
  // are cleared, its working copy released for clean-up, its library connection closed and its
  // project connection dropped; every other value of the slot returns to its default. The counter
  // steps back. When other documents remain, the most recently active of them becomes current;
  // otherwise no document is. Answers true when no document remains open.
  bool release();

  // True when some slot holds a document (its file is set).
  bool anyOpen() const;
  // The slots that hold a document, 3 down to 0.
  QList<int> openSlotsDescending() const;
  // The open document activated last; the highest open slot when none was activated.
  std::optional<int> mostRecentOpen() const;

 private:
  AppState& state_;
};

}  // namespace ostrel
