/*
 * Checks how the rows of a project's xtxx table, a key in mc and a text in nr, become the values
 * of the slot that the project is opened into. A test makes a project from the template, writes or
 * deletes settings rows, opens it into slot 0 and reads the slot. The state of the slot before
 * opening is part of the input: some values survive a missing row, others are reset to a default.
 * Lists are texts with backslash or bar separators, and an empty item ends them.
 */
#include "shell/documentfixture.h"

#include "document/documentsettings.h"
#include "document/projectfile.h"
#include "document/projectoption.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::document;
using ostrel::test::TestHome;

namespace {

// Opens a project whose settings rows are the template's plus rows (key, value) into slot 0 of
// app, starting from the slot as it is.
// Opens a project whose settings rows are the template's with rows (key, value) written over them;
// a row without a value is deleted.
void openWithSettings(AppState& app, TestHome& home, const QList<QPair<QString, std::optional<QString>>>& rows) {
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/设置.qzgl")));
  {
    // This connection lives in a block of its own, so it is closed before the slot opens the same
    // file.
    store::Database db = test::openKeyed(path);
    for (const auto& [key, value] : rows) {
      if (value) {
        writeSetting(db, key, *value);
      } else {
        // The template may bring a row for this key, so a missing row has to be made by deleting
        // it.
        db.execute(QStringLiteral("DELETE FROM xtxx WHERE mc=?"), {key});
      }
    }
  }
  const auto r = test::openInto(app, 0, path);
  // The status is checked here so that the tests need not repeat it; the message of the opening is
  // shown if it fails.
  ASSERT_EQ(r.status, ProjectOpening::Status::Opened) << r.message.toStdString();
}

// Returns the positions of the flags that are on, in rising order, so a test can compare the whole
// set at once and a flag switched on by mistake shows up too.
std::vector<int> flagsOn(const DocSlot& slot) {
  std::vector<int> on;
  for (size_t i = 0; i < slot.xtcs.size(); ++i) {
    if (slot.xtcs[i]) on.push_back(static_cast<int>(i));
  }
  return on;
}

}  // namespace

// Most keys fill one value. For 下拉名称 and 设置 the digit at the end of the key is the index, so 设置9
// lands in ymset[9].
TEST(DocumentSettings, EachKeyReachesItsDocumentValue) {
  TestHome home;
  AppState app;
  openWithSettings(app, home,
                   {{QStringLiteral("计价方式"), QStringLiteral("3")},
                    {QStringLiteral("清单库"), QStringLiteral("公路工程概预算项目表")},
                    {QStringLiteral("定额库"), QStringLiteral("西藏公路预算")},
                    {QStringLiteral("工程类别"), QStringLiteral("独立桥梁")},
                    {QStringLiteral("小数位"), QStringLiteral("0.000")},
                    {QStringLiteral("利润率"), QStringLiteral("7.42")},
                    {QStringLiteral("辅材系数"), QStringLiteral("1.05|1.02|1.08|")},
                    {QStringLiteral("编制依据"), QStringLiteral("《公路工程建设项目概算预算编制办法》")},
                    {QStringLiteral("选项页"), QStringLiteral("信息\\子目\\|True\\False\\")},
                    {QStringLiteral("分项选项页"), QStringLiteral("指引\\特征\\说明\\|-1\\0\\yes\\")},
                    {QStringLiteral("其他项目"), QStringLiteral("措施\\|0\\")},
                    {QStringLiteral("报表设置"), QStringLiteral("1\\1\\0\\")},
                    {QStringLiteral("下拉名称0"), QStringLiteral("高速公路取费")},
                    {QStringLiteral("下拉名称3"), QStringLiteral("交通部标准")},
                    {QStringLiteral("设置0"), QStringLiteral("某高速公路")},
                    {QStringLiteral("设置9"), QStringLiteral("1")},
                    {QStringLiteral("主材库"), QStringLiteral("主材")},
                    {QStringLiteral("价目表"), QStringLiteral("拉萨")},
                    {QStringLiteral("地区类别"), QStringLiteral("二类")}});
  const DocSlot& s = app.slot(0);
  EXPECT_EQ(s.zblx, 3);
  EXPECT_EQ(s.qdkmc, QStringLiteral("公路工程概预算项目表"));
  EXPECT_EQ(s.dekmc, QStringLiteral("西藏公路预算"));
  EXPECT_EQ(s.gclbmc, QStringLiteral("独立桥梁"));
  EXPECT_EQ(s.xsfmt, QStringLiteral("0.000"));
  EXPECT_EQ(s.settings.lrl, QStringLiteral("7.42"));
  EXPECT_EQ(s.settings.fcxs, QStringLiteral("1.05"));
  // The first item of 1.05|1.02|1.08| is the coefficient in use, and the items after it are the
  // choices offered.
  EXPECT_EQ(s.settings.fcxslist, (QStringList{QStringLiteral("1.02"), QStringLiteral("1.08")}));
  EXPECT_EQ(s.settings.bzyj, QStringLiteral("《公路工程建设项目概算预算编制办法》"));
  EXPECT_EQ(s.settings.maintabs.captions, (QStringList{QStringLiteral("信息"), QStringLiteral("子目")}));
  EXPECT_EQ(s.settings.maintabs.visible, (QList<std::optional<bool>>{true, false}));
  EXPECT_EQ(s.settings.lowertabs.captions.size(), 3);
  // Of the three flags, -1 reads as true and 0 as false, while yes is neither and stays without a
  // value. The list keeps its length, so flags still match captions by position.
  EXPECT_EQ(s.settings.lowertabs.visible, (QList<std::optional<bool>>{true, false, std::nullopt}));
  ASSERT_GE(s.fxym.size(), 2);
  EXPECT_TRUE(s.fxym[0]);
  EXPECT_FALSE(s.fxym[1]);
  EXPECT_EQ(s.settings.otherfees.captions, QStringList{QStringLiteral("措施")});
  EXPECT_EQ(s.settings.otherfees.visible, QList<std::optional<bool>>{false});
  // Three flags read; 5, 7, 12, 21 and 25 are on before the row is read.
  EXPECT_EQ(flagsOn(s), (std::vector<int>{0, 1, 5, 7, 12, 21, 25}));
  EXPECT_EQ(s.settings.xlmc[0], QStringLiteral("高速公路取费"));
  // No row was written for index 1, and the gap between 0 and 3 stays empty; the names are not
  // moved up.
  EXPECT_TRUE(s.settings.xlmc[1].isEmpty());
  EXPECT_EQ(s.settings.xlmc[3], QStringLiteral("交通部标准"));
  EXPECT_EQ(s.ymset[0], QStringLiteral("某高速公路"));
  EXPECT_EQ(s.ymset[9], QStringLiteral("1"));
  EXPECT_EQ(s.kbtab, 4);
  EXPECT_EQ(s.fylx, 1);
  EXPECT_EQ(app.dqbg, 1);
  EXPECT_EQ(app.dqgrid, 0);
}

// The row is a list of items, and item n sets flag n. Flags beyond the end of the list keep what
// they had, which is five switched on in advance plus whatever the slot held. So five items ending
// in 1 clear flag 3, set flag 4 and leave 5, 7, 12, 21 and 25 on.
TEST(DocumentSettings, OptionFlagsFromTheReportSettingsRow) {
  struct Case {
    const char* what;
    std::optional<QString> value;  // empty: no 报表设置 row
    std::vector<int> on;
  };
  const QString thirty = QStringLiteral("0\\").repeated(30);
  QString flag13 = thirty;
  // Each item takes two characters, the digit and the backslash, so item 13 begins at character
  // 26.
  flag13.replace(26, 1, QStringLiteral("1"));  // item 13
  const Case cases[] = {
      {"no row: 5, 7, 12, 21, 25 on, the rest as the slot had them", std::nullopt, {3, 5, 7, 12, 21, 25}},
      {"empty row counts as not set", QString(), {3, 5, 7, 12, 21, 25}},
      {"thirty zeros switch everything off", thirty, {}},
      {"one flag on", flag13, {13}},
      {"fewer than thirty items set only those", QStringLiteral("0\\0\\0\\0\\1\\"), {4, 5, 7, 12, 21, 25}},
      {"any text but 0 is on", QStringLiteral("0\\0\\0\\True\\0\\0\\"), {3, 7, 12, 21, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Home and slot are made anew for each case, so flags of one case cannot reach the next.
    TestHome home;
    AppState app;
    // This is flag 3 in the expected lists. It stays on when the row is missing or empty, and goes
    // off when an item 0 covers it.
    app.slot(0).xtcs[kNoConversionWindow] = true;  // left by the slot's previous document
    openWithSettings(app, home, {{QStringLiteral("报表设置"), c.value}});
    EXPECT_EQ(flagsOn(app.slot(0)), c.on);
  }
}

// The slot is filled with old values first, to tell two groups apart. The pricing mode, the bill
// library and the page texts keep the old value when the file gives none. The amount format, the
// rate, the coefficient and the basis text go back to a default or to empty, so nothing of the
// former document shows in them.
TEST(DocumentSettings, MissingRowsKeepWhatTheSlotHadAndBoxesStartEmpty) {
  TestHome home;
  AppState app;
  DocSlot& s = app.slot(0);
  s.zblx = 4;
  s.qdkmc = QStringLiteral("旧项目表");
  s.ymset[2] = QStringLiteral("旧页眉");
  s.xsfmt = QStringLiteral("0.0");
  s.settings.lrl = QStringLiteral("9");
  s.settings.fcxs = QStringLiteral("1.1");
  s.settings.bzyj = QStringLiteral("旧依据");
  const QString path = test::makeProject(home.file(QStringLiteral("a.qzgl")),
                                         QStringLiteral("DELETE FROM xtxx WHERE mc IN ('计价方式','小数位','利润率','编制依据','选项页');"
                                                        "UPDATE xtxx SET nr='' WHERE mc IN ('清单库','辅材系数');"));
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  EXPECT_EQ(s.zblx, 4) << "no 计价方式 row";
  EXPECT_EQ(s.qdkmc, QStringLiteral("旧项目表")) << "an empty value changes nothing";
  EXPECT_EQ(s.ymset[2], QStringLiteral("旧页眉"));
  // This row was left as the template has it, so the name shows that the settings of the file were
  // read at all.
  EXPECT_EQ(s.dekmc, QStringLiteral("公路工程预算定额2007"));
  EXPECT_EQ(s.xsfmt, QStringLiteral("0.00")) << "amounts default to two decimals";
  EXPECT_EQ(s.settings.lrl, QStringLiteral("35")) << "the rate box's design text";
  EXPECT_TRUE(s.settings.fcxs.isEmpty());
  EXPECT_TRUE(s.settings.bzyj.isEmpty());
  EXPECT_TRUE(s.settings.maintabs.captions.isEmpty()) << "design captions";
}

TEST(DocumentSettings, ValueFormsAreReadStrictly) {
  EXPECT_FALSE(parseTabStrip(QStringLiteral("信息\\子目\\")).has_value()) << "a tab-strip value without | is ignored";
  // Both halves have an empty item in second place, so 乙 and False after it are not read.
  const auto cut = parseTabStrip(QStringLiteral("甲\\\\乙\\|True\\\\False\\"));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->captions, QStringList{QStringLiteral("甲")}) << "an empty item ends the captions";
  EXPECT_EQ(cut->visible, QList<std::optional<bool>>{true}) << "and the flags";

  TestHome home;
  AppState app;
  // Each of the three values breaks the form of its key. The amount format falls back to two
  // decimals, the pricing mode stays unset because the slot is new, and the coefficient takes 1.03
  // but never reaches 1.09 behind the empty item.
  openWithSettings(app, home, {{QStringLiteral("小数位"), QStringLiteral("#,##0.00")}, {QStringLiteral("计价方式"), QStringLiteral("预算")},
                               {QStringLiteral("辅材系数"), QStringLiteral("1.03||1.09|")}});
  EXPECT_EQ(app.slot(0).xsfmt, QStringLiteral("0.00")) << "only the five amount formats are taken";
  EXPECT_FALSE(app.slot(0).zblx.has_value()) << "a pricing mode that is no number is passed over";
  EXPECT_EQ(app.slot(0).settings.fcxs, QStringLiteral("1.03"));
  EXPECT_TRUE(app.slot(0).settings.fcxslist.isEmpty()) << "an empty item ends the choices";
}
