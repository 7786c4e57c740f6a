#include "report/layout/fontfaces.h"

#include <QFont>

#include <array>
#include <mutex>

namespace ostrel::report {

namespace {

// Song (Ming) faces and FangSong, which is a Song face drawn with even strokes, print in AR PL
// UMing CN (fonts-arphic-uming); Kai faces in AR PL UKai CN (fonts-arphic-ukai); Hei faces in
// WenQuanYi Micro Hei (fonts-wqy-microhei). Each is the mainland (CN) variant with simplified
// glyph forms, and each writes its characters to a PDF as themselves. Noto Sans/Serif CJK is never
// named: the PDF writer records some of its shared glyphs under the Kangxi radicals (⼯ for 工), so
// a search of the PDF for 工程 would find nothing.
const QString kSong = QStringLiteral("AR PL UMing CN");
const QString kKai = QStringLiteral("AR PL UKai CN");
const QString kHei = QStringLiteral("WenQuanYi Micro Hei");

struct Face {
  const char* name;
  const QString* font;
};

const std::array<Face, 30> kFaces{{
    {"宋体", &kSong},          {"SimSun", &kSong},          {"新宋体", &kSong},
    {"NSimSun", &kSong},       {"SimSun-ExtB", &kSong},     {"华文宋体", &kSong},
    {"STSong", &kSong},        {"华文中宋", &kSong},        {"STZhongsong", &kSong},
    {"仿宋", &kSong},          {"FangSong", &kSong},        {"仿宋_GB2312", &kSong},
    {"FangSong_GB2312", &kSong}, {"华文仿宋", &kSong},      {"STFangsong", &kSong},
    {"楷体", &kKai},           {"KaiTi", &kKai},            {"楷体_GB2312", &kKai},
    {"KaiTi_GB2312", &kKai},   {"华文楷体", &kKai},         {"STKaiti", &kKai},
    {"黑体", &kHei},           {"SimHei", &kHei},           {"微软雅黑", &kHei},
    {"Microsoft YaHei", &kHei}, {"华文黑体", &kHei},        {"STHeiti", &kHei},
    {"等线", &kHei},           {"DengXian", &kHei},         {"幼圆", &kHei},
}};

}  // namespace

QString debianFace(const QString& face) {
  const QString name = face.trimmed();
  for (const Face& f : kFaces) {
    if (name.compare(QString::fromUtf8(f.name), Qt::CaseInsensitive) == 0) return *f.font;
  }
  return face;
}

QStringList faceChain(const QString& face) {
  QStringList chain{debianFace(face)};
  for (const QString* other : {&kHei, &kSong}) {
    if (!chain.contains(*other)) chain << *other;
  }
  return chain;
}

void installChineseFaces() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const Face& f : kFaces) QFont::insertSubstitutions(QString::fromUtf8(f.name), faceChain(*f.font));
  });
}

}  // namespace ostrel::report
