#include "calc/enginestate.h"
#include "shell/slottable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace ostrel {
namespace {

// One step of a session: open a path (the project manager then records the real file), activate a
// document window, or close the window of a slot. The expectations are checked after the step.
struct Step {
  enum Op { Open, Activate, Close } op;
  QString path;                 // Open
  int slot = -1;                // Activate, Close; for Open the slot expected (-1: refused)
  QString refusal;              // Open: expected message of a refusal
  std::optional<int> gcs;       // counter after the step
  std::optional<int> dqgc;      // current slot after the step
};

std::optional<int> none() { return std::nullopt; }

void run(const std::vector<Step>& steps) {
  AppState state;
  SlotTable table(state);
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << ++n);
    switch (step.op) {
      case Step::Open: {
        const SlotTable::Allocation a = table.allocate(step.path);
        if (step.slot < 0) {
          EXPECT_FALSE(a.slot.has_value());
          EXPECT_EQ(a.refusal, step.refusal);
        } else {
          ASSERT_EQ(a.slot, step.slot);
          EXPECT_EQ(state.slot(step.slot).ckslot, QString::number(step.slot));
          state.slot(step.slot).gcfile = QStringLiteral("/projects/") + step.path;
        }
        break;
      }
      case Step::Activate:
        table.activate(step.slot);
        break;
      case Step::Close:
        state.dqgc = step.slot;
        table.release();
        EXPECT_FALSE(state.slot(step.slot).isTaken());
        EXPECT_TRUE(state.slot(step.slot).gcfile.isEmpty());
        break;
    }
    EXPECT_EQ(state.gcs, step.gcs);
    EXPECT_EQ(state.dqgc, step.dqgc);
  }
}

TEST(SlotTable, FourSlotsThenRefusalThenReuse) {
  run({
      {Step::Open, "~$a.qzgl", 0, {}, 0, 0},
      {Step::Open, "~$b.qzgl", 1, {}, 1, 1},
      {Step::Open, "~$c.qzgl", 2, {}, 2, 2},
      {Step::Open, "~$d.qzgl", 3, {}, 3, 3},
      {Step::Open, "~$e.qzgl", -1, "打开过多窗口，请关闭部分窗口！", 3, 3},
      // Slot 0 closes: the counter steps back; the document activated last stays current.
      {Step::Close, {}, 0, {}, 2, 3},
      // The next open takes the freed slot 0 (the counter is stepped, then set to the slot).
      {Step::Open, "~$f.qzgl", 0, {}, 0, 0},
      {Step::Open, "~$g.qzgl", -1, "打开过多窗口，请关闭部分窗口！", 3, 0},
  });
}

TEST(SlotTable, WrongFormatIsRefusedBeforeAnythingChanges) {
  run({
      {Step::Open, "~$a.qzgl", 0, {}, 0, 0},
      {Step::Open, "~$b.qzjg", -1, "当前文件格式不对,不能打开!", 0, 0},
      {Step::Open, "~$c.QZGL", -1, "当前文件格式不对,不能打开!", 0, 0},
      {Step::Open, "~$d.qzgl", 1, {}, 1, 1},
  });
}

TEST(SlotTable, ClosingTheNewestOfThreeMakesSlotOneCurrent) {
  run({
      {Step::Open, "~$a.qzgl", 0, {}, 0, 0},
      {Step::Open, "~$b.qzgl", 1, {}, 1, 1},
      {Step::Open, "~$c.qzgl", 2, {}, 2, 2},
      {Step::Close, {}, 2, {}, 1, 1},
  });
}

TEST(SlotTable, AfterACloseTheMostRecentlyActiveOpenDocumentIsCurrent) {
  run({
      {Step::Open, "~$a.qzgl", 0, {}, 0, 0},
      {Step::Open, "~$b.qzgl", 1, {}, 1, 1},
      // Closing slot 0 leaves the counter at 0, a free slot; the open document 1 becomes current.
      {Step::Close, {}, 0, {}, 0, 1},
  });
  run({
      {Step::Open, "~$a.qzgl", 0, {}, 0, 0},
      {Step::Open, "~$b.qzgl", 1, {}, 1, 1},
      {Step::Open, "~$c.qzgl", 2, {}, 2, 2},
      {Step::Activate, {}, 0, {}, 2, 0},
      {Step::Close, {}, 2, {}, 1, 0},
      {Step::Close, {}, 0, {}, 0, 1},
      // The last document closes: no document is current.
      {Step::Close, {}, 1, {}, 0, none()},
  });
}

TEST(SlotTable, ReleaseFreesTheSlotAndItsWorkingCopyKeepsOnlyTheWindowAndRegionList) {
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("~$a.qzgl"));
  QFile f(copy);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  AppState state;
  SlotTable table(state);
  state.workcopies.add(copy);
  ASSERT_EQ(table.allocate(copy).slot, 0);
  DocSlot& doc = state.slot(0);
  doc.gcfile = QStringLiteral("/projects/a.qzgl");
  doc.workfile = copy;
  calc::engine(doc).stale[2] = 1;
  doc.dekmc = QStringLiteral("公路工程预算定额2007");
  doc.xsfmt = QStringLiteral("0.000");
  doc.dqlist = QStringLiteral("广东|广西|");

  EXPECT_TRUE(state.workcopies.cleanup().isEmpty()) << "a copy in use is never deleted";
  EXPECT_TRUE(table.release()) << "the last document closed";
  EXPECT_FALSE(doc.isTaken());
  EXPECT_TRUE(calc::engine(doc).stale.empty());
  EXPECT_TRUE(doc.dekmc.isEmpty());
  EXPECT_EQ(doc.xsfmt, QStringLiteral("0.00"));
  EXPECT_EQ(doc.dqlist, QStringLiteral("广东|广西|"));
  EXPECT_FALSE(state.dqgc.has_value());
  EXPECT_EQ(state.workcopies.cleanup(), QStringList{copy});
  EXPECT_FALSE(QFile::exists(copy));
}

}  // namespace
}  // namespace ostrel
