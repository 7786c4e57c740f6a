/*
 * Fills the tabs of the lower pane for the current sheet row and decides which of them show. Each
 * grid has a setup function that clears it and writes the headings; its loader calls that first,
 * so an empty result leaves no old data behind. Figures come from the project database, while
 * notes and suggested texts come from the quota library, whose lookups give nothing when it isn't
 * open. Several loaders store a line's stid as row data, the key by which an edit finds the stored
 * line again.
 */
#include "sheet/lowerpane/detail.h"

#include "calc/feeprogram/feeprogram.h"
#include "calc/feeprogram/feeprogramgrid.h"
#include "calc/rates/feerates.h"
#include "library/bills/billrules.h"
#include "library/quotalibrary.h"
#include "library/quotas/quotatables.h"
#include "sheet/editing/feelines.h"
#include "store/numbers/values.h"
#include "base/wincolor.h"
#include "grid/gridmodel.h"
#include "store/database.h"

#include <QStringList>

#include <algorithm>

namespace ostrel::sheet {

namespace {

const QColor kEditable = winColor(0xC8FFFF);
const QColor kNoQuotaPrice = winColor(0xFFF8F0);
const QColor kCycleBack = winColor(0xC8C8FF);  // fee lines caught in a cycle of references
const QColor kCycleFore = winColor(0x0000C0);
const QString kCrLf = QStringLiteral("\r\n");

bool hasLibrary(const DocSlot& doc) { return doc.dedb.isOpen(); }

QString debhOf(const DocSlot& doc, qint64 id) {
  return doc.gcdb.scalar(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {id}).toString();
}

std::optional<library::Quota> quotaOf(const DocSlot& doc, const QString& deh) {
  if (!hasLibrary(doc) || deh.isEmpty()) return std::nullopt;
  library::QuotaLibrary lib(doc.dedb);
  if (lib.realTable(doc.detable).isEmpty()) return std::nullopt;
  return library::QuotaTable(lib, doc.detable).find(deh);
}

std::optional<library::BillItem> billItemOf(const DocSlot& doc, const QString& bh) {
  if (!hasLibrary(doc) || bh.isEmpty()) return std::nullopt;
  return library::BillRules(library::QuotaLibrary(doc.dedb)).item(bh);
}

std::optional<library::QuotaNote> notesOf(const DocSlot& doc, const QString& deh) {
  if (!hasLibrary(doc) || deh.isEmpty()) return std::nullopt;
  library::QuotaLibrary lib(doc.dedb);
  if (lib.realTable(QStringLiteral("dePAG")).isEmpty()) return std::nullopt;
  return library::QuotaNoteTable(lib).find(deh);
}

// The chapter note of a bill item: the rule text of its chapter in the bill rules, or of the
// nearest enclosing chapter that has one (chapter codes grow by two characters a level).
QString billChapterRule(const DocSlot& doc, const QString& bh) {
  const auto item = billItemOf(doc, bh);
  if (!item) return {};
  const std::vector<library::BillChapter> chapters = library::BillRules(library::QuotaLibrary(doc.dedb)).chapters();
  // Shortens the chapter code until a rule is found: 010203 is tried first, then 0102, then 01,
  // and the emptied code ends the loop. A chapter whose rule is only blanks is passed over.
  for (QString id = item->zjid; !id.isEmpty(); id.chop(2)) {
    for (const library::BillChapter& c : chapters) {
      if (c.ID == id && !c.RULE.trimmed().isEmpty()) return c.RULE;
    }
  }
  return {};
}

// Leaves just the heading rows, so that addRow appends data after them. Only row 0 gets captions;
// a grid with a second heading row fills that one itself.
void setHeader(GridModel& grid, const QStringList& captions, int fixedRows, int fixedCols) {
  grid.clear();
  grid.setCols(int(captions.size()));
  grid.setFixedRows(fixedRows);
  grid.setFixedCols(fixedCols);
  grid.setRows(fixedRows);
  for (int c = 0; c < captions.size(); ++c) grid.setText(0, c, captions.at(c));
}

}  // namespace

// Visibility has three states: true, false, and no value where this function takes no decision.
// The switches in fxym can hide a tab but can't show one that the kind of row rules out; the
// library tab ignores them.
std::array<LowerTabState, kLowerTabCount> lowerTabs(const QString& kind, std::optional<int> zblx, const QList<bool>& fxym) {
  std::array<LowerTabState, kLowerTabCount> tabs;
  // A tab beyond the end of fxym counts as switched on here, while the characteristics and
  // adjustment tabs further down take a missing switch as off.
  const auto shown = [&](int tab, std::optional<bool> rule) -> std::optional<bool> {
    const bool chosen = fxym.value(tab, true);
    if (!chosen) return false;
    return rule;
  };
  for (auto& t : tabs) t.visible = false;
  tabs[kLibraryTab].visible = true;
  if (kind == QStringLiteral("类别") || kind.isEmpty()) return tabs;

  const bool subItem = kind == QStringLiteral("子目") || kind == QStringLiteral("估价");
  const bool bill = kind == QStringLiteral("清单");
  const bool chapter = kind == QStringLiteral("分部") || kind == QStringLiteral("分项") || kind == QStringLiteral("费用");
  // A missing mode becomes -1, which matches none of the tests below, so a bill row then loses no
  // tab on account of its mode.
  const int mode = zblx.value_or(-1);

  // The notes tab, hidden while the heading was current, comes back with any data row.
  tabs[kNotesTab].visible = shown(kNotesTab, true);
  tabs[kFeeProgramTab] = {shown(kFeeProgramTab, true), QStringLiteral("工程取费及费用设置")};
  const bool adjustable = !(bill && mode == 1);
  tabs[kPriceAdjustmentTab].visible = shown(kPriceAdjustmentTab, adjustable);
  tabs[kReviewTab].visible = shown(kReviewTab, adjustable);
  tabs[kCharacteristicsTab].visible = bill && fxym.value(kCharacteristicsTab, false);
  tabs[kAdjustmentTab].visible = subItem && fxym.value(kAdjustmentTab, false);
  if (subItem) {
    tabs[kNotesTab].caption = QStringLiteral("子目说明");
    tabs[kContentTab] = {shown(kContentTab, true), QStringLiteral("子目工料机")};
    tabs[kQuantityTab] = {shown(kQuantityTab, true), QStringLiteral("子目工程量")};
  } else if (bill) {
    tabs[kNotesTab].caption = QStringLiteral("清单说明");
    tabs[kContentTab] = {shown(kContentTab, mode != 1), QStringLiteral("清单工料机")};
    tabs[kQuantityTab] = {shown(kQuantityTab, mode != 2), QStringLiteral("清单工程量")};
  } else if (chapter) {
    tabs[kNotesTab].caption = QStringLiteral("章节说明");
    tabs[kContentTab].visible = false;
  } else {
    // For a kind not listed above, the content tab is hidden when switched off and otherwise left
    // undecided.
    tabs[kContentTab].visible = shown(kContentTab, std::nullopt);
  }
  return tabs;
}

void setupContentGrid(GridModel& grid) {
  setHeader(grid,
            {QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("定额价"),
             QStringLiteral("市场价"), QStringLiteral("调整系数"), QStringLiteral("消耗量"), QStringLiteral("备注")},
            1, 0);
  for (int c = 4; c <= 7; ++c) grid.setColAlign(c, GridAlign::Right);
}

// Mode 1 lists resources summed over everything below a bill item, and mainOnly has no effect
// there. Other modes list the row's own lines, cut down to categories 5 and 6 when mainOnly is
// set.
void loadrcj(DocSlot& doc, GridModel& grid, qint64 id, int mode, bool mainOnly) {
  setupContentGrid(grid);
  std::vector<store::Row> rows;
  // UNION drops ids already found, so the walk down sybh ends even if rows refer to each other in
  // a circle. The item's own lines are excluded. The rest are grouped by code and summed as gcl
  // times shl times xs: a row with gcl 10, shl 2 and xs 1.5 adds 30. Texts and prices from cjb win
  // over those of the lines.
  if (mode == 1) {
    // The content rows below the bill item, each line weighted by its row's quantity.
    rows = doc.gcdb.query(QStringLiteral(
        "WITH RECURSIVE t(id) AS (SELECT id FROM tjb WHERE id = ? UNION SELECT tjb.id FROM tjb JOIN t ON tjb.sybh = t.id) "
        "SELECT s.cjid, coalesce(cjb.mc, s.mc), coalesce(cjb.xhgg, s.xhgg), coalesce(cjb.dw, s.dw), coalesce(cjb.dedj, s.dedj), "
        "       coalesce(cjb.scdj, s.scdj), coalesce(cjb.xs, 1), s.shl, cjb.note FROM "
        "(SELECT hlb.cjid AS cjid, max(hlb.mc) AS mc, max(hlb.xhgg) AS xhgg, max(hlb.dw) AS dw, max(hlb.dedj) AS dedj, "
        "        max(hlb.scdj) AS scdj, sum(tjb.gcl * hlb.shl * hlb.xs) AS shl FROM hlb JOIN tjb ON tjb.id = hlb.id "
        "  WHERE hlb.id IN (SELECT id FROM t) AND hlb.id <> ? GROUP BY hlb.cjid) s "
        "LEFT JOIN cjb ON cjb.cjid = s.cjid ORDER BY s.cjid"),
        {id, id});
  } else if (mainOnly) {
    rows = doc.gcdb.query(QStringLiteral("SELECT cjid, mc, xhgg, dw, dedj, scdj, xs, shl, note, stid FROM hlb "
                                         "WHERE id = ? AND cjlb IN (5, 6) ORDER BY cjlb, cjid"),
                          {id});
  } else {
    rows = doc.gcdb.query(QStringLiteral("SELECT cjid, mc, xhgg, dw, dedj, scdj, xs, shl, note, stid FROM hlb "
                                         "WHERE id = ? ORDER BY cjlb, cjid"),
                          {id});
  }
  GridModel::Batch batch(grid);
  for (const store::Row& r : rows) {
    if (mode == 1 && r[0].toString().compare(QLatin1String("glf"), Qt::CaseInsensitive) == 0) continue;
    QStringList texts;
    // The queries yield the nine displayed columns in the same order. A row's own lines have stid
    // as a tenth, so only they get a key; summed lines stay without one.
    for (int c = 0; c < 9; ++c) {
      const QVariant v = r[c];
      texts << (v.typeId() == QMetaType::Double ? numberText(v.toDouble()) : v.toString());
    }
    const int row = grid.addRow(texts);
    if (r.size() > 9) grid.setRowData(row, r[9]);  // the line's key, for editing
    // Bold marks a market price that differs from the quota price, and the row tint marks a quota
    // price of zero. The editable tint is laid after the loop, so it wins in column 5 even on such
    // rows.
    if (val(r[4]) != val(r[5])) grid.setCellBold(row, 5, true);
    if (val(r[4]) == 0) grid.setBackColor({row, 0, row, 8}, kNoQuotaPrice);
  }
  if (grid.rows() > 1) grid.setBackColor({1, 5, grid.rows() - 1, 5}, kEditable);
}

// Picks the text by noteKind: 0 for the row's own quota or bill item, 1 for its chapter, 3 for the
// errata, anything else empty. A lookup that finds nothing gives an empty string rather than a
// bare heading.
QString loadsm(DocSlot& doc, qint64 id, const QString& kind, int noteKind) {
  const QString debh = debhOf(doc, id);
  if (debh.isEmpty()) return {};
  switch (noteKind) {
    case 0:
      if (kind == QStringLiteral("子目")) {
        const auto quota = quotaOf(doc, debh);
        if (!quota) return {};
        const auto notes = notesOf(doc, quota->nrid);
        if (!notes) return {};
        return QStringLiteral("[工作内容]：") + kCrLf + kCrLf + notes->nr + kCrLf + kCrLf + QStringLiteral("[附注说明]：") + kCrLf +
               kCrLf + notes->fz;
      } else {
        const auto item = billItemOf(doc, debh);
        if (!item) return {};
        return QStringLiteral("[计算规则]：") + kCrLf + kCrLf + item->RULE;
      }
    case 1: {
      const auto quota = quotaOf(doc, debh);
      // A code not found as a quota is tried as a bill code, whose chapter rule is reached by a
      // different route.
      if (!quota) return billChapterRule(doc, debh);
      if (quota->zj.isEmpty()) return {};
      library::QuotaLibrary lib(doc.dedb);
      const QString fbmc = lib.realTable(QStringLiteral("fbmc"));
      if (fbmc.isEmpty()) return {};
      // A quota leads to its chapter in two steps: zj is matched to fbid, and the syid found there
      // names the chapter. A table name can't be a bound value, so it is quoted as an identifier.
      const auto syid = lib.db().queryOne(
          QStringLiteral("SELECT syid FROM %1 WHERE fbid = ? COLLATE NOCASE").arg(store::quoteIdentifier(fbmc)), {quota->zj});
      if (!syid || (*syid)[0].toString().isEmpty()) return {};
      const auto chapter = library::ChapterTable(lib).bySyid((*syid)[0].toString());
      return chapter ? chapter->note : QString();
    }
    case 3: {
      const auto notes = notesOf(doc, debh);
      if (!notes) return {};
      return QStringLiteral("[勘误记录]：") + kCrLf + notes->kw;
    }
    default:
      return {};
  }
}

void setupCharacteristicsGrid(GridModel& grid) {
  setHeader(grid, {QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("特征值"), QStringLiteral("显示特征内容"),
                   QStringLiteral("是否输出")},
            1, 0);
  grid.setColType(4, GridType::Boolean);
}

// Stored characteristics win; without any, the library's names and units for the bill item are
// offered. Those lines get no row data because they aren't stored yet, and the answer false tells
// the caller so.
bool loadtz(DocSlot& doc, GridModel& grid, qint64 id) {
  setupCharacteristicsGrid(grid);
  const auto own = doc.gcdb.query(QStringLiteral("SELECT mc, dw, tz, xs, sc, stid FROM tznr WHERE id = ? ORDER BY stid"), {id});
  if (!own.empty()) {
    for (const store::Row& r : own) {
      const int row = grid.addRow({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                                   val(r[4]) != 0 ? QStringLiteral("-1") : QStringLiteral("0")});
      grid.setRowData(row, r[5]);
    }
  } else if (const auto item = billItemOf(doc, debhOf(doc, id))) {
    library::BillRules rules{library::QuotaLibrary(doc.dedb)};
    for (const library::Characteristic& c : rules.characteristics(item->xmid)) grid.addRow({c.mc, c.dw});
  }
  if (grid.rows() > 1) grid.setBackColor({1, 1, grid.rows() - 1, 2}, kEditable);
  return !own.empty();
}

// Text stored with the row comes back with the flag true. Otherwise the text is built from the
// library, one entry a line, numbered from 1 and each closed by CRLF.
WorkContent workContent(DocSlot& doc, qint64 id) {
  const auto r = doc.gcdb.queryOne(QStringLiteral("SELECT nr, debh FROM tjb WHERE id = ?"), {id});
  if (!r) return {};
  if (!(*r)[0].toString().isEmpty()) return {(*r)[0].toString(), true};
  WorkContent out;
  if (const auto item = billItemOf(doc, (*r)[1].toString())) {
    library::BillRules rules{library::QuotaLibrary(doc.dedb)};
    int k = 0;
    for (const library::WorkContent& w : rules.workContents(item->xmid))
      out.text += QString::number(++k) + QLatin1Char('.') + w.mc + kCrLf;
  }
  return out;
}

void setupFeeProgramGrid(GridModel& grid) {
  setHeader(grid,
            {QStringLiteral("序号"), QStringLiteral("代号"), QStringLiteral("费用名称"), QStringLiteral("计算基础"),
             QStringLiteral("费率(%)"), QStringLiteral("金额(元)"), QStringLiteral("费率代号"), QStringLiteral("顺序"),
             QStringLiteral("计算表达式"), QStringLiteral("分析表"), QStringLiteral("分析表"), QStringLiteral("分析表"),
             QStringLiteral("表达式"), QStringLiteral("行")},
            2, 1);
  // The second heading row repeats the first except under 分析表, which it splits into I, II and III.
  // With merging on, equal neighbours can join: those three cells across, the other captions down
  // over both rows.
  const QStringList lower{QStringLiteral("序号"), QStringLiteral("代号"), QStringLiteral("费用名称"), QStringLiteral("计算基础"),
                          QStringLiteral("费率(%)"), QStringLiteral("金额(元)"), QStringLiteral("费率代号"), QStringLiteral("顺序"),
                          QStringLiteral("计算表达式"), QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                          QStringLiteral("表达式"), QStringLiteral("行")};
  for (int c = 0; c < lower.size(); ++c) grid.setText(1, c, lower.at(c));
  grid.setMergeRow(0, true);
  grid.setMergeRow(1, true);
  for (int c = 0; c < grid.cols(); ++c) grid.setColMerge(c, true);
  grid.setColHidden(13, true);
}

// The lines belong to the fee file and not to the row, but the rates of rate lines and the amounts
// are worked out for row id. If that row is missing, the amounts stored with the lines remain.
void loadFeeProgram(DocSlot& doc, GridModel& grid, int sheet, qint64 id) {
  setupFeeProgramGrid(grid);
  const QString file = feeFile(doc.dqsy, sheet);
  const auto lines = doc.gcdb.query(
      QStringLiteral("SELECT dh, mc, gs, fl, je, mc1, dh1, note, sc, st, st1, gs1, \"row\" FROM zjb WHERE fy = ? ORDER BY \"row\""),
      {file});
  const std::vector<int> cycles = calc::feeProgramCycles(doc.gcdb, file);
  const auto results = doc.gcdb.queryOne(QStringLiteral("SELECT * FROM tjb WHERE id = ?"), {id});
  const int feeClass = calc::feeClassOf(results ? results->value(QStringLiteral("fy")).toString() : QString());
  GridModel::Batch batch(grid);
  std::vector<int> rateLines;  // grid rows whose rate comes from the rate table
  for (const store::Row& r : lines) {
    const int n = int(val(r[12]));
    QStringList texts{QString::number(n)};
    for (int c = 0; c < 13; ++c) texts << (r[c].typeId() == QMetaType::Double ? numberText(r[c].toDouble()) : r[c].toString());
    // A rate line ("col%", "col%-n") shows the rate it applies to the current row, set on 设置费率.
    const bool rateLine = texts[calc::kFpRateCode].contains(QLatin1Char('%'));
    if (rateLine) texts[calc::kFpRate] = calc::programLineRate(doc.gcdb, doc.dqsy, texts[calc::kFpRateCode], n, feeClass);
    const int row = grid.addRow(texts);
    if (rateLine) rateLines.push_back(row);
    if (results && n >= 1) {
      const QVariant f = results->value(QStringLiteral("f%1").arg(n));
      if (f.isValid()) grid.setText(row, 5, numberText(val(f)));
    }
  }
  // The order of colouring matters. The editable tint covers columns 3 to 6, rate lines then lose
  // it on the rate cell because that rate is looked up, and the cycle colours go on last so that
  // nothing covers them.
  if (grid.rows() > 2) grid.setBackColor({2, 3, grid.rows() - 1, 6}, kEditable);
  for (const int row : rateLines) grid.setBackColor({row, calc::kFpRate, row, calc::kFpRate}, QColor());
  for (int row = 2; row < grid.rows(); ++row) {
    // The line number in column 0 is compared with the cycle list, not the grid row, which is
    // shifted by the two heading rows.
    const int n = int(val(grid.text(row, 0)));
    if (std::find(cycles.begin(), cycles.end(), n) == cycles.end()) continue;
    grid.setBackColor({row, 1, row, grid.cols() - 1}, kCycleBack);
    grid.setForeColor({row, 0, row, grid.cols() - 1}, kCycleFore);
  }
}

void setupQuantityGrid(GridModel& grid) {
  setHeader(grid,
            {QStringLiteral("部位与图号"), QStringLiteral("计算公式"), QStringLiteral("工程量"), QStringLiteral("说明"),
             QStringLiteral("sy"), QStringLiteral("row"), QStringLiteral("id")},
            1, 0);
  for (int c = 4; c <= 6; ++c) grid.setColHidden(c, true);
  grid.setColAlign(2, GridAlign::Right);
}

// The fields sy, row and id travel in hidden columns, and stid is the row key. Lines with equal
// row numbers fall back to stid order, which keeps the listing stable.
void loadQuantityLines(DocSlot& doc, GridModel& grid, qint64 id) {
  setupQuantityGrid(grid);
  for (const store::Row& r : doc.gcdb.query(
           QStringLiteral("SELECT th, gs, gcl, note, sy, \"row\", id, stid FROM gcl WHERE id = ? ORDER BY \"row\", stid"), {id})) {
    const int row = grid.addRow({r[0].toString(), r[1].toString(), numberText(val(r[2])), r[3].toString(), r[4].toString(),
                                 numberText(val(r[5])), numberText(val(r[6]))});
    grid.setRowData(row, r[7]);
  }
}

void setupPriceAdjustmentGrid(GridModel& grid) {
  setHeader(grid,
            {QStringLiteral("调整内容"), QStringLiteral("调整前报价"), QStringLiteral("调整后报价"), QStringLiteral("调整系数"),
             QStringLiteral("还原报价(元)")},
            1, 2);
  for (const char* caption : {"1.  合计", "1.1  人工费", "1.2  材料费", "1.3  机械费"}) grid.addRow({QString::fromUtf8(caption)});
}

// Only the figures before adjustment are filled in: hj as it stands, and labour, material and
// machine each multiplied by gcl. The four values land in rows 1 to 4, so the query must keep the
// order of the captions.
void loadPriceAdjustment(DocSlot& doc, GridModel& grid, qint64 id) {
  setupPriceAdjustmentGrid(grid);
  const auto r = doc.gcdb.queryOne(
      QStringLiteral("SELECT hj, scrgf * gcl, scclf * gcl, scjxf * gcl, gcl1 FROM tjb WHERE id = ?"), {id});
  if (!r) return;
  for (int i = 0; i < 4; ++i) grid.setText(i + 1, 1, numberText(val((*r)[i])));
  // A gcl1 that is null or 1 leaves the cell blank, so a figure here means it differs from 1.
  if (!(*r)[4].isNull() && val((*r)[4]) != 1) grid.setText(1, 4, numberText(val((*r)[4])));
}

void setupAdjustmentGrid(GridModel& grid) {
  setHeader(grid,
            {QStringLiteral("费用类别"), QStringLiteral("增加费名称"), QStringLiteral("调整范围"), QStringLiteral("计算基础"),
             QStringLiteral("系数%"), QStringLiteral("人工费占%"), QStringLiteral("材料费占%"), QStringLiteral("机械费占%"),
             QStringLiteral("管理费占%"), QStringLiteral("人工费"), QStringLiteral("材料费"), QStringLiteral("机械费"),
             QStringLiteral("管理费")},
            1, 0);
}

void loadAdjustmentItems(DocSlot& doc, GridModel& grid, qint64 id) {
  setupAdjustmentGrid(grid);
  for (const store::Row& r : doc.gcdb.query(
           QStringLiteral("SELECT lb, mc, tz, js, xs, rgxs, clxs, jxxs, glxs, hj, stid FROM gcf WHERE id = ? ORDER BY stid"), {id})) {
    QStringList texts{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()};
    for (int c = 4; c <= 8; ++c) texts << numberText(val(r[c]));
    // Rate and share are both percentages, hence the division by 10000: hj 1000, rate 5 and labour
    // share 40 give 1000 * 5 * 40 / 10000 = 20. Amounts are worked out at display from the stored
    // hj, so they follow it without being stored themselves.
    for (int c = 5; c <= 8; ++c) texts << formatNumber(val(r[9]) * val(r[4]) * val(r[c]) / 10000.0, doc.xsfmt);
    grid.setRowData(grid.addRow(texts), r[10]);
  }
}

}  // namespace ostrel::sheet
