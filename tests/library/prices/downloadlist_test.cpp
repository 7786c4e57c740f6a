// The download lists of the web site: notice, entries offered, comments, web pages, limits and
// names that would leave the price-file folder.

#include "library/prices/downloadlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::library;

namespace {

// A listed file that already lies in the folder is left out of the entries. An .exe package is
// offered again even when present, which is why both files are created first.
TEST(DownloadList, GrammarAndOffers) {
  QTemporaryDir folder;
  QFile have(QDir(folder.path()).filePath(QStringLiteral("已有.qzjg")));
  ASSERT_TRUE(have.open(QIODevice::WriteOnly));
  have.write("x");
  have.close();
  QFile setup(QDir(folder.path()).filePath(QStringLiteral("价格包.exe")));
  ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
  setup.write("x");
  setup.close();

  // The quoted first line becomes the notice without its quotes. A line may be a bare file name or
  // a caption and a file name split by a bar. The // after 最后一个.qzjg ends the list, so 不读.qzjg
  // appears neither as offered nor as refused.
  const QString text = QStringLiteral(
      "\"本月价格文件已更新, 请下载\"\r\n"
      "2016年4季度|2016年4季度.qzjg\r\n"
      "已有.qzjg\r\n"
      "价格包.exe\r\n"
      "../../etc/passwd\r\n"
      "坏的|a\\b.qzjg\r\n"
      "压缩包.rar\r\n"
      "最后一个.qzjg // 以后的不再读\r\n"
      "不读.qzjg\r\n");
  const DownloadList list = readDownloadList(text, DownloadKind::PriceFiles, folder.path());
  EXPECT_EQ(list.notice, QStringLiteral("本月价格文件已更新, 请下载"));
  EXPECT_EQ(list.entries, (QStringList{QStringLiteral("2016年4季度|2016年4季度.qzjg"), QStringLiteral("价格包.exe"),
                                       QStringLiteral("压缩包.rar"), QStringLiteral("最后一个.qzjg")}));
  // Refused lines are reported whole, caption included, so the backslash after the bar is still
  // visible.
  EXPECT_EQ(list.refused, (QStringList{QStringLiteral("../../etc/passwd"), QStringLiteral("坏的|a\\b.qzjg")}));
  EXPECT_EQ(entryFileName(list.entries.first()), QStringLiteral("2016年4季度.qzjg"));
}

// The <html> line stops reading: a.qzjg before it stays, b.qzjg after it is lost.
TEST(DownloadList, AWebPageEndsTheListAndLimitsHold) {
  QTemporaryDir folder;
  const DownloadList page = readDownloadList(QStringLiteral("通知\na.qzjg\n<html><body>\nb.qzjg\n"), DownloadKind::PriceFiles, folder.path());
  EXPECT_EQ(page.entries, QStringList{QStringLiteral("a.qzjg")});

  QString many = QStringLiteral("通知\n");
  for (int i = 1; i <= 120; ++i) many += QStringLiteral("f%1.zdj\n").arg(i);
  EXPECT_EQ(readDownloadList(many, DownloadKind::PriceFiles, folder.path()).entries.size(), 99);
  EXPECT_EQ(readDownloadList(many, DownloadKind::InquiryFiles, folder.path()).entries.size(), 49);
}

TEST(DownloadList, Addresses) {
  EXPECT_EQ(downloadListUrl(DownloadKind::PriceFiles, QStringLiteral("https://s"), QStringLiteral("gljg.ini")).toString(),
            QStringLiteral("https://s/down/downjg/gljg.ini"));
  EXPECT_EQ(downloadListUrl(DownloadKind::InquiryFiles, QStringLiteral("https://s"), QString()).toString(),
            QStringLiteral("https://s/down/downjg/广东询价.ini"));
  // An unencoded # would begin the URL fragment and cut the path, so the decoded path must still
  // hold the whole name.
  EXPECT_EQ(packageUrl(DownloadKind::PriceFiles, QStringLiteral("https://s"), QStringLiteral("gl"), QStringLiteral("a b#.qzjg"))
                .path(QUrl::FullyDecoded),
            QStringLiteral("/down/downjg/gl/a b#.qzjg"));
  // Inquiry packages lie under gd although gl is passed in.
  EXPECT_EQ(packageUrl(DownloadKind::InquiryFiles, QStringLiteral("https://s"), QStringLiteral("gl"), QStringLiteral("x.zdj")).path(),
            QStringLiteral("/down/downjg/gd/x.zdj"));
}

}  // namespace
