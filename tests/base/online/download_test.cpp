// Downloads from the web site over HTTPS against a local test site: names kept inside the target
// folder, empty and failed answers, plain http refused, and signed programs: only a file whose
// detached signature verifies against the publisher's key is started.

#include "base/online/download.h"
#include "base/online/signature.h"
#include "base/online/signeddownload.h"
#include "base/online/versioninfo.h"
#include "support/httpsserver.h"
#include "support/testhome.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file, so the tests compare
// the result with contents that are not empty.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs one download to its end.
DownloadResult fetch(Downloader& d, const QString& url, const QString& folder) {
  DownloadResult result;
  QEventLoop loop;
  bool done = false;
  d.downfile(QUrl(url), folder, [&](const DownloadResult& r) {
    result = r;
    done = true;
    loop.quit();
  });
  // Ends the wait after 20 seconds if no answer comes. The loop is the timer's context object, so
  // a timer still pending is dropped when the loop goes out of scope.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  // If the callback came before downfile returned, its quit() met a loop not yet running and had
  // no effect. Entering the loop then would wait out the whole 20 seconds, hence the check of
  // done.
  if (!done) loop.exec();
  return result;
}

// Waits in the same way as fetch, but the result carries two verdicts: how the download went, and
// whether the signature verified.
SignedDownload fetchSigned(Downloader& d, const QString& url, const QString& folder) {
  SignedDownload result;
  QEventLoop loop;
  bool done = false;
  downloadSigned(d, QUrl(url), folder, [&](const SignedDownload& r) {
    result = r;
    done = true;
    loop.quit();
  });
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  if (!done) loop.exec();
  return result;
}

// Makes key_ the publisher's key and puts a recorder in place of the program starter, so a test
// can see which files would have been started without running them.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key_.install(publisherKeyFile());
    starter_ = programStarter();
    // programStarter() hands out a reference to shared state, so this assignment reaches the code
    // under test. The true returned stands for a successful start.
    programStarter() = [this](const QString& file) {
      started_ << file;
      return true;
    };
  }
  // The recorder holds a pointer to this fixture, so the earlier starter must be back before the
  // fixture is destroyed. GoogleTest calls TearDown even when an ASSERT ended the test early.
  void TearDown() override { programStarter() = starter_; }

  test::TestHome home_;
  test::HttpsSite site_;
  test::SigningKey key_;
  Downloader downloader_;
  QTemporaryDir target_;
  QStringList started_;
  ProgramStarter starter_;
};

TEST_F(DownloadTest, AFileArrivesWholeUnderItsName) {
  site_.put(QStringLiteral("/down/公路版本.txt"), "\"V7.6\",\"新功能, 修正\"");
  const DownloadResult r = fetch(downloader_, site_.address() + QStringLiteral("/down/公路版本.txt"), target_.path());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.file, QDir(target_.path()).filePath(QStringLiteral("公路版本.txt")));
  EXPECT_EQ(readFile(r.file), QByteArray("\"V7.6\",\"新功能, 修正\""));
  // Nothing but the file is left in the folder (no temporary file).
  EXPECT_EQ(QDir(target_.path()).entryList(QDir::Files), QStringList{QStringLiteral("公路版本.txt")});
}

// Each case must fail with an error text. %2F and %5C decode to a slash and a backslash, so a name
// decoded without a check would carry path separators, as in ../../evil.txt. An address ending in
// a slash leaves no file name.
TEST_F(DownloadTest, FailuresLeaveNoFile) {
  site_.put(QStringLiteral("/empty.txt"), QByteArray());
  const QString folder = target_.path();
  struct Case {
    QString url;
    const char* why;
  } cases[] = {
      {site_.address() + QStringLiteral("/missing.txt"), "404"},
      {site_.address() + QStringLiteral("/empty.txt"), "empty"},
      {QStringLiteral("http://127.0.0.1:1/plain.txt"), "not https"},
      {site_.address() + QStringLiteral("/down/..%2F..%2Fevil.txt"), "encoded traversal"},
      {site_.address() + QStringLiteral("/down/..%5Cevil.txt"), "backslash traversal"},
      {site_.address() + QStringLiteral("/down/"), "no name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const DownloadResult r = fetch(downloader_, c.url, folder);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
  }
  // The cases share one folder, so a single look at the end covers them together.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("../evil.txt"))));
  // The plain http address was refused before any request.
  EXPECT_FALSE(site_.requests().contains(QStringLiteral("/plain.txt")));
}

// The file on disk may be replaced only once the answer is known to hold something: opening it for
// writing at the start would already have emptied it.
TEST_F(DownloadTest, AnEmptyAnswerKeepsTheEarlierFile) {
  QFile old(QDir(target_.path()).filePath(QStringLiteral("gljg.ini")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old list");
  // Closing flushes the buffered text, so the old contents are on disk before the download begins.
  old.close();
  site_.put(QStringLiteral("/gljg.ini"), QByteArray());
  EXPECT_FALSE(fetch(downloader_, site_.address() + QStringLiteral("/gljg.ini"), target_.path()).ok);
  EXPECT_EQ(readFile(old.fileName()), QByteArray("old list"));
}

// The four folders differ in one thing each: a matching signature, no signature, a line added to
// the program after signing, and a signature over the right bytes made with another key.
TEST_F(DownloadTest, OnlyAProgramWhoseSignatureVerifiesIsStarted) {
  const QByteArray program = "#!/bin/sh\necho upgraded\n";
  test::SigningKey stranger;
  site_.put(QStringLiteral("/signed/qzys.exe"), program);
  site_.put(QStringLiteral("/signed/qzys.exe.sig"), key_.sign(program));
  site_.put(QStringLiteral("/unsigned/qzys.exe"), program);
  site_.put(QStringLiteral("/tampered/qzys.exe"), program + "rm -rf ~\n");
  site_.put(QStringLiteral("/tampered/qzys.exe.sig"), key_.sign(program));
  site_.put(QStringLiteral("/stranger/qzys.exe"), program);
  site_.put(QStringLiteral("/stranger/qzys.exe.sig"), stranger.sign(program));

  struct Case {
    const char* folder;
    bool verified;
  } cases[] = {{"signed", true}, {"unsigned", false}, {"tampered", false}, {"stranger", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    QTemporaryDir dir;
    // The recorder appends, so a start noted in one case would otherwise count in the next.
    started_.clear();
    const SignedDownload r = fetchSigned(downloader_, site_.address() + QLatin1Char('/') + QLatin1String(c.folder) + QStringLiteral("/qzys.exe"), dir.path());
    // The download counts as successful in all four cases, even with no signature on the site;
    // whether the program may be started is told by verified alone.
    ASSERT_TRUE(r.download.ok);
    EXPECT_EQ(r.verified, c.verified);
    // startVerified gets just the two paths, not the earlier verdict, so it has to reach its own
    // answer from the files on disk.
    EXPECT_EQ(startVerified(r.download.file, r.download.file + QStringLiteral(".sig")), c.verified);
    EXPECT_EQ(started_, c.verified ? QStringList{r.download.file} : QStringList{});
  }
}

TEST(Signature, MalformedKeysAndSignaturesNeverVerify) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("p.exe"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("program");
  f.close();
  test::SigningKey key;
  const QByteArray sig = key.sign("program");
  // This first check, with file, signature and key all good, shows that each refusal below comes
  // from the one part that was changed.
  EXPECT_TRUE(verifyFileSignature(file, sig, key.publicPem()));
  // The signature may also come as base64 text with a line break at its end.
  EXPECT_TRUE(verifyFileSignature(file, sig.toBase64() + "\n", key.publicPem()));
  EXPECT_FALSE(verifyFileSignature(file, sig.left(63), key.publicPem()));
  EXPECT_FALSE(verifyFileSignature(file, sig, QByteArray("-----BEGIN PUBLIC KEY-----\nnonsense\n-----END PUBLIC KEY-----\n")));
  EXPECT_FALSE(verifyFileSignature(dir.filePath(QStringLiteral("missing")), sig, key.publicPem()));
}

TEST(VersionFile, ItemsAndVersionsComparedAsNumbers) {
  // The comma inside the quotes does not split the description. The three items after the address
  // are passed over, the news starts with the seventh, and the line end does not stick to the last
  // one.
  const VersionFile f = parseVersionFile(QStringLiteral("\"版本:V7.6\",\"修正了计算, 增加了报表\",https://x/qzys.exe,4,5,6,\"第一条\",第二条\r\n"));
  EXPECT_EQ(f.version, QStringLiteral("版本:V7.6"));
  EXPECT_EQ(f.description, QStringLiteral("修正了计算, 增加了报表"));
  EXPECT_EQ(f.address, QStringLiteral("https://x/qzys.exe"));
  EXPECT_EQ(f.news, (QStringList{QStringLiteral("第一条"), QStringLiteral("第二条")}));
  EXPECT_FALSE(f.webPage);
  // A web page sent in place of the list is flagged, and its text does not end up as a version.
  const VersionFile page = parseVersionFile(QStringLiteral("<html><body>404</body></html>"));
  EXPECT_TRUE(page.webPage);
  EXPECT_TRUE(page.version.isEmpty());

  // Parts are compared as whole numbers: 7.10 is above 7.5 because 10 > 5, and 7.05 equals 7.5
  // because 05 reads as 5. A missing part counts as zero, so 7.5 equals 7.5.0, and an empty
  // version ranks below 7.5.
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {{"7.10", "7.5", 1}, {"7.5", "7.5", 0}, {"7.5", "7.5.0", 0}, {"7.6", "7.5", 1}, {"7.5", "7.6", -1},
               {"8", "7.99", 1},   {"7.5.1", "7.5", 1}, {"10.0", "9.9", 1}, {"7.05", "7.5", 0}, {"", "7.5", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const int r = compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
    // Reduces the result to -1, 0 or 1, so compareVersions is free to return any size of number
    // with the right sign.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
  EXPECT_EQ(versionNumber(QStringLiteral("版本:V7.5")), QStringLiteral("7.5"));
  EXPECT_EQ(versionNumber(QStringLiteral("版本:v1.0")), QStringLiteral("1.0"));
  EXPECT_TRUE(versionNumber(QStringLiteral("7.5")).isEmpty());
}

}  // namespace
