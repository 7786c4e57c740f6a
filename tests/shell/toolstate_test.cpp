// The document tool state of the main window and the library box's choice of target.

#include "shell/librarybox.h"
#include "shell/toolstate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace ostrel {
namespace {

using P = ToolChange::Property;

// The final state closecd leaves per tool and property ("tool:enabled" / "tool:shown").
QMap<QString, bool> stateOf(int mode, bool on) {
  QMap<QString, bool> state;
  // The changes are replayed in list order and a later one overwrites an earlier one for the same
  // key, so a tool switched off and then on ends as on. A tool the list never names gets no key at
  // all, which the tests below tell apart from a tool set to false.
  for (const ToolChange& c : closecdChanges(mode, on)) {
    state[c.tool + (c.property == P::Enabled ? QStringLiteral(":enabled") : QStringLiteral(":shown"))] = c.value;
  }
  return state;
}

TEST(ToolState, TableOfCloseCd) {
  // One row is one tool and property, with the key spelled as stateOf builds it, suffix included.
  // For example miEopen:shown with 1, 0, -1, -1 must be shown in mode 1 when on, hidden in mode 1
  // when off, and absent from the changes of mode 0.
  struct Row {
    const char* key;
    // Expected value for (mode 1, on), (mode 1, off), (mode 0, on), (mode 0, off); -1 = untouched.
    int m1on, m1off, m0on, m0off;
  } rows[] = {
      {"miFSave:enabled", 1, 0, 1, 0},    {"miFSaveAs:enabled", 1, 0, 1, 0}, {"miFex:enabled", 1, 0, 1, 0},
      {"miFname:enabled", 1, 0, 1, 0},    {"miFyy:enabled", 1, 0, 1, 0},     {"miFdc:shown", 1, 1, 1, 1},
      {"miFdc:enabled", 1, 0, 1, 0},      {"miFdctb:shown", 1, 0, 1, 0},     {"miEundo:enabled", 0, 0, 0, 0},
      {"miEPaste:enabled", 0, 0, 0, 0},   {"miECut:enabled", 1, 0, 1, 0},    {"miECopy:enabled", 1, 0, 1, 0},
      {"miEmove3:enabled", 1, 0, 1, 0},   {"miEmove4:enabled", 1, 0, 1, 0},  {"miEdw:enabled", 1, 0, 1, 0},
      {"miEmove1:enabled", 1, 0, 1, 0},   {"miEmove2:enabled", 1, 0, 1, 0},  {"miEopen:shown", 1, 0, -1, -1},
      {"miEbc:shown", 1, 0, -1, -1},      {"miEgc:shown", 0, 0, -1, -1},     {"miEinsert:enabled", 1, 0, -1, -1},
      {"miEDelete:enabled", 1, 0, -1, -1}, {"miEzjs:enabled", 1, 0, -1, -1}, {"miEqd:shown", 1, 0, -1, -1},
      {"miEfb:enabled", 1, 0, -1, -1},
      {"miEde:shown", 1, 0, -1, -1},      {"miEbl:shown", 1, 0, -1, -1},     {"miEycl:shown", 1, 0, -1, -1},
      {"miEhs:enabled", 0, 0, -1, -1},    {"miEtzgcl:enabled", 1, 0, 1, 0},  {"miEjl:enabled", 1, 0, 1, 0},
      {"miEfindde:enabled", 1, 0, 1, 0},
      {"miEfind:enabled", 1, 0, 1, 0},    {"miEex:enabled", 1, 0, 1, 0},     {"miFdcwj:enabled", 1, 0, 1, 0},
      {"mifycl:enabled", 1, 0, 1, 0},
      {"miFmb:enabled", 1, 0, 1, 0},      {"miEsort:shown", 1, 0, -1, -1},   {"miEdejj:shown", 1, 0, -1, -1},
  };
  // The order here must match the four columns of Row, because expected[i] is compared with
  // states[i].
  const QMap<QString, bool> states[] = {stateOf(1, true), stateOf(1, false), stateOf(0, true), stateOf(0, false)};
  // Counts the rows that expect a value in each case. Comparing it with the size of the map at the
  // end catches a tool switched without a row here; a key listed twice would be counted twice and
  // fail too.
  qsizetype touched[4] = {0, 0, 0, 0};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    const int expected[] = {r.m1on, r.m1off, r.m0on, r.m0off};
    for (int i = 0; i < 4; ++i) {
      const QString key = QString::fromLatin1(r.key);
      if (expected[i] < 0) {
        EXPECT_FALSE(states[i].contains(key)) << "case " << i;
      } else {
        ++touched[i];
        // value() gives false for a missing key, so without this check a row expecting 0 would
        // pass for a tool that was never switched.
        ASSERT_TRUE(states[i].contains(key)) << "case " << i;
        EXPECT_EQ(states[i].value(key), expected[i] == 1) << "case " << i;
      }
    }
  }
  // Nothing beyond the table is switched.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(states[i].size(), touched[i]) << "case " << i;
}

TEST(ToolState, LastDocumentClosedLeavesSaveAndEditingOff) {
  const QMap<QString, bool> s = stateOf(1, false);
  for (const char* tool : {"miFSave", "miFSaveAs", "miECut", "miECopy", "miEundo", "miEPaste", "miEinsert", "miEfb", "miEDelete", "miEzjs"}) {
    // The default of true makes a missing key fail: each of these tools has to be switched off
    // explicitly, not just left alone.
    EXPECT_FALSE(s.value(QString::fromLatin1(tool) + ":enabled", true)) << tool;
  }
  // miFdc is the exception, staying visible but disabled, while miFdctb in the list below is
  // hidden.
  EXPECT_TRUE(s.value("miFdc:shown"));
  EXPECT_FALSE(s.value("miFdc:enabled"));
  for (const char* tool : {"miEopen", "miEbc", "miEgc", "miEqd", "miEde", "miEbl", "miEycl", "miFdctb"}) {
    EXPECT_FALSE(s.value(QString::fromLatin1(tool) + ":shown", true)) << tool;
  }
}

TEST(LibraryBox, TargetByActiveWindowKind) {
  QTemporaryDir dir;
  // An empty file is enough for the choice of target; the second path is never created, so it
  // stands for a library that is absent from disk.
  const QString a = dir.filePath(QStringLiteral("定额A.gde"));
  QFile f(a);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString missing = dir.filePath(QStringLiteral("定额B.gde"));

  LibraryBoxContext doc;
  doc.dqk = 0;
  doc.documentCurrent = true;
  doc.documentLibrary = dir.filePath(QStringLiteral("定额C.gde"));
  EXPECT_EQ(libraryBoxTarget(doc, QStringLiteral("定额A"), a), LibraryTarget::Document);
  EXPECT_EQ(libraryBoxTarget(doc, QStringLiteral("定额B"), missing), LibraryTarget::Nothing);
  // Window kind 4 leads to the document just as kind 0 does.
  doc.dqk = 4;
  EXPECT_EQ(libraryBoxTarget(doc, QStringLiteral("定额A"), a), LibraryTarget::Document);
  // The library the document already uses is not opened again.
  doc.documentLibrary = a;
  EXPECT_EQ(libraryBoxTarget(doc, QStringLiteral("定额A"), a), LibraryTarget::Nothing);
  // A library whose name is only part of the open one's is another file: the document switches.
  const QString longer = dir.filePath(QStringLiteral("定额A2007.gde"));
  QFile g(longer);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.close();
  // The open name 定额A2007 begins with 定额A, so a comparison by prefix or substring would wrongly
  // answer Nothing here.
  doc.documentLibrary = longer;
  EXPECT_EQ(libraryBoxTarget(doc, QStringLiteral("定额A"), a), LibraryTarget::Document);
  doc.documentLibrary = a;
  doc.documentCurrent = false;
  doc.documentLibrary.clear();
  // The file exists and the window kind is still 4, so the lack of a current document alone
  // decides the answer.
  EXPECT_EQ(libraryBoxTarget(doc, QStringLiteral("定额A"), a), LibraryTarget::Nothing);

  // With the price library window active only that window changes library.
  LibraryBoxContext price;
  price.dqk = 3;
  price.documentCurrent = true;
  // The tag is a list in which index 3 matters for window kind 3, and it holds a bare library
  // name, not a path. Changing that entry to the chosen name turns the answer into Nothing.
  price.windowTag = {QString(), QString(), QString(), QStringLiteral("定额C")};
  EXPECT_EQ(libraryBoxTarget(price, QStringLiteral("定额A"), a), LibraryTarget::PriceWindow);
  price.windowTag[3] = QStringLiteral("定额A");
  EXPECT_EQ(libraryBoxTarget(price, QStringLiteral("定额A"), a), LibraryTarget::Nothing);

  LibraryBoxContext quota;
  quota.dqk = 1;
  EXPECT_EQ(libraryBoxTarget(quota, QStringLiteral("定额A"), a), LibraryTarget::QuotaWindow);
  quota.dqk = 2;
  EXPECT_EQ(libraryBoxTarget(quota, QStringLiteral("定额A"), a), LibraryTarget::BillWindow);
  // A kind outside those tried above has no target, even though the library file exists.
  quota.dqk = 5;
  EXPECT_EQ(libraryBoxTarget(quota, QStringLiteral("定额A"), a), LibraryTarget::Nothing);
}

}  // namespace
}  // namespace ostrel
