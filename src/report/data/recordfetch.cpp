#include "report/data/recordfetch.h"

#include "document/projectoption.h"
#include "report/data/feeder.h"
#include "report/data/partparameters.h"
#include "report/data/scratchlists.h"
#include "report/forms/detailrows.h"
#include "report/forms/estimatebook.h"
#include "report/forms/partreads.h"
#include "report/reportstate.h"
#include "store/numbers/values.h"

#include <QRegularExpression>

namespace ostrel::report {

namespace {

const QString kSubItems = QStringLiteral("('子目', '估价')");

void setPartParameters(Report& report, int part, int count) {
  report.addParameter(QStringLiteral("页数"), ParameterType::Float).setNumber(part);
  report.addParameter(QStringLiteral("总页数"), ParameterType::Float).setNumber(count);
}

// Q with a condition put in before its "order" (or at its end when it has none).
QString beforeOrder(const QString& q, const QString& condition, bool appendWhenNone) {
  const int at = q.indexOf(QStringLiteral("order"));
  if (at < 0) return appendWhenNone ? q + condition : q;
  return q.left(at) + condition + q.mid(at - 1);
}

QString partKey(const DocSlot& doc, int part) { return reportState(doc).hzmc.value(part - 1); }

// The box of the report header that says why a form shows no figures.
const QString kNoticeBox = QStringLiteral("hzts");

// Puts the notice at the foot of the form's first report header (one notice per report).
void showNotice(Report& report, const QString& text) {
  QList<Section>& headers = report.tmpl().reportHeaders;
  if (headers.isEmpty()) headers.append(Section{});
  Section& header = headers.first();
  if (Box* shown = header.box(kNoticeBox)) {
    shown->text = text;
    return;
  }
  Box& box = header.addBox(BoxKind::StaticText, kNoticeBox);
  box.text = text;
  box.top = header.height;
  box.width = 18;
  box.height = 1.0;
  box.centerH = true;
  box.wordWrap = true;
  box.align = Align::MiddleCenter;
  ReportFont font = report.tmpl().font;
  font.size = 12;
  font.bold = true;
  box.font = font;
  header.height += box.height + 0.2;
}

// Takes the notice away again once the form can be complete.
void hideNotice(Report& report) {
  QList<Section>& headers = report.tmpl().reportHeaders;
  if (headers.isEmpty()) return;
  Section& header = headers.first();
  if (const Box* box = header.box(kNoticeBox)) {
    header.height -= box->height + 0.2;
    header.removeBox(kNoticeBox);
  }
}

}  // namespace

std::vector<store::Row> analysedItems(const store::Database& db, int dqsy) {
  return db.query(QStringLiteral("SELECT p.id, p.gcl FROM tjb p WHERE p.sy = ? AND p.bg = 1 AND p.lb IN ('分项', '清单') "
                                 "AND EXISTS (SELECT 1 FROM tjb c WHERE c.sybh = p.id AND c.lb IN %1) ORDER BY p.syid")
                      .arg(kSubItems),
                  {dqsy});
}

std::optional<qint64> analysedItem(const store::Database& db, int dqsy, int part) {
  if (part < 1) return std::nullopt;
  const auto item = db.queryOne(QStringLiteral("SELECT p.id FROM tjb p WHERE p.sy = ? AND p.bg = 1 AND p.lb IN ('分项', '清单') "
                                               "AND EXISTS (SELECT 1 FROM tjb c WHERE c.sybh = p.id AND c.lb IN %1) ORDER BY p.syid "
                                               "LIMIT 1 OFFSET ?")
                                    .arg(kSubItems),
                                {dqsy, part - 1});
  if (!item) return std::nullopt;
  return (*item)[0].toLongLong();
}

const QStringList& analysedItemKeys(DocSlot& doc, int part) {
  if (part == 1 || reportState(doc).hzmc.isEmpty()) {
    reportState(doc).hzmc.clear();
    for (const store::Row& item : analysedItems(doc.gcdb, doc.dqsy)) reportState(doc).hzmc << item[0].toString();
  }
  return reportState(doc).hzmc;
}

bool awaitsSummary(const store::Database& db, const QString& query, int sy) {
  static const QRegularExpression readsCjb(QStringLiteral("\\bcjb\\b"), QRegularExpression::CaseInsensitiveOption);
  if (!query.contains(readsCjb)) return false;
  return !db.queryOne(QStringLiteral("SELECT 1 FROM rcj WHERE lb = ? LIMIT 1"), {sy});
}

int lastSubItemSlot(const store::Database& db, int dqsy) {
  int next = 1;
  int last = 0;
  for (const store::Row& item : analysedItems(db, dqsy)) {
    const int n = db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sybh = ? AND lb IN %1").arg(kSubItems), {item[0]}).toInt();
    last = next + n - 1;
    next = ((last + 1 + 3) / 4) * 4 + 1;  // the part after the one holding the total column
  }
  return last;
}

void fetchRecords(ReportSession& session, Recordset& records, const FeedHooks& hooks) {
  DocSlot& doc = session.doc();
  Report& report = session.report();
  const store::Database& db = doc.gcdb;
  const QString title = report.title();
  const int part = reportState(doc).bbpart;
  const int sy = doc.dqsy;
  QString q = report.querySql();
  QVariantList params;  // values of the conditions the query is narrowed by
  int rcjbz = 0;
  std::optional<ReadLines> partLines;  // the lines of the part's sub-items, when read for rcjsl1
  ScratchTables scratch(db);
  // Everything up to the report's query reads and prepares in one transaction; the query runs on
  // its own, under the window's watch.
  std::optional<StepTransaction> preparing(std::in_place, db);

  // Each step runs on its own: a look-up that cannot run leaves what it would have set as it was,
  // and the later steps (the resource lists, rcjbz) still run on the query as far as it was rewritten.
  const auto step = [](auto&& run) {
    try {
      run();
    } catch (const store::StoreError&) {
    }
  };

  bool stop = false;
  step([&] {
    if (awaitsSummary(db, q, sy)) {
      reportState(doc).bbys = 0;
      showNotice(report, kAwaitsSummaryNotice);
      stop = true;
    }
  });
  if (stop) return;
  hideNotice(report);
  if (title.contains(QStringLiteral("补充子目")) && reportState(doc).bbbz != -1) return;  // no sub-item chosen

  reportState(doc).bbys = 0;
  if (title.contains(QStringLiteral("分部分项预算表"))) {
    rcjbz = 1;
    step([&] {
      reportState(doc).bbys = lastSubItemSlot(db, sy) / 4 + 1;
      setPartParameters(report, part, reportState(doc).bbys);
    });
  }

  if (title == QStringLiteral("工程量清单")) {
    step([&] {
      const auto chapters = db.query(QStringLiteral("SELECT mc, hj, zj FROM tjb WHERE sy = ? AND bg = 1 AND lb = '分部' AND zj IS NOT NULL "
                                                    "AND hj <> 0 AND gf = 0 ORDER BY syid"),
                                     {sy});
      if (chapters.empty()) return;
      reportState(doc).bbys = static_cast<int>(chapters.size());
      setPartParameters(report, part, reportState(doc).bbys);
      if (part == 1) {
        reportState(doc).hzmc.clear();
        for (const store::Row& c : chapters) reportState(doc).hzmc << c[2].toString();
      }
    });
    const QString key = partKey(doc, part);
    if (const QString narrowed = beforeOrder(q, QStringLiteral(" and zj=?"), false); narrowed != q) {
      q = narrowed;
      params << key;
    }
    step([&] {
      if (const auto chapter = db.queryOne(QStringLiteral("SELECT mc, hj, zj FROM tjb WHERE sy = ? AND zj = ? ORDER BY syid"), {sy, key})) {
        report.addParameter(QStringLiteral("清单编码")).setText((*chapter)[2].toString());
        report.addParameter(QStringLiteral("清单名称")).setText((*chapter)[0].toString());
        report.addParameter(QStringLiteral("清单合价")).setText(numberText(val((*chapter)[1])));
      }
    });
  }

  if (isPagedAnalysis(title)) {
    bool paged = false;
    step([&] {
      if (const QStringList& items = analysedItemKeys(doc, part); !items.isEmpty()) {
        reportState(doc).bbys = static_cast<int>(items.size());
        setPartParameters(report, part, reportState(doc).bbys);
        paged = true;
      }
    });
    if (title == QStringLiteral("单价分析表-分项")) {
      q = beforeOrder(q, QStringLiteral(" and sybh=%1").arg(partKey(doc, part).toLongLong()), true);
    } else if (paged && title.contains(QStringLiteral("综合单价分析表"))) {
      // Its query lists every bill item: each part prints its own item and the rows under it, so
      // that printing all parts lists every item once.
      q = beforeOrder(q, QStringLiteral(" and (tjb.id=%1 or tjb.sybh=%1)").arg(partKey(doc, part).toLongLong()), true);
    }
  }

  if (title == QStringLiteral("总预算汇总表")) {
    step([&] {
      // More units than the form has unit columns: one part per five units.
      const int units = db.scalar(QStringLiteral("SELECT count(*) FROM xmb WHERE lb = 2")).toInt();
      if (units > kUnitColumns) {
        reportState(doc).bbys = (units + kUnitColumns - 1) / kUnitColumns;
        setPartParameters(report, part, reportState(doc).bbys);
      }
      if (db.scalar(QStringLiteral("SELECT count(*) FROM xmb")).toInt() <= 2 && q.contains(QStringLiteral("order"))) {
        q = q.left(q.indexOf(QStringLiteral("order"))) + QStringLiteral(" order by sy,syid");
      }
    });
  }

  if (q.contains(QStringLiteral("gcl."))) {
    step([&] {
      if (scratch.make(QStringLiteral("gcl"))) db.execute(QStringLiteral("INSERT INTO temp.gcl SELECT * FROM main.gcl WHERE gcl <> 0"));
    });
  }

  if (title == QStringLiteral("工程清单")) {
    step([&] {
      if (!scratch.make(QStringLiteral("tznr"))) return;
      db.execute(QStringLiteral("INSERT INTO temp.tznr (tz, mc, xs, dw) SELECT zj, mc, hj, bg FROM main.tjb "
                                "WHERE lb = '分部' AND gf = 0 AND sy = ?"),
                 {sy});
    });
    if (const int at = q.indexOf(QStringLiteral("order by")); at >= 0) {
      q = q.left(at) + QStringLiteral(" and tjb.sy=%1 ").arg(sy) + q.mid(at);
    }
  }

  // The usage of the main resources reads the lines of the unit's estimate rows, each at its
  // row's present quantity (the copy a line keeps is refreshed only when its own row is typed).
  if (title == QStringLiteral("主要工料机用量分析表") && q.contains(QStringLiteral("hlb"))) {
    step([&] {
      if (!scratch.make(QStringLiteral("hlb"))) return;
      db.execute(QStringLiteral("INSERT INTO temp.hlb SELECT h.* FROM main.tjb t CROSS JOIN main.hlb h ON h.id = t.id "
                                "WHERE t.sy = ?1 AND t.bg = 1 AND h.cjid IN (SELECT cjid FROM main.rcj WHERE lb = ?1 AND zc <> 0)"),
                 {sy});
      db.execute(QStringLiteral("UPDATE temp.hlb SET lb = ?, gcl = (SELECT t.gcl FROM main.tjb t WHERE t.id = temp.hlb.id)"), {sy});
    });
  }

  if (!title.contains(QStringLiteral("综合单价分析表"))) {
    if (q.contains(QStringLiteral("cjb")) && q.contains(QStringLiteral("rcjsl.shl"))) {
      step([&] { unitResourceTotals(scratch, db, sy); });
    } else if (q.contains(QStringLiteral("rcjsl"))) {
      step([&] {
        // In a run of parts the stand-ins stay made for the next part (emptied by make).
        ScratchTables& lists = session.partScratch() ? *session.partScratch() : scratch;
        if (!lists.make(QStringLiteral("rcjsl")) || !lists.make(QStringLiteral("rcjsl1"))) return;
        if (reportState(doc).bbbz == -1) {
          db.execute(QStringLiteral("INSERT INTO temp.rcjsl (shl, cjid) SELECT id, gcl FROM main.tjb WHERE deh = ?"), {reportState(doc).bcde});
        } else {
          db.execute(QStringLiteral("INSERT INTO temp.rcjsl (shl, cjid) SELECT id, gcl FROM main.tjb WHERE sybh = ?"),
                     {partKey(doc, part).toLongLong()});
        }
        // The sub-items' lines, read once for the totals and for their direct costs.
        partLines = partResourceTotals(db);
        if (!doc.xtcs[kWithManagementFee]) db.execute(QStringLiteral("DELETE FROM temp.rcjsl1 WHERE cjid = 'glf'"));
        db.execute(QStringLiteral("DELETE FROM temp.rcjsl1 WHERE cjid LIKE '%tz'"));
      });
      step([&] {
        // Planned once a run: the plans stay while the project does.
        q = withKeyedCodeJoin(q, [&](const QString& sql) { return session.partReads() ? session.partReads()->rows(sql, {}) : db.query(sql); });
      });
      rcjbz = 1;
    }
  }

  if (title.contains(QStringLiteral("综合单价分析表")) && readsBillTotals(q)) step([&] { billResourceTotals(scratch, db, sy, q); });

  if (title.contains(QStringLiteral("价差")) && doc.xtcs[kDifferencesWorksAndMeasures]) {
    q = kPriceDifferenceBySource;
  }
  // A source column taken from the summary's unit number reads the unit's summary by source.
  if (readsSummarySource(q)) {
    step([&] {
      if (summaryBySource(scratch, db, sy)) q = onSummaryBySource(q);
    });
  }

  preparing.reset();
  if (q.isEmpty()) return;
  if (const QString stopped = fillbb(doc, doc.shared(), report, records, q, params, rcjbz, hooks, session.partReads(),
                                       partLines ? &*partLines : nullptr); !stopped.isEmpty()) {
    reportState(doc).bbys = 0;
    showNotice(report, stopped);
  }
}

void installReportData(ReportSession& session, FeedHooks hooks) {
  session.partParameters = [hooks](ReportSession& s) { initializePart(s, hooks); };
  session.fetchRecords = [hooks = std::move(hooks)](ReportSession& s, Recordset& records) { fetchRecords(s, records, hooks); };
}

}  // namespace ostrel::report
