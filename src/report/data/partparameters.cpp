/*
 * Fills the report parameters of the current part, the header and column values a template prints
 * apart from its detail records. initializePart chooses by the report's title: a few forms get
 * tables of their own, and the item of the part goes through itemFigures. Sub-items are laid out
 * in numbered slots, four to a part, by subItemSlots, and sectionColumns reads that map back with
 * the same arithmetic. The part number, the chosen supplementary code and the fee columns come
 * from the document's report state, so bbpart must be set before the call.
 */
#include "report/data/partparameters.h"

#include "report/data/recordfetch.h"
#include "report/forms/partreads.h"
#include "report/reportstate.h"
#include "store/numbers/values.h"


namespace ostrel::report {

namespace {

// An SQL list with its brackets, pasted into the query text. itemFigures tests the same two kinds
// one by one, so a new kind has to be added in both places.
const QString kSubItems = QStringLiteral("('子目', '估价')");

Parameter& text(Report& r, const QString& name, const QString& value) {
  Parameter& p = r.addParameter(name);
  p.setText(value);
  return p;
}

// A parameter that already exists keeps its own type and only takes the value; Float applies just
// to one created here.
void number(Report& r, const QString& name, double value) {
  Parameter* kept = r.parameter(name);
  Parameter& p = kept ? *kept : r.addParameter(name, ParameterType::Float);
  p.setNumber(value);
}

QString rounded(double v) { return numberText(roundHalfEven(v, 0)); }

// 机械台班单价计算表: the unit's prices of the machine crew, fuels, water and the fixed cost.
void machinePrices(Report& r, const store::Database& db, int sy) {
  // All nine names are added before the query, so a template finds the parameter even when the
  // unit has no such resource row.
  static const QStringList names{QStringLiteral("机械工"), QStringLiteral("重油"), QStringLiteral("汽油"),
                                 QStringLiteral("柴油"),   QStringLiteral("煤"),   QStringLiteral("电"),
                                 QStringLiteral("水"),     QStringLiteral("木柴"), QStringLiteral("机械不变费")};
  for (const QString& name : names) r.addParameter(name);
  const auto rows = db.query(QStringLiteral("SELECT mc, dw, scdj FROM rcj WHERE lb = ? AND mc IN ('机械工', '重油', '汽油', '柴油', '煤', "
                                            "'电', '水', '木柴', '机械不变费')"),
                             {sy});
  for (const store::Row& row : rows) {
    const QString dw = row[1].toString();
    const double price = val(row[2]);
    // A unit that already holds 元 leaves the bare number; otherwise the unit is appended to two
    // decimals, so 7.5 with unit kg reads "7.50元/kg".
    r.addParameter(row[0].toString())
        .setText(dw.contains(QStringLiteral("元")) ? numberText(price) : formatNumber(price, QStringLiteral("0.00")) + QStringLiteral("元/") + dw);
  }
}

// The library chapter title of a quota (the text after the first "." of its table title).
QString chapterTitle(const DocSlot& doc, const QString& debh) {
  if (debh.isEmpty() || !doc.dedb.isOpen()) return {};
  // Errors end here with an empty title. Passed on, they would reach the catch in initializePart
  // and the remaining columns of the part would be left unfilled.
  try {
    const auto chapter = doc.dedb.queryOne(QStringLiteral("SELECT sybh FROM %1 WHERE deh = ?").arg(store::quoteIdentifier(doc.detable)), {debh});
    if (!chapter) return {};
    const auto title = doc.dedb.queryOne(QStringLiteral("SELECT btm FROM desyb WHERE syid = ?"), {(*chapter)[0]});
    if (!title) return {};
    const QString btm = (*title)[0].toString();
    const int dot = btm.indexOf(QLatin1Char('.'));
    // Only the first dot cuts: "1.2.A" gives "2.A", and a title without a dot is used whole.
    return dot < 0 ? btm : btm.mid(dot + 1);
  } catch (const store::StoreError&) {
    return {};
  }
}

// 分部分项预算表: the four sub-item columns of the part and the figures of its section item.
void sectionColumns(ReportSession& session, const QHash<int, qint64>& slotIds) {
  DocSlot& doc = session.doc();
  Report& r = session.report();
  const store::Database& db = doc.gcdb;
  const int part = reportState(doc).bbpart;
  for (const char* name : {"分项索引", "分项编号", "分项工程", "分项单位", "分项数量", "分项人工费", "分项材料费", "分项机械费",
                           "分项直接工程费", "分项定额直接工程费", "分项单价", "分项合价"}) {
    r.addParameter(QString::fromUtf8(name));
  }
  for (int i = 1; i <= 4; ++i) {
    const QString n = QString::number(i);
    // Slots count from 1 through all parts: column 3 of part 2 is slot 3 + 4 = 7.
    const auto found = slotIds.constFind(i + 4 * (part - 1));
    std::optional<store::Row> sub;
    if (found != slotIds.constEnd()) {
      sub = db.queryOne(QStringLiteral("SELECT mc, dw, gcl, deh, sybh, xhgg, debh FROM tjb WHERE id = ? AND sy = ?"), {*found, doc.dqsy});
    }
    // An empty slot is written out as blanks. In the fourth column the unit cell reads 合计 instead,
    // which makes that column the total; subItemSlots keeps a fourth slot free for it in the last
    // part of each item.
    if (!sub) {
      for (const char* name : {"细目", "数量", "表号", "项目"}) text(r, QString::fromUtf8(name) + n, QString());
      text(r, QStringLiteral("单位") + n, i == 4 ? QStringLiteral("合计") : QString());
      continue;
    }
    text(r, QStringLiteral("细目") + n, (*sub)[0].toString());
    text(r, QStringLiteral("单位") + n, (*sub)[1].toString());
    text(r, QStringLiteral("数量") + n, numberText(val((*sub)[2])));
    text(r, QStringLiteral("表号") + n, (*sub)[3].toString());
    const auto item = db.queryOne(QStringLiteral("SELECT id, deh, mc, dw, gcl, scrgf, scclf, scjxf, qtzjf, scjf, rgf, clf, jxf, dj, hj FROM tjb "
                                                 "WHERE id = ? AND sy = ?"),
                                  {(*sub)[4], doc.dqsy});
    if (!item) continue;
    const store::Row& it = *item;
    // The section item is taken from the first column alone, because every item starts on a new
    // part and the four columns therefore share it.
    if (i == 1) {
      const double gcl = val(it[4]);
      text(r, QStringLiteral("分项索引"), it[0].toString());
      text(r, QStringLiteral("分项编号"), it[1].toString());
      text(r, QStringLiteral("分项工程"), it[2].toString());
      text(r, QStringLiteral("分项单位"), it[3].toString());
      text(r, QStringLiteral("分项数量"), numberText(gcl));
      text(r, QStringLiteral("分项人工费"), rounded(gcl * val(it[5])));
      text(r, QStringLiteral("分项材料费"), rounded(gcl * val(it[6])));
      text(r, QStringLiteral("分项机械费"), rounded(gcl * val(it[7])));
      // qtzjf and scjf are added once and not multiplied by the quantity: quantity 10 with costs
      // 1, 2, 3 and extras 4, 5 gives 10 * 6 + 9 = 69. Rounding comes after the sum, so the figure
      // can differ from the sum of the rounded columns.
      text(r, QStringLiteral("分项直接工程费"), rounded(gcl * (val(it[5]) + val(it[6]) + val(it[7])) + val(it[8]) + val(it[9])));
      text(r, QStringLiteral("分项定额直接工程费"), rounded(gcl * (val(it[10]) + val(it[11]) + val(it[12])) + val(it[8]) + val(it[9])));
      text(r, QStringLiteral("分项单价"), numberText(val(it[13])));
      text(r, QStringLiteral("分项合价"), numberText(val(it[14])));
    }
    QString heading = (*sub)[5].toString();
    // The sub-item's own xhgg comes first; the library is searched only when it is empty.
    if (heading.isEmpty()) heading = chapterTitle(doc, (*sub)[6].toString());
    text(r, QStringLiteral("项目") + n, heading);
  }
}

// The figures of the item of the part, with one amount per fee line.
void itemFigures(ReportSession& session, qint64 item, int sy) {
  DocSlot& doc = session.doc();
  Report& r = session.report();
  const store::Database& db = doc.gcdb;
  const StepTransaction reading(db);
  QString columns = QStringLiteral("deh, mc, dw, gcl, dj, hj, rgf, clf, jxf, zcf, sbf, glf, lr, rgf + clf + jxf, nr, note, xmtz");
  QStringList fees;
  PartReads* reads = session.partReads();
  const QStringList tjbColumns = reads ? QStringList() : db.columns(QStringLiteral("tjb"));
  // Fee names become part of the SELECT text, so a name that is not a column of tjb is dropped;
  // one unknown column would make the whole query fail.
  for (const QString& f : reportState(doc).bbfyl.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString name = f.trimmed();
    if (reads ? reads->hasColumn(QStringLiteral("tjb"), name) : tjbColumns.contains(name, Qt::CaseInsensitive)) fees << name;
  }
  if (!fees.isEmpty()) columns += QStringLiteral(", ") + fees.join(QStringLiteral(", "));
  const auto row = db.queryOne(QStringLiteral("SELECT %1 FROM tjb WHERE id = ? AND sy = ?").arg(columns), {item, sy});
  // Without a row nothing below is set, neither the page numbers nor bbje.
  if (!row) return;
  const store::Row& v = *row;
  text(r, QStringLiteral("清单编码"), v[0].toString());
  text(r, QStringLiteral("清单名称"), v[1].toString());
  text(r, QStringLiteral("清单单位"), v[2].toString());
  const char* numbers[] = {"清单工程量", "清单单价", "清单合价", "清单人工费", "清单材料费", "清单机械费",
                           "清单主材费", "清单设备费", "清单管理费", "清单利润",   "清单工料机"};
  // The eleven names match result columns 3 to 13 in order; column 13 is the sum computed in the
  // SELECT. Changing the fixed column list shifts these indexes and the fee offset 17 below.
  for (int k = 0; k < 11; ++k) number(r, QString::fromUtf8(numbers[k]), val(v[3 + k]));
  text(r, QStringLiteral("清单工作内容"), v[14].toString());
  text(r, QStringLiteral("清单备注"), v[15].toString());
  text(r, QStringLiteral("清单项目特征"), v[16].toString());
  for (int k = 0; k < fees.size() && k < reportState(doc).bbfymc.size(); ++k) {
    number(r, reportState(doc).bbfymc[k], val(formatNumber(val(v[17 + k]), QStringLiteral("0.00"))));
  }
  number(r, QStringLiteral("页数"), reportState(doc).bbpart);
  number(r, QStringLiteral("总页数"), reportState(doc).bbys);
  // bbje receives the item's quantity (gcl).
  reportState(doc).bbje = val(v[3]);
  QStringList quotas;
  // The item's own sub-items are few: found through sybh, not by walking the unit's sheet.
  const std::vector<store::Row> own = reads ? std::vector<store::Row>() : readItemChildren(db, item, sy);
  // Codes are listed in the order of the children, with repeats kept and empty codes left out.
  for (const store::Row& q : reads ? reads->children(item, sy) : own) {
    const QString kind = q[childcolumn::Kind].toString();
    if (kind != QStringLiteral("子目") && kind != QStringLiteral("估价")) continue;
    if (!q[childcolumn::Code].toString().isEmpty()) quotas << q[childcolumn::Code].toString();
  }
  text(r, QStringLiteral("清单定额号"), quotas.join(QLatin1Char(',')));
}

}  // namespace

bool isPagedAnalysis(const QString& title) {
  // Tested first, since a title with 补充子目 may also contain 单价分析表 and must still answer false.
  if (title.contains(QStringLiteral("补充子目"))) return false;
  return title.contains(QStringLiteral("合价分析表")) ||
         (title.contains(QStringLiteral("单价分析表")) && !title.contains(QStringLiteral("[分类显示]")));
}

// Maps slot numbers to tjb ids. The sub-items of an item take consecutive slots in syid order, and
// the next item begins at the first slot of a later part.
QHash<int, qint64> subItemSlots(const store::Database& db, int dqsy) {
  QHash<int, qint64> slotIds;
  int next = 1;
  for (const store::Row& item : analysedItems(db, dqsy)) {
    // In SQLite the unary plus keeps the sy term from being served by an index, which leaves the
    // lookup to sybh.
    const auto subs = db.query(QStringLiteral("SELECT id FROM tjb WHERE sybh = ? AND +sy = ? AND lb IN %1 ORDER BY syid").arg(kSubItems),
                               {item[0], dqsy});
    int slot = next;
    for (const store::Row& sub : subs) slotIds.insert(slot++, sub[0].toLongLong());
    const int last = slot - 1;
    // Leaves at least one slot free after the last sub-item: from slot 1, three sub-items give
    // next = 5, while four give 9, so a full part is followed by an empty one. An item without
    // sub-items still uses up a part.
    next = ((last + 1 + 3) / 4) * 4 + 1;
  }
  return slotIds;
}

// Reads every unit project of the file. The code stands before the first backslash, where
// initializePart cuts the chosen entry.
QStringList supplementaryEntries(const store::Database& db) {
  QStringList entries;
  for (const store::Row& row : db.query(QStringLiteral("SELECT deh, mc FROM tjb WHERE deh LIKE '%补%' ORDER BY id"))) {
    entries << row[0].toString() + QLatin1Char('\\') + row[1].toString();
  }
  return entries;
}

// Works on the part in bbpart and returns early for supplementary reports, which follow the chosen
// code instead of the part number.
void initializePart(ReportSession& session, const FeedHooks& hooks) {
  DocSlot& doc = session.doc();
  Report& r = session.report();
  const QString title = r.title();
  const store::Database& db = doc.gcdb;
  reportState(doc).bbbz = 0;
  try {
    if (title.contains(QStringLiteral("补充子目"))) {
      // Chosen once when the report is shown; paging, printing and export keep the choice.
      if (!session.supplementaryAsked) {
        // Set before the question is asked, so a cancelled choice also counts and the user is not
        // asked again for the next part.
        session.supplementaryAsked = true;
        const QString entry = hooks.chooseSupplementarySubItem ? hooks.chooseSupplementarySubItem(supplementaryEntries(db)) : QString();
        reportState(doc).bcde = entry.section(QLatin1Char('\\'), 0, 0);
      }
      if (reportState(doc).bcde.isEmpty()) return;
      // bbbz is -1 only while a supplementary code is chosen; a cancelled choice leaves it 0 and
      // the figures unset.
      reportState(doc).bbbz = -1;
      // The chosen code may come from any unit project of the file.
      if (const auto row = db.queryOne(QStringLiteral("SELECT id, sy FROM tjb WHERE deh = ? ORDER BY sy = ? DESC, id"), {reportState(doc).bcde, doc.dqsy})) {
        itemFigures(session, (*row)[0].toLongLong(), (*row)[1].toInt());
      }
      return;
    }
    if (title == QStringLiteral("机械台班单价计算表")) machinePrices(r, db, doc.dqsy);
    if (title == QStringLiteral("自采材料料场价格计算表")) {
      Parameter& rate = r.addParameter(QStringLiteral("间接费率"));
      // The rate is filed under the unit number plus 900, as text: unit 3 reads fy "903".
      if (const auto fl = db.queryOne(QStringLiteral("SELECT fl FROM zjb WHERE fy = ? AND mc1 = 'jjf'"), {QString::number(doc.dqsy + 900)})) {
        rate.setText((*fl)[0].toString());
      }
    }
    if (title.contains(QStringLiteral("分部分项预算表"))) {
      const QHash<int, qint64> slotIds = subItemSlots(db, doc.dqsy);
      sectionColumns(session, slotIds);
      // The item of the part is found through its first slot, slot 5 for part 2; when that slot is
      // empty no item figures are set.
      if (const auto first = slotIds.constFind(1 + 4 * (reportState(doc).bbpart - 1)); first != slotIds.constEnd()) {
        if (const auto item = db.queryOne(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {*first})) itemFigures(session, (*item)[0].toLongLong(), doc.dqsy);
      }
    } else if (isPagedAnalysis(title)) {
      const QStringList& items = analysedItemKeys(doc, reportState(doc).bbpart);
      // Parts count from 1 and the key list from 0; a part outside the list sets nothing.
      if (reportState(doc).bbpart >= 1 && reportState(doc).bbpart <= items.size()) itemFigures(session, items[reportState(doc).bbpart - 1].toLongLong(), doc.dqsy);
    } else if (const auto item = analysedItem(db, doc.dqsy, reportState(doc).bbpart)) {
      // Every other form takes the figures of the item of its part too (the first item of the unit
      // for a form of one part), so that any template may print them.
      itemFigures(session, *item, doc.dqsy);
    }
  } catch (const store::StoreError&) {
    // A look-up that cannot run leaves the parameters as they were.
  }
}

}  // namespace ostrel::report
