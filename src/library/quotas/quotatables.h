#pragma once
// The quota side of a library file: quotas (DEB and the regional deb<n>), chapters (desyb),
// consumption (decjb), quota texts (dePAG), conversion information (hsxx), conversion rules
// (BaseQuotaAI) and chapter names (fbmc). Codes compare without regard to case; every value is
// bound; column names given by callers are checked against the table.

#include "library/codedtable.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace ostrel::library {

struct Quota {
  qint64 id = 0;
  QString deh;  // quota number
  QString mc;   // name
  QString dw;   // unit
  double dergf = 0, declf = 0, dejxf = 0;               // labour, material, machinery cost per unit
  double ylglf = 0, elglf = 0, slglf = 0, sl1glf = 0;   // management fee of project class 一类..四类
  QString sybh;       // chapter (desyb.syid)
  qint64 QuotaID = 0;  // key of its conversion rules
  QString QuotaCode;   // code in exchange files
  QString fy;          // fee class number (empty when none)
  QString zj;          // chapter code (fbmc.fbid)
  QString nrid;

  // The management fee shown in quota listings: 一类 ylglf, 二类 elglf, 三类 slglf, 四类 sl1glf,
  // any other class ylglf.
  double listingFee(const QString& gclb) const;
  // Base price of listings: labour + material + machinery + listingFee.
  double basePrice(const QString& gclb) const { return dergf + declf + dejxf + listingFee(gclb); }
  // The management fee a sub-item takes: 二类 elglf, 三类 slglf, any other class ylglf.
  double subItemFee(const QString& gclb) const;
};

// A quota read from a row that holds the quota table's columns.
Quota quotaFromRow(const store::Row& r);

// DEB or a regional quota table of the library.
class QuotaTable : public CodedTable {
 public:
  // The table must exist in the library (store::StoreError otherwise).
  QuotaTable(QuotaLibrary lib, const QString& name = QStringLiteral("deb"));

  std::optional<Quota> find(const QString& deh) const;
  std::optional<Quota> byId(qint64 id) const;
  // Quotas matching the filter, ordered by id.
  std::vector<Quota> list(const Filter& filter) const;

  // The next supplementary quota number: "BC-" + the last existing "BC-" number (in stored order)
  // plus 1, three digits after a 6-character number, four after a 7-character one, written in full
  // when longer; "BC-001" when there is none or the last one has another length or is no number.
  QString nextSupplementaryNumber() const;
  // Adds a quota with a number and a chapter (nrid = the number where the table has it); the other
  // columns stay empty. Answers its id.
  qint64 insert(const QString& deh, const QString& sybh);
  // Stores one column of the quota of that number.
  void update(const QString& deh, const QString& column, const QVariant& value);
  // Deletes the quota and its consumption (its texts and conversion information stay).
  void remove(const QString& deh);
};

// Chapters of the quota tree (desyb), in stored order.
struct Chapter {
  qint64 id = 0;     // position in stored order as the library states it (1 first)
  QString syid;      // chapter code (DEB.sybh)
  QString nodeid;    // tree code
  QString btm;       // title, "n.title"
  QString note;      // chapter note
};

class ChapterTable {
 public:
  explicit ChapterTable(QuotaLibrary lib);
  std::vector<Chapter> all() const;
  std::optional<Chapter> byId(qint64 id) const;
  std::optional<Chapter> bySyid(const QString& syid) const;
  // Title of a chapter as shown on rows: the text after the first "." of btm.
  static QString rowTitle(const QString& btm);
  // Stores the note or the title of the chapter of that code; a missing chapter stores nothing.
  void setNote(const QString& syid, const QString& note);
  void setTitle(const QString& syid, const QString& btm);

 private:
  QuotaLibrary lib_;
  QString table_;
};

// One consumption line of a quota joined with its resource in a material table.
struct ConsumptionLine {
  QString cjid, mc, xhgg, dw;
  double dedj = 0, scdj = 0;  // library quota and market price of the resource
  double sl = 0;              // consumption per unit of the quota
  int cjlb = 0;               // category
  bool sc = false;            // library flag of the resource
};

class ConsumptionTable {
 public:
  explicit ConsumptionTable(QuotaLibrary lib);
  // The consumption of a quota whose codes are in the material table, ordered by category; lines
  // whose code the material table lacks are left out.
  std::vector<ConsumptionLine> lines(const QString& deh, const QString& materialTable) const;
  // Sets the consumption of a resource in a quota, adding the line when the quota has none for it.
  void set(const QString& deh, const QString& cjid, double sl);
  // Changes the consumption of an existing line only.
  void setQuantity(const QString& deh, const QString& cjid, double sl);
  void remove(const QString& deh, const QString& cjid);
  // True when any quota consumes the resource.
  bool uses(const QString& cjid) const;

 private:
  QuotaLibrary lib_;
  QString table_;
};

// Work content, footnote and errata of a quota (dePAG), at most one row per quota.
struct QuotaNote {
  QString nr;  // work content
  QString fz;  // footnote
  QString kw;  // errata
};

class QuotaNoteTable {
 public:
  explicit QuotaNoteTable(QuotaLibrary lib);
  std::optional<QuotaNote> find(const QString& deh) const;
  // Store the work content or the footnote, adding the quota's row when it has none.
  void setWorkContent(const QString& deh, const QString& nr);
  void setFootnote(const QString& deh, const QString& fz);

 private:
  void store(const QString& deh, const QString& column, const QString& value);
  QuotaLibrary lib_;
  QString table_;
};

// Conversion information of a quota (hsxx).
struct ConversionInfo {
  qint64 id = 0;
  qint64 zmid = 0;  // DEB.id of the quota
  int hslb = 0;     // 1 and 17 condition, 2 mix ratio, 3 coefficient, 4 step distance
  QString tsxx;     // caption
  QString hsnr;     // content
};

class ConversionInfoTable {
 public:
  explicit ConversionInfoTable(QuotaLibrary lib);
  // The rows of a quota in stored order.
  std::vector<ConversionInfo> ofQuota(qint64 zmid) const;
  // Adds a row numbered as the largest id plus 1 (1 in an empty table); answers the number.
  qint64 add(qint64 zmid, int hslb, const QString& tsxx, const QString& hsnr);
  void update(qint64 id, const QString& tsxx, const QString& hsnr);
  void remove(qint64 id);

 private:
  QuotaLibrary lib_;
  QString table_;
};

// Conversion rules (BaseQuotaAI) that apply to a quota: its own (QuotaID, when it has one), those
// of every quota (QuotaID 0, QbsID 0) and those of its chapter (QuotaID 0, QbsID = its sybh).
// Empty when the library has no rules table.
std::vector<store::Row> conversionRules(const QuotaLibrary& lib, const Quota& quota);
bool hasConversionRules(const QuotaLibrary& lib, const Quota& quota);

// Name of the chapter of a chapter code (fbmc); empty when unknown.
QString chapterName(const QuotaLibrary& lib, const QString& fbid);

}  // namespace ostrel::library
