// Start-up inputs: the command line, the branding file GLMainPro.ini, the row colours of 设置.ini and
// the comma-delimited text items they are written in.

#include "shell/branding.h"
#include "shell/commandline.h"
#include "base/textitems.h"
#include "shell/mainload.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace ostrel {
namespace {

// Creates the missing folders and replaces earlier content, so a test can write the same path
// twice. The bytes are on disk once the call returns, because f closes when it goes out of scope.
// A failed ASSERT_TRUE leaves only this function; the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The project ending is matched in any case, and the other file paths here count as takeoff files,
// even with an ending that has no number.
TEST(CommandLine, Classification) {
  using K = CommandLine::Kind;
  struct Case {
    QString raw;
    K kind;
    QString path;
    // Not decided by the ending alone: /data/slys.slbj gives 3, since slys anywhere in the path
    // outranks slbj. Empty for projects, for no file, and for takeoff files without a known
    // lower-case kind.
    std::optional<int> takeoff;
  } cases[] = {
      {"", K::None, "", std::nullopt},
      {"   ", K::None, "", std::nullopt},
      {"\"\"", K::None, "", std::nullopt},
      {"/home/u/我的工程文件/路基.qzgl", K::Project, "/home/u/我的工程文件/路基.qzgl", std::nullopt},
      // Quotes are removed wherever they stand; blanks inside the path stay.
      {"\"/home/u/my projects/路基 工程.qzgl\"", K::Project, "/home/u/my projects/路基 工程.qzgl", std::nullopt},
      {"/data/A.QZGL", K::Project, "/data/A.QZGL", std::nullopt},
      {"/data/a.slqd", K::Takeoff, "/data/a.slqd", 1},
      {"/data/a.slbj", K::Takeoff, "/data/a.slbj", 2},
      {"/data/slbj-export.slys", K::Takeoff, "/data/slbj-export.slys", 3},
      {"/data/slys.slbj", K::Takeoff, "/data/slys.slbj", 3},
      // Takeoff kinds are compared as written.
      {"/data/a.SLBJ", K::Takeoff, "/data/a.SLBJ", std::nullopt},
      {"/data/a.taj", K::Takeoff, "/data/a.taj", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw.toStdString());
    const CommandLine cl = classifyCommandLine(c.raw);
    EXPECT_EQ(cl.kind, c.kind);
    EXPECT_EQ(cl.path, c.path);
    EXPECT_EQ(cl.takeoffKind, c.takeoff);
  }
}

// The remaining arguments are joined with one blank, so a path the shell split at its blank comes
// back whole; --home is dropped together with its value, wherever the pair stands.
TEST(CommandLine, ArgumentsWithoutProgramNameAndHome) {
  EXPECT_EQ(commandLineText({"ostrel"}), QString());
  EXPECT_EQ(commandLineText({"ostrel", "--home", "/h", "/p/a b.qzgl"}), QStringLiteral("/p/a b.qzgl"));
  EXPECT_EQ(commandLineText({"ostrel", "/p/my", "file.qzgl", "--home", "/h"}), QStringLiteral("/p/my file.qzgl"));
}

TEST(TextItems, ItemsEndAtCommasAndLineEnds) {
  // \r\n counts as one end, and the closing \n adds no empty item.
  EXPECT_EQ(readTextItems(QStringLiteral("a=1,b=2\r\nc=3\n")), (QStringList{"a=1", "b=2", "c=3"}));
  // Plain items lose their outer blanks. A quoted item keeps its comma, and the text between its
  // closing quote and the next end is dropped, so tail vanishes. The blank line yields the empty
  // fourth item.
  EXPECT_EQ(readTextItems(QStringLiteral("  a = 1 ,\"x, y\",\"q\" tail\r\n\r\nz")),
            (QStringList{"a = 1", "x, y", "q", "", "z"}));
  // The second argument caps the number of items; 4 and 5 are left out.
  EXPECT_EQ(readTextItems(QStringLiteral("1,2,3,4,5"), 3), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(readTextItems(QString()), QStringList{});
}

TEST(TextItems, FilesAreUtf8OrGbk) {
  QTemporaryDir dir;
  const QString utf8 = dir.filePath(QStringLiteral("u.ini"));
  const QString gbk = dir.filePath(QStringLiteral("g.ini"));
  writeFile(utf8, QStringLiteral("sname=公路造价").toUtf8());
  QStringEncoder enc("GBK");
  // Same text as in the first file but in other bytes, so the reader has to tell the encoding from
  // the content.
  writeFile(gbk, enc.encode(QStringLiteral("sname=公路造价")));
  EXPECT_EQ(readTextFile(utf8), QStringLiteral("sname=公路造价"));
  EXPECT_EQ(readTextFile(gbk), QStringLiteral("sname=公路造价"));
  // A missing file gives no value rather than an empty text, which keeps it distinct from a file
  // that is empty.
  EXPECT_FALSE(readTextFile(dir.filePath(QStringLiteral("missing.ini"))).has_value());
}

TEST(Branding, DefaultsWithoutFile) {
  test::TestHome home;
  const Branding b = loadBranding();
  const Branding d = Branding::defaults();
  EXPECT_EQ(b.apptitle, d.apptitle);
  // The site addresses are settings of 网站.ini, none is built in.
  EXPECT_TRUE(d.wzurl.isEmpty());
  EXPECT_EQ(b.wzurl, QStringLiteral("https://www.ostrel.cn"));
  EXPECT_TRUE(b.serviceUrl.startsWith(QStringLiteral("https://")));
  EXPECT_EQ(b.version, QStringLiteral("版本:V7.5"));
  EXPECT_TRUE(b.hiddenTools.isEmpty());
  EXPECT_FALSE(d.wzurl.endsWith(QLatin1Char('/')));
}

TEST(Branding, KeysInAnyCaseValuesAsWritten) {
  test::TestHome home;
  // The icon is taken although these bytes are no picture: the file has to exist, its content is
  // not checked. The missing.bmp named below leaves the picture empty.
  writeFile(home.file(QStringLiteral("Logo.PNG")), "not really a picture");
  // Lines and commas both separate items, so fw=1,wz=0 holds two switches. The item without an
  // equals sign is passed over.
  writeFile(home.file(QStringLiteral("GLMainPro.ini")),
            QStringLiteral("SName=Teolan 公路造价 V8\r\nFJG=0\r\nName=Teolan Soft\r\nVer=版本:V8.0\r\n"
                           "url=\r\nTel=服务热线 020-1234\r\nico=Logo.PNG\r\npic=missing.bmp\r\nfw=1,wz=0\r\nnoequals\r\n")
                .toUtf8());
  const Branding b = loadBranding();
  EXPECT_EQ(b.apptitle, QStringLiteral("Teolan 公路造价 V8"));
  EXPECT_EQ(b.lxdw, QStringLiteral("Teolan Soft"));
  // This caption carries the whole name, blank included; the about caption keeps just the first
  // word.
  EXPECT_EQ(b.websiteCaption, QStringLiteral("访问Teolan Soft网站"));
  EXPECT_EQ(b.aboutCaption, QStringLiteral("关于Teolan"));
  EXPECT_EQ(b.version, QStringLiteral("版本:V8.0"));
  EXPECT_EQ(b.statusText, QStringLiteral("服务热线 020-1234"));
  // An empty url keeps the address of 网站.ini.
  EXPECT_EQ(b.wzurl, QStringLiteral("https://www.ostrel.cn"));
  EXPECT_EQ(b.icon, home.file(QStringLiteral("Logo.PNG")));
  EXPECT_TRUE(b.picture.isEmpty());
  // fjg=0 hides both price-inquiry tools; fw=1 hides nothing; wz=0 hides the web-site tool.
  EXPECT_EQ(b.hiddenTools, (QStringList{"miExj", "midxj", "miHwz"}));
}

// The value is compared as text, not as a number: 00 and an empty value hide nothing. One switch
// may hide two tools, as fjg does, and an unknown key hides none.
TEST(Branding, SwitchesActOnlyOnZero) {
  struct Case {
    QString item;
    QStringList hidden;
  } cases[] = {
      {"fjg=0", {"miExj", "midxj"}}, {"fjg=1", {}},          {"FJG=00", {}},         {"fw=0", {"miEwt"}},
      {"wz=0", {"miHwz"}},           {"jd=0", {"miFjdgl"}},  {"new=0", {"miHjc"}},   {"sj=0", {"miHlive"}},
      {"sj=", {}},                   {"other=0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.toStdString());
    // A fresh copy for each case, because applyBranding changes the object it is given.
    Branding b = Branding::defaults();
    applyBranding(b, {c.item}, QString());
    EXPECT_EQ(b.hiddenTools, c.hidden);
  }
}

TEST(Branding, AtMostEighteenItemsAndNoPathsOutsideTheFolder) {
  QStringList items;
  // These 18 items use up the limit though their key means nothing, so sname, the nineteenth, is
  // not read and the title stays the default.
  for (int i = 0; i < 18; ++i) items << QStringLiteral("x=%1").arg(i);
  items << QStringLiteral("sname=late");
  Branding b = Branding::defaults();
  applyBranding(b, items, QString());
  EXPECT_EQ(b.apptitle, Branding::defaults().apptitle);

  QTemporaryDir dir;
  writeFile(dir.filePath(QStringLiteral("pics/splash.png")), "x");
  // The backslash is read as a folder separator, so the picture is found at pics/splash.png under
  // the given folder. The address loses its closing slash.
  applyBranding(b, {"pic=pics\\splash.png", "ico=../etc/passwd", "url=http://example.cn/"}, dir.path());
  EXPECT_EQ(b.picture, dir.filePath(QStringLiteral("pics/splash.png")));
  // A picture item sets the background as well.
  EXPECT_EQ(b.background, b.picture);
  EXPECT_TRUE(b.icon.isEmpty());
  EXPECT_EQ(b.wzurl, QStringLiteral("http://example.cn"));
}

// Each entry belongs to its position, so a bad one falls back alone and does not shift those after
// it.
TEST(RowColours, FourNumbersReplaceTheDefaults) {
  const std::array<unsigned, 4> defaults{0xC8FFFF, 0xCAFFCA, 0xFFF8F0, 0xEEF9FF};
  // Zero is a valid colour, not a sign for a missing entry.
  EXPECT_EQ(parseRowColours(QStringLiteral("255\r\n65280\r\n16711680\r\n0\r\n"), defaults),
            (std::array<unsigned, 4>{255, 65280, 16711680, 0}));
  EXPECT_EQ(parseRowColours(QStringLiteral("1,2,3,4"), defaults), (std::array<unsigned, 4>{1, 2, 3, 4}));
  // Missing or unreadable entries keep their defaults.
  EXPECT_EQ(parseRowColours(QStringLiteral("1,abc"), defaults), (std::array<unsigned, 4>{1, 0xCAFFCA, 0xFFF8F0, 0xEEF9FF}));
  // A negative number and one above the 24-bit maximum 16777215 are refused; the valid 2 and 3
  // still land in places three and four.
  EXPECT_EQ(parseRowColours(QStringLiteral("-5,99999999,2,3"), defaults), (std::array<unsigned, 4>{0xC8FFFF, 0xCAFFCA, 2, 3}));
}

TEST(MainLoad, RowColoursStandardsHelpDocumentsAndLibraries) {
  test::TestHome home;
  AppState state;
  // Removed first so that this load has no settings to read and must give the built-in colours.
  QFile::remove(home.file(QStringLiteral("设置.ini")));
  loadRowColours(state);
  EXPECT_EQ(state.rowcolor, (std::array<unsigned, 4>{0xC8FFFF, 0xCAFFCA, 0xFFF8F0, 0xEEF9FF}));
  writeFile(home.file(QStringLiteral("设置.ini")), "1\r\n2\r\n3\r\n4\r\n");
  loadRowColours(state);
  EXPECT_EQ(state.rowcolor, (std::array<unsigned, 4>{1, 2, 3, 4}));

  makeProgramFolders();
  // Without the standards file the call returns normally and leaves the database closed; a later
  // call can still open it.
  QFile::remove(home.file(QStringLiteral("定额文件/st.stk")));
  openStandards(state);
  EXPECT_FALSE(state.xtdb.isOpen());
  {
    // The inner block ends this writing connection before openStandards opens the same file
    // read-only.
    auto db = store::Database::open(home.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::Create);
    db.executeScript(QStringLiteral("create table id (mc text); insert into id (mc) values ('GL2008');"));
  }
  openStandards(state);
  ASSERT_TRUE(state.xtdb.isOpen());
  EXPECT_TRUE(state.xtdb.isReadOnly());
  // Read from column mc of table id while the standards are opened.
  EXPECT_EQ(state.idzd.toString(), QStringLiteral("GL2008"));
  state.xtdb.close();

  // Emptied so that the exact list below holds only the two files written here.
  QDir(home.file(QStringLiteral("帮助文件"))).removeRecursively();
  writeFile(home.file(QStringLiteral("帮助文件/广东省补充规定.pdf")), "x");
  writeFile(home.file(QStringLiteral("帮助文件/编制办法 2018.doc")), "x");
  // Order matters in this comparison: 广 (U+5E7F) precedes 编 (U+7F16) by code point, while pinyin
  // would put 编 first. The endings stay in the names, unlike those of the libraries.
  EXPECT_EQ(helpDocuments(), (QStringList{"广东省补充规定.pdf", "编制办法 2018.doc"}));
  writeFile(home.file(QStringLiteral("定额文件/测试定额库.gde")), "x");
  EXPECT_TRUE(libraryNames().contains(QStringLiteral("测试定额库")));
  // st.stk still lies in the same folder, but the standards are not offered as a library.
  EXPECT_FALSE(libraryNames().contains(QStringLiteral("st")));

  EXPECT_EQ(manualFile(), home.file(QStringLiteral("程序文件/用户手册.html")));
  EXPECT_TRUE(helpFile().isEmpty());
  writeFile(home.file(QStringLiteral("用户手册.doc")), "x");
  EXPECT_EQ(helpFile(), home.file(QStringLiteral("用户手册.doc")));
  writeFile(home.file(QStringLiteral("公路造价.chm")), "x");
  // Both help files exist by now, so this shows that the .chm is preferred to the .doc.
  EXPECT_EQ(helpFile(), home.file(QStringLiteral("公路造价.chm")));
}

}  // namespace
}  // namespace ostrel
