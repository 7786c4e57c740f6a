// The project settings: switches, thresholds, tab captions and flags written as the document reads
// them back when it opens, the password kept as a hash, the colour file, and what a change of
// switches calls for (recalculation or regenerated work content).

#include "content/contentfixture.h"
#include "document/projectoption.h"
#include "sheet/settings/projectsettings.h"
#include "base/programfolder.h"
#include "document/documentsettings.h"
#include "document/password.h"
#include "document/projectfile.h"
#include "shell/mainload.h"
#include "support/testhome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

// Checks how project settings are written, read back and acted on. Most tests fill some parts of a
// SettingsChange, pass it to applySettings and compare the raw stored text, so the storage format
// itself is pinned down. The round trip also loads that text into a second document slot, as
// opening a project does. The follow-up cases need no document and compare two sets of switches,
// while the work content test reads its result from tjb and the colour test from a file in the
// program folder.
class SettingsTest : public test::ContentTest {
 protected:
  // The keys are Chinese literals, so they must be decoded as UTF-8.
  QString setting(const char* key) const { return document::readSetting(doc_.gcdb, QString::fromUtf8(key)); }
};

TEST_F(SettingsTest, RoundTripThroughTheDocumentsOpening) {
  Switches s = defaultSwitches();
  s[0] = true;
  s[8] = true;
  s[21] = false;
  SettingsChange change;
  change.switches = s;
  change.thresholds = {QStringLiteral("5"), QStringLiteral("2")};
  // Captions and flags belong together by position: 指引 is on, 特征 is off.
  change.lowerTabs = std::make_pair(QStringList{QStringLiteral("指引"), QStringLiteral("特征")}, QList<bool>{true, false});
  applySettings(doc_, change);
  EXPECT_EQ(setting("单价分析"), QStringLiteral("5|2"));
  // One field for each switch in index order, 1 for on, each closed by a backslash, the last one
  // too. s[0] and s[8] give the 1 in the first and the ninth field.
  EXPECT_EQ(setting("报表设置"), QStringLiteral("1\\0\\0\\0\\0\\1\\0\\1\\1\\0\\0\\0\\1\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\1\\0\\0\\0\\0\\"));
  EXPECT_EQ(setting("分项选项页"), QStringLiteral("指引\\特征\\|True\\False\\"));
  // The open document must follow at once, not only its database.
  EXPECT_TRUE(doc_.xtcs[kBoldBorders]);
  EXPECT_EQ(doc_.fxym, (QList<bool>{true, false}));

  DocSlot reopened;
  // Defaults come first, because the stored settings are laid over them. The
  // document::applySettings of the next line reads from the database, whereas the applySettings
  // called above writes to it.
  document::applyOpeningDefaults(reopened);
  document::applySettings(doc_.gcdb, reopened);
  EXPECT_EQ(reopened.xtcs, s);
  EXPECT_EQ(reopened.fxym, (QList<bool>{true, false}));
  EXPECT_EQ(reopened.settings.lowertabs.captions, (QStringList{QStringLiteral("指引"), QStringLiteral("特征")}));
  const Thresholds t = readThresholds(doc_.gcdb);
  EXPECT_EQ(t.material, QStringLiteral("5"));
  EXPECT_EQ(t.machine, QStringLiteral("2"));
}

TEST_F(SettingsTest, PasswordIsStoredAsAHashAndOnlyWhereTheRowExists) {
  SettingsChange change;
  change.password = QStringLiteral("秘密123");
  applySettings(doc_, change);
  const QString stored = setting("密码");
  EXPECT_TRUE(document::isPasswordHash(stored));
  EXPECT_FALSE(stored.contains(QStringLiteral("秘密")));
  EXPECT_TRUE(document::verifyPassword(stored, QStringLiteral("秘密123")));
  // An empty password that is set clears the stored text but keeps the row, so a later password
  // still has a place to go.
  change.password = QString();
  applySettings(doc_, change);
  EXPECT_TRUE(setting("密码").isEmpty());
  EXPECT_TRUE(document::hasSetting(doc_.gcdb, QStringLiteral("密码")));

  // With the row gone, a new password is dropped and no row is created for it.
  doc_.gcdb.execute(QStringLiteral("DELETE FROM xtxx WHERE mc = '密码'"));
  change.password = QStringLiteral("x");
  applySettings(doc_, change);
  EXPECT_FALSE(document::hasSetting(doc_.gcdb, QStringLiteral("密码")));
}

TEST_F(SettingsTest, UntouchedPartsAreNotWritten) {
  const QString before = setting("报表设置");
  // A change with no part filled in must leave both the switches and the thresholds as the project
  // had them.
  applySettings(doc_, SettingsChange{});
  EXPECT_EQ(setting("报表设置"), before);
  EXPECT_EQ(setting("单价分析"), QStringLiteral("3|1"));
}

struct FollowCase {
  // Indices of the switches to flip from their defaults; flipping makes each one a change whatever
  // its default is.
  QList<int> changed;
  SettingsFollowUp expected;
};

class FollowUpTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowUpTest, ChangedSwitchesCallForTheirFollowUp) {
  const Switches before = defaultSwitches();
  Switches after = before;
  for (const int i : GetParam().changed) after[size_t(i)] = !after[size_t(i)];
  EXPECT_EQ(followUp(before, after), GetParam().expected);
}

// When several switches change, the strongest follow-up wins: 21 alone asks for Recalculate, but
// 18 together with 21 gives Regenerate.
INSTANTIATE_TEST_SUITE_P(Switches, FollowUpTest,
                         ::testing::Values(FollowCase{{}, SettingsFollowUp::None}, FollowCase{{0, 3, 8}, SettingsFollowUp::None},
                                           FollowCase{{21}, SettingsFollowUp::Recalculate},
                                           FollowCase{{12}, SettingsFollowUp::Recalculate},
                                           FollowCase{{25, 4}, SettingsFollowUp::Recalculate},
                                           FollowCase{{18}, SettingsFollowUp::Regenerate},
                                           FollowCase{{18, 21}, SettingsFollowUp::Regenerate}));

TEST_F(SettingsTest, WorkContentOfBillItemsIsRegeneratedOrEmptied) {
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lb = '清单', debh = '203-1-a', nr = 'old' WHERE id = 3"));
  // Row 2 is a bill item whose number has no work content to offer, so its text must survive and
  // the count below is 1, not 2.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lb = '清单', debh = 'not-a-bill', nr = 'kept' WHERE id = 2"));
  doc_.xtcs[kAutoWorkContent] = true;
  EXPECT_EQ(regenerateWorkContent(doc_), 1);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT nr FROM tjb WHERE id = 3")).toString(),
            QStringLiteral("1.挖、装、运输\r\n2.人工挖运\r\n"));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT nr FROM tjb WHERE id = 2")).toString(), QStringLiteral("kept"));
  // With the switch off, the same call empties the text it generated for row 3.
  doc_.xtcs[kAutoWorkContent] = false;
  regenerateWorkContent(doc_);
  EXPECT_TRUE(doc_.gcdb.scalar(QStringLiteral("SELECT nr FROM tjb WHERE id = 3")).toString().isEmpty());
}

TEST(RowColours, WrittenOneDecimalNumberALineAndReadBack) {
  // Must come before the write, since the colour file goes into the program folder that this home
  // provides.
  test::TestHome home;
  const std::array<unsigned, 4> colours{0x112233, 0xCAFFCA, 0xFFF8F0, 0xEEF9FF};
  // Each colour is written as a plain decimal: 0x112233 is 17 × 65536 + 34 × 256 + 51 = 1122867.
  // The last line ends in CR LF as well.
  EXPECT_EQ(rowColoursText(colours), QStringLiteral("1122867\r\n13303754\r\n16775408\r\n15661567\r\n"));
  ASSERT_TRUE(writeRowColours(colours));
  QFile file(ProgramFolder::path(QStringLiteral("设置.ini")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(parseRowColours(QString::fromUtf8(file.readAll()), defaultRowColours()), colours);
}

}  // namespace
