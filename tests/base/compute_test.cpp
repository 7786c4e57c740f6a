/*
 * Checks helpers that write amounts and digits in Chinese numerals, split paths and units, judge a
 * chosen file's extension, convert file filters, and test for and copy files. The text helpers
 * mostly run over tables of input and expected result; a failed row prints its input and the loop
 * goes on, so a new case is just a new row. The file helpers work in a QTemporaryDir made by each
 * test and removed with its content at the end, so the tests share no state and can run in any
 * order.
 */
#include "base/compute.h"
#include "base/filechoice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

namespace {

void writeFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
  // test is marked failed but runs on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

// A file that cannot be opened reads as empty, so callers compare with content that is not empty.
QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// The rows pin down where 整 and 零 go, and how a double is brought to whole fen: 0.1 + 0.2, held as
// slightly more than 0.3, is still 叁角整, while 1.205 loses its last digit instead of being rounded
// up.
TEST(Dxje, WritesAmountsAsBillsAreWritten) {
  const struct {
    double amount;
    const char16_t* words;
  } cases[] = {
      // 整 after an amount ending at 元 or 角, none after 分.
      {0, u"零元整"},
      {1, u"壹元整"},
      {10, u"壹拾元整"},
      {100, u"壹佰元整"},
      {1000, u"壹仟元整"},
      {0.5, u"伍角整"},
      {0.05, u"伍分"},
      {0.09, u"玖分"},
      {0.1 + 0.2, u"叁角整"},
      {12.5, u"壹拾贰元伍角整"},
      {10.50, u"壹拾元伍角整"},
      {25960.10, u"贰万伍仟玖佰陆拾元壹角整"},
      {1234.56, u"壹仟贰佰叁拾肆元伍角陆分"},
      // A zero 角 before a 分 is written 零.
      {1.05, u"壹元零伍分"},
      {12.05, u"壹拾贰元零伍分"},
      {1004.01, u"壹仟零肆元零壹分"},
      {520991.09, u"伍拾贰万零玖佰玖拾壹元零玖分"},
      // One 零 for each run of zeros inside the number, none before 万 or 亿.
      {105, u"壹佰零伍元整"},
      {1001, u"壹仟零壹元整"},
      {10001, u"壹万零壹元整"},
      {80050, u"捌万零伍拾元整"},
      {100000, u"壹拾万元整"},
      {1000000.00, u"壹佰万元整"},
      {1000005, u"壹佰万零伍元整"},
      {1010000, u"壹佰零壹万元整"},
      {20000, u"贰万元整"},
      {100000000, u"壹亿元整"},
      {100050000, u"壹亿零伍万元整"},
      {100000005, u"壹亿零伍元整"},
      {150000000, u"壹亿伍仟万元整"},
      {805803500, u"捌亿零伍佰捌拾万叁仟伍佰元整"},
      {987654321, u"玖亿捌仟柒佰陆拾伍万肆仟叁佰贰拾壹元整"},
      {1000000000, u"壹拾亿元整"},
      {10000000000.0, u"壹佰亿元整"},
      {12345678901.0, u"壹佰贰拾叁亿肆仟伍佰陆拾柒万捌仟玖佰零壹元整"},
      // Beyond 10^11: nothing is cut off.
      {123456789012.0, u"壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元整"},
      {1000000000000.0, u"壹万亿元整"},
      {1000500000000.0, u"壹万零伍亿元整"},
      {9999999999999.99, u"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
      // Digits after the fen are dropped.
      {1.234, u"壹元贰角叁分"},
      {1.205, u"壹元贰角整"},
      // Negative amounts: 负 and the words of the amount.
      {-12.5, u"负壹拾贰元伍角整"},
      {-0.05, u"负伍分"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ostrel::dxje(c.amount), QString::fromUtf16(c.words)) << c.amount;
  }
}

// 1e13 is the first amount refused on this side of the bound: the table above still has
// 9999999999999.99 written out in full. Negative amounts, infinity and NaN get the same refusal.
TEST(Dxje, RefusesAmountsADoubleDoesNotHoldToTheFen) {
  for (double amount : {1e13, 123456789012345.0, -1e14, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(ostrel::dxje(amount), ostrel::dxjeRefusal()) << amount;
  }
  // The refusal must not look like a written amount of whole yuan.
  EXPECT_FALSE(ostrel::dxjeRefusal().contains(QStringLiteral("元")));
}

TEST(Dxsz, GivesOneNumeralPerDigit) {
  // Each numeral stands at the index of its digit, so mid(d, 1) is the one expected.
  const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
  for (int d = 0; d <= 9; ++d) EXPECT_EQ(ostrel::dxsz(d), numerals.mid(d, 1)) << d;
  // Anything but a single digit gives an empty text.
  EXPECT_EQ(ostrel::dxsz(-1), QString());
  EXPECT_EQ(ostrel::dxsz(10), QString());
}

// Both slash and backslash end a folder, even mixed in one path, and dots in folder names do not
// count. The name stops at its first dot, so a.b.qzgl gives a, and .hidden or a path ending in a
// separator gives nothing.
TEST(Getfname, TakesTheNameBeforeItsFirstDot) {
  const struct {
    const char16_t* path;
    const char16_t* name;
  } cases[] = {
      {u"", u""},
      {u"C:\\工程\\高速公路.qzgl", u"高速公路"},
      {u"C:\\dir\\a.b.qzgl", u"a"},
      {u"/home/user/项目.qzgl", u"项目"},
      {u"dir/sub\\x.y", u"x"},
      {u"C:\\dir\\", u""},
      {u"/home/user/", u""},
      {u"noext", u"noext"},
      {u"C:\\v1.2\\plain", u"plain"},
      {u".hidden", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ostrel::getfname(QString::fromUtf16(c.path)), QString::fromUtf16(c.name))
        << QString::fromUtf16(c.path).toStdString();
  }
}

// Only ASCII digits at the very start count: a leading blank or full-width digits give the factor
// 1 and leave the whole text as the rest. A decimal point ends the number, so 2.5t gives 2 and
// .5t. Written zeros do count, giving 0 and not 1.
TEST(Dwxs, ReadsTheLeadingDigitsOfAUnit) {
  const struct {
    const char16_t* unit;
    double factor;
    const char16_t* rest;
  } cases[] = {
      {u"100m3", 100, u"m3"},
      {u"10m2", 10, u"m2"},
      {u"1000m3", 1000, u"m3"},
      {u"100", 100, u""},
      {u"2.5t", 2, u".5t"},
      {u"0m3", 0, u"m3"},
      {u"m3", 1, u"m3"},
      {u"", 1, u""},
      {u" 100m3", 1, u" 100m3"},
      {u"１００m", 1, u"１００m"},
      {u"10公里", 10, u"公里"},
  };
  for (const auto& c : cases) {
    QString rest;
    const QString unit = QString::fromUtf16(c.unit);
    EXPECT_EQ(ostrel::dwxs(unit, &rest), c.factor) << unit.toStdString();
    EXPECT_EQ(rest, QString::fromUtf16(c.rest)) << unit.toStdString();
  }
  // The rest may be left out by callers that want only the factor.
  EXPECT_EQ(ostrel::dwxs(QStringLiteral("100m3")), 100);
}

TEST(Dwxs, GivesOneWhenTheDigitsCannotBeRead) {
  // 400 nines are beyond the largest double (about 1.8e308), so the unit is treated as one without
  // a number and comes back whole.
  const QString unit = QString(400, QLatin1Char('9')) + QStringLiteral("m");
  QString rest;
  EXPECT_EQ(ostrel::dwxs(unit, &rest), 1);
  EXPECT_EQ(rest, unit);
}

TEST(Fileexist, IsTrueOnlyForAReadableFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("工程.qzgl"));
  writeFile(file, "x");
  EXPECT_TRUE(ostrel::fileexist(file));
  // A folder exists too, but does not count as a file.
  EXPECT_FALSE(ostrel::fileexist(dir.path()));
  EXPECT_FALSE(ostrel::fileexist(dir.filePath(QStringLiteral("missing.qzgl"))));
  EXPECT_FALSE(ostrel::fileexist(QString()));
}

TEST(Fileexist, IsFalseForAFileThatCannotBeRead) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("locked.qzgl"));
  writeFile(file, "x");
  // Empty permissions take away reading from the owner as well.
  QFile::setPermissions(file, QFileDevice::Permissions());
  QFile probe(file);
  // A user such as root can open the file in spite of its permissions; the expectation below would
  // then not hold, so the test is skipped.
  if (probe.open(QIODevice::ReadOnly)) GTEST_SKIP() << "permissions do not restrict this user";
  EXPECT_FALSE(ostrel::fileexist(file));
}

TEST(Copyfile, CopiesOntoAFreeName) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("a.qzgl"));
  const QString target = dir.filePath(QStringLiteral("备份.qzgl"));
  writeFile(source, "content");
  EXPECT_TRUE(ostrel::copyfile(source, target));
  EXPECT_EQ(readFile(target), QByteArray("content"));
  // The source must still be there: it is a copy, not a move.
  EXPECT_EQ(readFile(source), QByteArray("content"));
}

TEST(Copyfile, NeverReplacesAnExistingTarget) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("a.qzgl"));
  const QString target = dir.filePath(QStringLiteral("b.qzgl"));
  writeFile(source, "new");
  writeFile(target, "old");
  EXPECT_FALSE(ostrel::copyfile(source, target));
  // The answer alone is not enough; the old content shows the target was not emptied or
  // overwritten before the refusal.
  EXPECT_EQ(readFile(target), QByteArray("old"));
}

TEST(Copyfile, FailsForAMissingSourceWithoutLeavingATarget) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("b.qzgl"));
  EXPECT_FALSE(ostrel::copyfile(dir.filePath(QStringLiteral("missing.qzgl")), target));
  EXPECT_FALSE(QFile::exists(target));
  // Hidden files are listed as well, so a partial copy left under a dotted name would show up.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Only the part after the last dot is compared, without regard to case, so a.qzgl.bak is refused.
// An empty second extension matches nothing, not even a name ending in a dot. A file name may hold
// three dots at most: a.b.c.qzgl passes, a.b.c.d.qzgl does not.
TEST(XzwjAccepts, ChecksTheExtensionOfTheChosenFile) {
  const struct {
    const char16_t* path;
    const char* ext1;
    const char* ext2;
    bool accepted;
  } cases[] = {
      {u"C:\\工程\\a.qzgl", "qzgl", "", true},
      {u"/home/u/a.QZGL", "qzgl", "", true},
      {u"/home/u/a", "qzgl", "", false},
      {u"/home/u/qzgl", "qzgl", "", false},
      {u"/home/u/a.", "qzgl", "", false},
      {u"/home/u/a.b.qzgl", "qzgl", "", true},
      {u"/home/u/a.b.c.qzgl", "qzgl", "", true},
      {u"/home/u/a.b.c.d.qzgl", "qzgl", "", false},
      {u"/home/u/a.xls", "xls", "xlsx", true},
      {u"/home/u/a.xlsx", "xls", "xlsx", true},
      {u"/home/u/a.txt", "xls", "xlsx", false},
      {u"/home/u/a.qzgl.bak", "qzgl", "", false},
      // Dots in folder names do not count.
      {u"/home/u/.local/share/x.y/a.qzgl", "qzgl", "", true},
      {u"/home/u/v1.2/plain", "qzgl", "", false},
      {u"C:\\v1.2\\a.qzgl", "qzgl", "", true},
  };
  for (const auto& c : cases) {
    const QString path = QString::fromUtf16(c.path);
    EXPECT_EQ(ostrel::xzwjAccepts(path, QString::fromLatin1(c.ext1), QString::fromLatin1(c.ext2)), c.accepted)
        << path.toStdString();
  }
}

// The input alternates names and patterns between bars. Semicolons between patterns become blanks,
// pairs are joined by two semicolons, a closing bar adds no entry, and a name with an empty
// pattern gets *.
TEST(QtFileFilter, ConvertsTheBarSeparatedForm) {
  EXPECT_EQ(ostrel::qtFileFilter(QStringLiteral("造价文件|*.qzgl|")), QStringLiteral("造价文件 (*.qzgl)"));
  EXPECT_EQ(ostrel::qtFileFilter(QStringLiteral("Excel文件|*.xls;*.xlsx|所有文件|*.*")),
            QStringLiteral("Excel文件 (*.xls *.xlsx);;所有文件 (*.*)"));
  EXPECT_EQ(ostrel::qtFileFilter(QStringLiteral("费率文件|*.qzfl")), QStringLiteral("费率文件 (*.qzfl)"));
  EXPECT_EQ(ostrel::qtFileFilter(QStringLiteral("全部|")), QStringLiteral("全部 (*)"));
  EXPECT_EQ(ostrel::qtFileFilter(QString()), QString());
}

}  // namespace
