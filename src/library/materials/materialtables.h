#pragma once
// The material side of a library file: resources (CJB and the regional cjb<n>), material chapters
// (cjsyb), mix ratios and machine breakdowns (cjphb) and the category list (clspt). Codes compare
// without regard to case; every value is bound; column names given by callers are checked.

#include "library/codedtable.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace ostrel::library {

struct Material {
  QString cjid;  // code
  QString mc;    // name
  QString xhgg;  // model and size
  QString dw;    // unit
  double dedj = 0, scdj = 0, nbdj = 0;  // quota, market and internal price
  int cjlb = 0;    // 1 labour, 2 material, 3 machinery, 4 mix, 5 main material, 6 equipment
  bool sc = false;
  double xs = 1;
  QString cj;      // manufacturer
  QString sybh;    // chapter (cjsyb.sybid)
  QString cjid1;   // alternative code
};

// CJB or a regional material table of the library.
class MaterialTable : public CodedTable {
 public:
  // The table must exist in the library (store::StoreError otherwise).
  MaterialTable(QuotaLibrary lib, const QString& name = QStringLiteral("cjb"));

  std::optional<Material> find(const QString& cjid) const;
  // Resources matching the filter, in stored order.
  std::vector<Material> list(const Filter& filter) const;

  // The next supplementary material code "BCL" + number (numbered like supplementary quotas).
  QString nextSupplementaryCode() const;
  // Adds a resource (code, name, model and size, unit, prices, category, flag, chapter); a code the
  // table already has is left as it is. Answers true when a row was added.
  bool insert(const Material& m);
  // Stores one column of the resource of that code.
  void update(const QString& cjid, const QString& column, const QVariant& value);
  void remove(const QString& cjid);
};

// Material chapters (cjsyb), in stored order.
struct MaterialChapter {
  QString sybid;   // chapter id (cjb.sybh)
  QString NodeId;  // tree code
  QString btm;     // title, also the chapter's key in the trees
};

class MaterialChapterTable {
 public:
  explicit MaterialChapterTable(QuotaLibrary lib);
  std::vector<MaterialChapter> all() const;
  // The first chapter of that title.
  std::optional<MaterialChapter> byTitle(const QString& btm) const;
  std::optional<MaterialChapter> bySybid(const QString& sybid) const;
  // Renames the chapters of a title.
  void rename(const QString& btm, const QString& newTitle);
  // Renames the chapter of that sybid.
  void renameChapter(const QString& sybid, const QString& newTitle);

 private:
  QuotaLibrary lib_;
  QString table_;
};

// One component of a composite (cjphb).
struct Component {
  QString cjid;  // component code
  double sl = 0;  // quantity per unit of the composite
};

// Composite prices: sums of quantity × component price, each rounded to 2 decimals.
struct CompositePrices {
  double dedj = 0, scdj = 0, nbdj = 0;
};

class MixTable {
 public:
  explicit MixTable(QuotaLibrary lib);
  // Components of a composite in stored order.
  std::vector<Component> components(const QString& phid) const;
  bool isComposite(const QString& phid) const;
  // Sets a component of a composite, updating the pair when it is there already.
  void set(const QString& phid, const QString& cjid, double sl);
  void remove(const QString& phid, const QString& cjid);
  // The composite's prices from its components' prices in a material table.
  CompositePrices prices(const QString& phid, const QString& materialTable = QStringLiteral("cjb")) const;
  // Computes them and stores them in the composite's row of the material table.
  CompositePrices storePrices(const QString& phid, const QString& materialTable = QStringLiteral("cjb"));

 private:
  QuotaLibrary lib_;
  QString table_;
};

// The category list clspt, read by position: the value stored into cjlb and its caption.
std::vector<std::pair<int, QString>> materialCategories(const QuotaLibrary& lib);

}  // namespace ostrel::library
