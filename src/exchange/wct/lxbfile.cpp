/*
 * Copies one unit from the project database into an open exchange file. The file is registered
 * first, and the id this yields ties the unit's rows to it. Fee parameters, resources and machine
 * shifts are then written independently of one another, while the estimate is a single ordered
 * pass whose running state (numbering, current outline row, chapter) decides where each item
 * hangs. The quota library only fills gaps in the estimate rows and may be closed.
 */
#include "exchange/wct/lxbfile.h"

#include "exchange/wct/wctrows.h"
#include "store/numbers/values.h"

#include <QStringList>
#include <QSet>

#include <algorithm>
#include <array>
#include <vector>

namespace ostrel::exchange {

namespace {

using store::Database;
using store::Row;

QString S(const char* text) { return QString::fromUtf8(text); }

// Text before the first ")" (the whole text when there is none).
QString beforeParen(const QString& text) {
  // "3)abc" gives "3"; a text that starts with ")" gives an empty string.
  const int at = text.indexOf(QLatin1Char(')'));
  return at < 0 ? text : text.left(at);
}

// Propertys: the unit's fee parameters ("0104" information rows) by Row; 8 and 9 the file ids.
void writePropertys(const Database& out, const LxbSource& src, qint64 fileId) {
  // The position in this array is the Row number of the template. Entries 8 and 9 are blank
  // placeholders that keep the later names at their index, for example "djsg" at 10; those two
  // rows are filled from the file ids instead.
  static const std::array<const char*, 17> names = {"jszb", "lr", "sj", "sl", "yhys", "gljb", "gldj", "lb", "",
                                                    "", "djsg", "yjsg", "yjsgf", "nsz", "szn", "ljbf", "hzid"};
  for (const Row& prop : out.query(S("SELECT ID, \"Row\" FROM Propertys ORDER BY ID"))) {
    const int row = prop.value(S("Row")).toInt();
    Columns set{{S("FID"), fileId}};
    if (row == 8) {
      set.push_back({S("PValue"), QString::number(src.priceFile)});
    } else if (row == 9) {
      set.push_back({S("PValue"), QString::number(src.feeFile)});
    } else if (row >= 0 && row < static_cast<int>(names.size())) {
      const auto info = src.project.queryOne(
          S("SELECT nr FROM gcxx WHERE sy=? AND syid='0104' AND bl=? ORDER BY sy, syid, id"),
          {src.unit, QString::fromUtf8(names[static_cast<size_t>(row)])});
      // Without an information row PValue is not touched and the template's value stays. A row
      // that exists but is empty writes "0".
      if (info) {
        const QString nr = info->value(S("nr")).toString();
        set.push_back({S("PValue"), nr.isEmpty() ? S("0") : beforeParen(nr)});
      }
    }
    // Each template row gets at least the file id, even when its Row number lies outside 0 to 16.
    updateRows(out, S("Propertys"), set, S("ID"), prop.value(S("ID")));
  }
}

// List_DEDJ and List_DJ from the unit's resource summary (numeric codes only).
void writeResources(const Database& out, const LxbSource& src, qint64 fileId) {
  for (const Row& r : src.project.query(S("SELECT cjid, mc, dw, dedj, scdj, zc, new FROM rcj WHERE lb=? ORDER BY rowid"),
                                        {src.unit})) {
    if (!isNumeric(r.value(S("cjid")))) continue;
    // The dedj price goes to List_DEDJ, which carries no file id, and the scdj price to List_DJ
    // under this file. Flags are written as -1 for true and 0 for false.
    appendRow(out, S("List_DEDJ"), {{S("Code"), r.value(S("cjid"))}, {S("Name"), r.value(S("mc"))},
                                    {S("Unit"), r.value(S("dw"))}, {S("Value"), val(r.value(S("dedj")))},
                                    {S("isKey"), val(r.value(S("zc"))) != 0 ? -1 : 0},
                                    {S("isNew"), val(r.value(S("new"))) != 0 ? -1 : 0}});
    appendRow(out, S("List_DJ"), {{S("FID"), fileId}, {S("Code"), r.value(S("cjid"))}, {S("Value"), val(r.value(S("scdj")))}});
  }
}

// GYBB11: the machine shifts of the unit with the components the exchange format has columns for,
// matched by the whole code (1003 the shift's labour, the others with their amounts).
void writeMachines(const Database& out, const LxbSource& src, qint64 fileId) {
  static const QSet<QString> listed = {S("3"), S("263"), S("264"), S("265"), S("266"), S("267"), S("268"), S("269")};
  // One result row per machine and component. The order by phid keeps a machine's components
  // together, which the grouping in the loop relies on.
  const auto rows = src.project.query(
      S("SELECT cjphb.phid, cjphb.cjid, cjphb.sl, rcj.scdj FROM cjphb INNER JOIN rcj ON cjphb.phid = rcj.cjid "
        "WHERE rcj.lb=? AND rcj.cjlb=3 ORDER BY cjphb.phid, cjphb.rowid"),
      {src.unit});
  QString machine;
  qint64 machineRow = 0;
  double debb = 0, kb = 0;
  bool first = true;
  for (const Row& r : rows) {
    const QString code = r.value(S("phid")).toString();
    // The first flag opens a group even when the first code is empty and so equal to the initial
    // machine value.
    if (first || code != machine) {
      first = false;
      machine = code;
      debb = kb = 0;
      machineRow = appendRow(out, S("GYBB11"), {{S("fid"), fileId}, {S("JXCode"), code},
                                                {S("Value"), val(r.value(S("scdj")))}, {S("KBValue"), 0}});
    }
    const QString part = r.value(S("cjid")).toString().trimmed();
    const double qty = val(r.value(S("sl")));
    if (part == QLatin1String("1003")) {
      debb = qty;
    } else if (listed.contains(part)) {
      const double price = val(src.project.scalar(S("SELECT scdj FROM cjb WHERE cjid=?"), {part}));
      // Running sum over the listed components: price 2 with amount 3, then price 5 with amount 4,
      // gives 6 and then 26. The part code completes the column names, so part 263 fills de263 and
      // fy263.
      kb += price * qty;
      updateRows(out, S("GYBB11"), {{S("de") + part, qty}, {S("fy") + part, price * qty}, {S("KBValue"), kb}}, S("ID"),
                 machineRow);
    } else {
      // Other components change nothing, so the update below is skipped for them.
      continue;
    }
    // Repeated after each recognised component, so the final values do not depend on where 1003
    // stands among them.
    updateRows(out, S("GYBB11"), {{S("DEBBValue"), debb}, {S("FYBBValue"), debb}}, S("ID"), machineRow);
  }
}

// The library's QuotaCode of a quota number, and the chapter title of a quota (after its first ".").
class LibraryLookups {
 public:
  // Keeps only a reference, so the source must outlive this object.
  explicit LibraryLookups(const LxbSource& src) : src_(src) {}

  // Returns a null value for a closed library or an empty number; subItem() then falls back to
  // "0".
  QVariant quotaCode(const QString& deh) const {
    if (!src_.library.isOpen() || deh.isEmpty()) return {};
    // A table name cannot be a bound parameter, so it is quoted into the statement, while the
    // quota number is bound.
    return src_.library.scalar(
        QStringLiteral("SELECT QuotaCode FROM %1 WHERE deh=?").arg(store::quoteIdentifier(src_.quotaTable)), {deh});
  }

  QString chapterTitle(const QString& debh) const {
    if (!src_.library.isOpen() || debh.isEmpty()) return {};
    const QVariant sybh = src_.library.scalar(
        QStringLiteral("SELECT sybh FROM %1 WHERE deh=?").arg(store::quoteIdentifier(src_.quotaTable)), {debh});
    if (sybh.isNull()) return {};
    const QString btm = src_.library.scalar(S("SELECT btm FROM desyb WHERE syid=?"), {sybh}).toString();
    // Only the first dot counts: "1.2.Walls" becomes "2.Walls", and a title without a dot is
    // returned whole.
    const int dot = btm.indexOf(QLatin1Char('.'));
    return dot < 0 ? btm : btm.mid(dot + 1);
  }

 private:
  const LxbSource& src_;
};

// The cost columns that SubList and SubList_SLDJ share.
Columns costColumns(const Row& r) {
  const auto v = [&r](const char* c) { return val(r.value(S(c))); };
  // DE999 and RCJ999 are sums of three parts: rgf 10, clf 20 and jxf 5 give a DE999 of 35. RCJ999
  // does the same with scrgf, scclf and scjxf.
  return {{S("DE999"), v("rgf") + v("clf") + v("jxf")},
          {S("RGValue"), v("rgf")},
          {S("CLValue"), v("clf")},
          {S("JXValue"), v("jxf")},
          {S("RCJ999"), v("scrgf") + v("scclf") + v("scjxf")},
          {S("QTGC"), 0},
          {S("ZJValue"), v("qtzjf")},
          {S("XCValue"), v("qtzjf")},
          {S("ZJRCJ"), v("scjf")},
          {S("JJValue"), v("jjf")},
          {S("HJValue"), v("hj")},
          {S("ZBValue"), v("jszb")},
          {S("LRValue"), v("lr")},
          {S("SJValue"), v("sj")},
          {S("JAValue"), v("jahj")},
          {S("JADJ"), v("jadj")}};
}

// The estimate rows of the unit in sheet order: outline rows to List, rows with resource lines to
// SubList (with Value and TZPB_SJ), priced items without lines to SubList_SLDJ.
class EstimateWriter {
 public:
  EstimateWriter(const Database& out, const LxbSource& src, qint64 fileId)
      : out_(out), src_(src), fileId_(fileId), library_(src) {
    // With no total row the divisor becomes 1. A total row holding 0 is kept as 0 and handled
    // where the share is computed.
    const auto total = src.project.queryOne(S("SELECT hj FROM tjb WHERE bl='zzj' AND sy=?"), {src.unit});
    total_ = total ? val(total->value(S("hj"))) : 1;
    // Depth 0 acts as the root, so outline rows of depth 1 get "0" as their parent.
    wbsOf_.assign(1, S("0"));
  }

  void run() {
    // The order matters: items attach to the outline row read last before them, and WBS numbers
    // count rows as they come.
    for (const Row& r : src_.project.query(S("SELECT * FROM tjb WHERE sy=? AND bg=1 ORDER BY syid, id"), {src_.unit})) {
      const qint64 id = r.value(S("id")).toLongLong();
      const auto lines = src_.project.query(S("SELECT * FROM hlb WHERE id=? ORDER BY rowid"), {id});
      // Resource lines are tested first, so a row that has them becomes a sub-item even if its lb
      // is 估价.
      if (!lines.empty()) {
        subItem(r, lines);
      } else if (r.value(S("lb")).toString() == S("估价")) {
        pricedItem(r);
      } else {
        outlineRow(r);
      }
    }
  }

 private:
  // Numbers the row from one counter per depth. Rows of depth 1, 2, 3, 3, 2 get 1, 1.1, 1.1.1,
  // 1.1.2 and 1.2. A depth below 1 is treated as 1.
  void outlineRow(const Row& r) {
    const int depth = std::max(1, r.value(S("lbid")).toInt());
    if (static_cast<int>(counters_.size()) <= depth) counters_.resize(static_cast<size_t>(depth) + 1, 0);
    counters_[static_cast<size_t>(depth)] += 1;
    // Deeper counters restart under the new row; without this the last row of that example would
    // be followed by 1.2.3 instead of 1.2.1.
    std::fill(counters_.begin() + depth + 1, counters_.end(), 0);
    const QString wbs = wbsNumber(counters_.data(), depth);
    if (static_cast<int>(wbsOf_.size()) <= depth) wbsOf_.resize(static_cast<size_t>(depth) + 1);
    const QString parent = wbsOf_[static_cast<size_t>(depth - 1)];
    wbsOf_[static_cast<size_t>(depth)] = wbs;
    // Sub-items and priced items that follow are filed under this number until the next outline
    // row.
    current_ = wbs;
    ++sort_;
    const int intMe = static_cast<int>(val(r.value(S("intMe"))));
    if (depth == 2) chapter_ = intMe;
    // Depth 1 gets a fixed 10, depth 2 its own intMe, and deeper rows the intMe of the last
    // depth-2 row: below a chapter with intMe 4, each gets 4.
    const int xno = depth == 1 ? 10 : depth == 2 ? intMe : chapter_;
    const QString strMe = r.value(S("strMe")).toString();
    const double hj = val(r.value(S("hj")));
    Columns row{{S("FID"), fileId_},
                {S("WBS"), wbs},
                {S("FLNo"), 0},
                {S("isLM_DE"), -1},
                {S("isLM_SLDJ"), 0},
                {S("isLM_Fml"), 0},
                {S("JE_DE"), val(r.value(S("jahj")))},
                {S("JE_SLDJ"), 0},
                {S("JE_Fml"), 0},
                {S("Class"), depth},
                {S("lngSort"), sort_},
                {S("Parent"), parent},
                {S("strMe"), strMe.isEmpty() ? r.value(S("deh")).toString() : strMe},
                {S("intMe"), intMe},
                {S("XNo"), xno},
                {S("Name"), r.value(S("mc"))},
                {S("Unit"), r.value(S("dw"))},
                {S("SLValue1"), val(r.value(S("gcl")))},
                {S("SLValue2"), val(r.value(S("gcl1")))},
                {S("DJ_In"), 0},
                {S("JE_In"), 0},
                {S("DJ_Save"), val(r.value(S("jadj")))},
                {S("JE_Save"), val(r.value(S("jahj")))},
                {S("JADJ"), val(r.value(S("jadj")))},
                {S("JEValue"), hj},
                {S("ZBValue1"), roundHalfAway(val(r.value(S("dj"))), 2)},
                {S("Note"), r.value(S("note"))},
                {S("FID_DJ"), 0}};
    // The share of the unit total in percent; a unit total of 0 gives a share of 0. The index and
    // the share are kept as the estimate book prints them, to 2 decimals.
    if (depth <= 2) row.push_back({S("BLValue"), total_ == 0 ? 0.0 : roundHalfAway(hj / total_ * 100, 2)});
    appendRow(out_, S("List"), row);
    // Item numbers restart at 1 below each outline row.
    item_ = 0;
  }

  void subItem(const Row& r, const std::vector<Row>& lines) {
    // Appended almost empty because the resource and mix rows need its DEID; the remaining columns
    // follow in the update at the end.
    const qint64 deid = appendRow(out_, S("SubList"), {{S("fid"), fileId_}, {S("WBS"), current_}});
    // Indexed directly by kind 1 to 3, with slot 0 unused. A kind without a usable line leaves its
    // coefficient at 0.
    std::array<double, 4> xs{};  // coefficient of the last labour, material and machinery line
    for (const Row& line : lines) {
      const int kind = line.value(S("cjlb")).toInt();
      const double shl = val(line.value(S("shl"))), k = val(line.value(S("xs")));
      // Handled before the numeric check, so mixes with non-numeric codes are kept.
      if (kind == 4) {
        appendRow(out_, S("TZPB_SJ"), {{S("FID"), fileId_}, {S("DEID"), deid}, {S("DEPBCode"), line.value(S("cjid"))},
                                       {S("DEPBName"), line.value(S("mc"))}, {S("DEPBValue"), shl * k}});
        continue;
      }
      // Skipped lines write no row and leave the coefficients as they were.
      if (kind < 1 || kind > 3 || !isNumeric(line.value(S("cjid")))) continue;
      // With shl 0.5, xs 1.2, line gcl 10 and dedj 3, tzde is 0.6, sl is 6 and JEValue is 18.
      // DEValue keeps the unadjusted 0.5.
      const double tzde = shl * k, sl = tzde * val(line.value(S("gcl")));
      appendRow(out_, S("Value"), {{S("FID"), fileId_}, {S("DEID"), deid}, {S("RCJCode"), line.value(S("cjid"))},
                                   {S("DEValue"), shl}, {S("TZDEValue"), tzde}, {S("SLValue"), sl},
                                   {S("JEValue"), sl * val(line.value(S("dedj")))}});
      xs[static_cast<size_t>(kind)] = k;
    }
    ++item_;
    // The row's own tz wins, then the library code for its deh, and "0" when both are empty.
    QVariant code = r.value(S("tz"));
    if (code.toString().isEmpty()) code = library_.quotaCode(r.value(S("deh")).toString());
    if (code.toString().isEmpty()) code = S("0");
    // The row's xhgg wins; the chapter title of the quota in debh is looked up only when it is
    // empty.
    QString itemName = r.value(S("xhgg")).toString();
    if (itemName.isEmpty()) itemName = library_.chapterTitle(r.value(S("debh")).toString());
    const double jxf = val(r.value(S("jxf")));
    Columns set{{S("DECount"), item_},
                {S("FID_DE"), 1},
                {S("DECode"), code},
                {S("DEType"), 1},
                {S("CodeText"), r.value(S("deh"))},
                {S("TZText"), r.value(S("nr"))},
                {S("SubItemName"), r.value(S("mc"))},
                {S("ItemName"), itemName},
                {S("Unit"), r.value(S("dw"))},
                {S("Value"), val(r.value(S("gcl")))},
                {S("FLNo"), beforeParen(r.value(S("fy")).toString())},
                {S("XSRGValue"), xs[1]},
                {S("XSCLValue"), xs[2]},
                {S("XSJXValue"), xs[3]},
                {S("BBValue_JX"), jxf},
                {S("RGValue_JX"), 0},
                {S("CLValue_JX"), 0},
                {S("SJValue_JX"), 0}};
    // The shared cost columns are a temporary list that lives for the whole loop, so its entries
    // can be moved out.
    for (auto& c : costColumns(r)) set.push_back(std::move(c));
    updateRows(out_, S("SubList"), set, S("DEID"), deid);
  }

  // Needs a single append, since no other rows refer to its id. It draws on the same item counter
  // as subItem(), so both kinds are numbered in one sequence under an outline row.
  void pricedItem(const Row& r) {
    ++item_;
    Columns row{{S("fid"), fileId_},
                {S("WBS"), current_},
                {S("ItemCount"), item_},
                {S("ItemCountText"), QString()},
                {S("Name"), r.value(S("mc"))},
                {S("Unit"), r.value(S("dw"))},
                {S("SLValue"), val(r.value(S("gcl")))},
                {S("note"), r.value(S("note"))},
                {S("FLNo"), beforeParen(r.value(S("fy")).toString())},
                {S("DJValue"), val(r.value(S("dj")))},
                {S("JEValue"), val(r.value(S("hj")))}};
    for (auto& c : costColumns(r)) row.push_back(std::move(c));
    appendRow(out_, S("SubList_SLDJ"), row);
  }

  const Database& out_;
  const LxbSource& src_;
  qint64 fileId_;
  LibraryLookups library_;
  double total_ = 1;
  // Indexed by depth, with entry 0 unused; outlineRow() enlarges it for depths above 10.
  std::vector<int> counters_ = std::vector<int>(11, 0);
  std::vector<QString> wbsOf_;  // WBS of the last List row of each depth (depth 0: "0")
  // Items that come before the first outline row are filed under "0".
  QString current_ = S("0");
  // Runs through the whole unit and is not reset, unlike item_.
  int sort_ = 0;
  int item_ = 0;
  int chapter_ = 0;  // intMe of the last depth-2 row
};

}  // namespace

// Reads counters[1] to counters[depth], so the array needs depth + 1 entries. The counters 0, 1,
// 2, 1 with depth 3 give "1.2.1"; depth 0 gives an empty string.
QString wbsNumber(const int* counters, int depth) {
  QStringList parts;
  for (int d = 1; d <= depth; ++d) parts << QString::number(counters[d]);
  return parts.join(QLatin1Char('.'));
}

void writeLxb(const Database& out, const LxbSource& source) {
  // Must come first, because the writers below stamp their rows with this id.
  const qint64 fileId = appendFileName(out, 12, source.name);
  writePropertys(out, source, fileId);
  writeResources(out, source, fileId);
  writeMachines(out, source, fileId);
  // A fresh writer per call, so numbering and chapter state start over for each unit.
  EstimateWriter(out, source, fileId).run();
}

}  // namespace ostrel::exchange
