// The update check's decisions: when the user is asked to upgrade, the question and the news.

#include "shell/updatecheck.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

TEST(UpdateCheck, WhenTheUserIsAsked) {
  // Mode 0 asks only for a higher version, compared part by part as numbers: V7.10 is above V7.5,
  // and V1.0.1 above v1.0. Mode 1 asks for whatever version the site names, even the older V7.4.
  // An empty site version asks in neither mode.
  struct Case {
    int mode;
    const char* site;
    const char* running;
    bool asks;
  } cases[] = {
      {0, "V7.6", "版本:V7.5", true},     {0, "V7.5", "版本:V7.5", false},   {0, "版本:V7.5", "版本:V7.5", false},
      {0, "V7.10", "版本:V7.5", true},    {0, "V7.4", "版本:V7.5", false},   {0, "", "版本:V7.5", false},
      {1, "V7.5", "版本:V7.5", true},     {1, "V7.4", "版本:V7.5", true},    {1, "", "版本:V7.5", false},
      {0, "版本:V1.0.1", "版本:v1.0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.site + " / " + c.running);
    VersionFile site;
    site.version = QString::fromUtf8(c.site);
    EXPECT_EQ(asksToUpgrade(c.mode, site, QString::fromUtf8(c.running)), c.asks);
  }
}

TEST(UpdateCheck, QuestionAndNews) {
  // The question takes the first two items and the news starts at the seventh, so the empty items
  // between must keep their places.
  VersionFile f = parseVersionFile(QStringLiteral("V7.6,修正,https://s/qzys.exe,,,,新闻一,新闻二"));
  EXPECT_EQ(upgradeQuestion(f), QStringLiteral("系统检测到新版本的软件,版本号是V7.6,更新修正是否进行升级？"));
  EXPECT_EQ(newsText(f), QStringLiteral("新闻一\n新闻二\n"));
  // Six items only: no news.
  EXPECT_TRUE(newsText(parseVersionFile(QStringLiteral("V7.6,a,b,c,d,e"))).isEmpty());
  // An empty site address gives an invalid URL, not a bare file name.
  EXPECT_FALSE(versionFileUrl(QString(), QStringLiteral("公路版本.txt")).isValid());
  EXPECT_EQ(versionFileUrl(QStringLiteral("https://s"), QStringLiteral("公路版本.txt")).toString(),
            QStringLiteral("https://s/公路版本.txt"));
}

}  // namespace
