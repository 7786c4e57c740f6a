#pragma once
// Guide prices (指导价): a guide-price file (.zdj, no key) holds published material prices with
// brands and makers (jgk, Factory) and the material categories in display order (cjsyb). It is
// queried on this machine, or, when a guide-price site is configured and the file is small, the
// site's result page for the file is opened in the desktop's browser. Every searched text is a
// bound value; the web address carries it percent-encoded.

#include "store/database.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace ostrel::library {

// One category of the tree: name and level 1 to 5, in display order; a category's number (jgk.pid)
// is its position in this list.
struct GuideCategory {
  QString mc;
  int level = 1;
};

// One result line: 序号, 材机编码, 材料名称, 型号规格, 指导价格, 单位, 品牌, 生产厂家.
struct GuidePriceRow {
  qint64 id = 0;
  QString cjid, mc, xhgg, je, dw, brand, maker;
};

// The card of one guide price (Frmjgxx).
struct GuidePriceDetail {
  QString cjid, mc, xhgg, je, dw, brand, maker, person, phone, address, postcode, note, date;
};

// The search of a lookup.
struct GuideQuery {
  int kind = 1;         // 0 codes, 1 name/model/maker, 2 brand, 3 category, 4 category, 5 whole file
  QString text;         // the name (1), brand (2), category number (3, 4)
  QString gg;           // kind 1: 规格, the model or size
  QString maker;        // kind 1: maker
  QStringList codes;    // kind 0: the codes looked up
};

// A file larger than 1000 KB (1,024,000 bytes), or one whose size cannot be read, is queried here.
bool isLargeGuideFile(qint64 size, bool sizeKnown);
// Web pages are used only for a small file when a site is configured.
bool usesGuidePages(const QString& path, const QString& site);

// The name searched for: "水泥" when it contains 水泥, else its first three characters.
QString reducedGuideName(const QString& name);

// The address of the site's result page: site + "/gdcl/gdjglist.asp?" + key + "=" + the
// percent-encoded value file + ".asp|" + the search value(s).
QUrl guidePageUrl(const QString& site, const QString& file, const GuideQuery& query);

class GuidePriceFile {
 public:
  GuidePriceFile() = default;
  // Opens a guide-price file read-only (no key). Raises store::StoreError.
  static GuidePriceFile open(const QString& path);
  bool isOpen() const { return db_.isOpen(); }
  QString path() const { return db_.path(); }

  // Rows of cjsyb of level 1 to 5 in stored order (other levels are left out); two categories of
  // one name are both kept.
  std::vector<GuideCategory> categories() const;
  QStringList makers() const;
  // The local lookup; an empty kind-1 search finds nothing.
  std::vector<GuidePriceRow> find(const GuideQuery& query) const;
  // The card of the guide price with that 序号; empty mc when there is none.
  GuidePriceDetail detail(qint64 id) const;

 private:
  store::Database db_;
};

}  // namespace ostrel::library
