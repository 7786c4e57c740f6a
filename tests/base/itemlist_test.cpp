/*
 * Pins the text forms that hold several values in one string: items closed by a backslash, choices
 * closed by a bar, two item lists parted by a bar, and flags given as words or numbers. The list
 * readers accept a last entry without its closing mark, while the list writers put the mark after
 * each entry. Reading and writing are checked against each other, so a change to one form has to
 * be made on both sides.
 */
#include "base/itemlist.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel::itemlist;

TEST(ItemList, ReadsBackslashTerminatedItems) {
  EXPECT_EQ(parseItems(QStringLiteral("a\\b\\c\\")), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(parseItems(QStringLiteral("a\\b\\c")), (QStringList{"a", "b", "c"}));
  // Two backslashes in a row enclose an empty item, which is kept so that later items hold their
  // positions.
  EXPECT_EQ(parseItems(QStringLiteral("a\\\\b\\")), (QStringList{"a", "", "b"}));
  // A lone backslash closes one empty item, whereas empty text holds no item at all.
  EXPECT_EQ(parseItems(QStringLiteral("\\")), (QStringList{""}));
  EXPECT_EQ(parseItems(QString()), QStringList());
  EXPECT_EQ(parseItems(QStringLiteral("分项|\\")), (QStringList{"分项|"}));
}

TEST(ItemList, WritesEveryItemWithItsBackslash) {
  EXPECT_EQ(writeItems({"0", "1", "1"}), QStringLiteral("0\\1\\1\\"));
  EXPECT_EQ(writeItems({}), QString());
  const QStringList flags{"1", "0", "", "1"};
  // The empty third flag must survive the round trip through 1\0\\1\.
  EXPECT_EQ(parseItems(writeItems(flags)), flags);
}

TEST(ChoiceList, ReadsAndWritesBarTerminatedItems) {
  EXPECT_EQ(parseChoices(QStringLiteral("1.05|1|1.05|1.1|")), (QStringList{"1.05", "1", "1.05", "1.1"}));
  EXPECT_EQ(parseChoices(QStringLiteral("a|b")), (QStringList{"a", "b"}));
  EXPECT_EQ(parseChoices(QString()), QStringList());
  EXPECT_EQ(writeChoices({"a", "b"}), QStringLiteral("a|b|"));
}

TEST(TabStripValue, SplitsCaptionsFromFlags) {
  const Groups g = parseGroups(QStringLiteral("工程量\\单价分析\\|True\\False\\"));
  EXPECT_EQ(g.first, (QStringList{"工程量", "单价分析"}));
  EXPECT_EQ(g.second, (QStringList{"True", "False"}));
  EXPECT_EQ(writeGroups(g), QStringLiteral("工程量\\单价分析\\|True\\False\\"));

  // Without a bar the whole text belongs to the first group.
  const Groups captionsOnly = parseGroups(QStringLiteral("a\\b\\"));
  EXPECT_EQ(captionsOnly.first, (QStringList{"a", "b"}));
  EXPECT_TRUE(captionsOnly.second.isEmpty());

  const Groups empty = parseGroups(QString());
  EXPECT_TRUE(empty.first.isEmpty());
  EXPECT_TRUE(empty.second.isEmpty());
}

// Words are read in either case and numbers by value after trimming: 2.5 is true, 0.0 is false.
// Text that is neither, such as 1x, gives nullopt, which callers can tell from false.
TEST(Truth, ReadsTheFlagForms) {
  const struct {
    const char* text;
    std::optional<bool> expected;
  } cases[] = {
      {"True", true},  {"False", false}, {"true", true},   {"FALSE", false}, {"-1", true},
      {"0", false},    {"1", true},      {"2.5", true},    {" 0 ", false},   {"0.0", false},
      {"", std::nullopt}, {"yes", std::nullopt}, {"是", std::nullopt}, {"1x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseTruth(QString::fromUtf8(c.text)), c.expected) << c.text;
  EXPECT_EQ(truthText(true), QStringLiteral("True"));
  EXPECT_EQ(truthText(false), QStringLiteral("False"));
}

}  // namespace
