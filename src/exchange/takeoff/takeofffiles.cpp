#include "exchange/takeoff/takeofffiles.h"

#include "exchange/import/importsource.h"
#include "exchange/takeoff/accesssql.h"
#include "store/numbers/values.h"
#include "store/queryguard.h"

#include <QFileInfo>
#include <QHash>

#include <optional>

namespace ostrel::exchange {

namespace {

// Field positions of a rebar rule run below this (SQLite's own limit of columns is 2000).
constexpr double kMaxRuleField = 32767;
// The time the rules of a configuration may run together.
constexpr qint64 kRulesLimitMs = 10000;

// The bound a rule reached, said after it in the list of rules that did not run.
QString boundReached(store::QueryWatch::Stop stop) {
  switch (stop) {
    case store::QueryWatch::Stop::TimedOut: return QStringLiteral("（规则共运行超过%1秒，已停止）").arg(kRulesLimitMs / 1000);
    case store::QueryWatch::Stop::OutOfMemory:
      return QStringLiteral("（占用的内存超过了%1MB，已停止）").arg(store::kDataQueryMemoryBytes >> 20);
    case store::QueryWatch::Stop::TextTooLong:
      return QStringLiteral("（文字或数据超过了%1KB，已停止）").arg(store::kDataQueryTextBytes >> 10);
    default: return {};
  }
}

}  // namespace

int takeoffKind(const QString& path) {
  int kind = 0;
  const QStringList marks = {QStringLiteral("taj"), QStringLiteral("slqd"), QStringLiteral("slbj"), QStringLiteral("slys")};
  for (int i = 0; i < marks.size(); ++i) {
    if (path.contains(marks[i])) kind = i;
  }
  return kind;
}

QStringList sequentialItems(const QString& text) {
  QStringList items;
  for (const QStringList& line : splitDelimited(text, QLatin1Char(','))) {
    for (const QString& item : line) items << item.trimmed();
  }
  return items;
}

std::vector<TakeoffLine> tajLines(const QString& text) {
  std::vector<TakeoffLine> lines;
  for (const QString& item : sequentialItems(text)) {
    const qsizetype bar = item.indexOf(QLatin1Char('|'));
    if (bar < 0) continue;
    // The quantity runs to the next "|", or to the end of an item without a closing bar.
    const QString quantity = item.mid(bar + 1).section(QLatin1Char('|'), 0, 0).trimmed();
    lines.push_back({item.left(bar).trimmed(), val(quantity), true});
  }
  return lines;
}

RebarMapping rebarMapping(const QString& mappingDatabase, const QString& library) {
  RebarMapping mapping;
  const QString refused = QStringLiteral("对不起!当前定额库不能导入钢筋文件!");
  const QString fileName = QFileInfo(mappingDatabase).fileName();
  if (!QFileInfo::exists(mappingDatabase)) {
    mapping.message = QStringLiteral("钢筋配置数据库[%1]不存在，不能导入钢筋文件！").arg(fileName);
    return mapping;
  }
  QStringList tables;
  SourceTable list;
  try {
    tables = sourceTables(mappingDatabase);
    list = readSourceTable(mappingDatabase, QStringLiteral("list"));
  } catch (const SourceError& e) {
    // The mapping database is a plain one: a file that asks for a key is none of it.
    mapping.message = e.needsPassword ? QStringLiteral("钢筋配置数据库[%1]不能读取：文件不是数据库，或已加密！").arg(fileName) : e.message;
    return mapping;
  }
  const int mc = int(list.fields.indexOf(QStringLiteral("mc")));
  const int name = int(list.fields.indexOf(QStringLiteral("name")));
  QString table;
  for (size_t r = 0; r < list.rows.size() && table.isEmpty(); ++r) {
    if (list.cell(r, mc) == library) table = list.cell(r, name);
  }
  // The mapping table must be one the database holds: a name from data never reaches SQL unchecked.
  if (table.isEmpty() || !tables.contains(table)) {
    mapping.message = refused;
    return mapping;
  }
  const SourceTable rows = readSourceTable(mappingDatabase, table);
  const int deh = int(rows.fields.indexOf(QStringLiteral("deh")));
  const int deh1 = int(rows.fields.indexOf(QStringLiteral("deh1")));
  for (size_t r = 0; r < rows.rows.size(); ++r) mapping.quotaOf.emplace(rows.cell(r, deh), rows.cell(r, deh1));
  if (mapping.quotaOf.empty()) mapping.message = refused;
  return mapping;
}

std::vector<TakeoffLine> rebarLines(const QString& text, const RebarMapping& mapping) {
  std::vector<TakeoffLine> lines;
  for (const QString& item : sequentialItems(text)) {
    const qsizetype slash = item.indexOf(QLatin1Char('\\'));
    if (slash < 0) continue;
    const auto quota = mapping.quotaOf.find(item.left(slash).trimmed());
    if (quota != mapping.quotaOf.end()) lines.push_back({quota->second, val(item.mid(slash + 1).trimmed()), false});
  }
  return lines;
}

RebarConfig rebarConfig(const QString& text, const QString& rebarPath) {
  RebarConfig config;
  const QStringList items = sequentialItems(text);
  config.filter = items.value(0);
  const QString path = rebarPath.toLower();
  bool inSection = false;
  int position = 0;  // items read since the section's header
  QString table;
  for (qsizetype i = 1; i < items.size(); ++i) {
    const QString& item = items[i];
    if (item.startsWith(QLatin1Char('#'))) {
      inSection = path.contains(item.mid(1).toLower());
      position = 0;
      continue;
    }
    if (!inSection) continue;
    ++position;
    if (position == 1) {
      config.keyName = item;
    } else if (position == 2 || item.contains(QLatin1Char('@'))) {
      table = item.mid(1);
    } else {
      const QStringList parts = item.split(QLatin1Char('\\'));
      // A field position no table can have is no rule (and would not fit an int).
      const double field = parts.size() >= 3 ? val(parts[2]) : -1;
      if (field >= 0 && field < kMaxRuleField) config.rules.push_back({parts[0].trimmed(), table, parts[1].trimmed(), int(field)});
    }
  }
  return config;
}

std::vector<TakeoffLine> rebarDatabaseLines(const QString& rebarPath, const QString& password, const RebarConfig& config,
                                            QStringList* failed) {
  std::vector<TakeoffLine> lines;
  const QStringList tables = sourceTables(rebarPath, password);
  // The tables the rules read are copied into a scratch database in memory, where the configured
  // queries run; the rebar file itself is only read.
  store::Database scratch = store::Database::open(QStringLiteral(":memory:"), {}, store::OpenMode::Create);
  QStringList copied;
  QHash<QString, QStringList> fields;
  for (const RebarRule& rule : config.rules) {
    if (!tables.contains(rule.table) || copied.contains(rule.table)) continue;
    const SourceTable table = readSourceTable(rebarPath, rule.table, password);
    QStringList columns, marks;
    for (const QString& f : table.fields) {
      columns << store::quoteIdentifier(f) + QStringLiteral(" NUMERIC");
      marks << QStringLiteral("?");
    }
    scratch.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(store::quoteIdentifier(rule.table), columns.join(QStringLiteral(", "))));
    store::Statement insert = scratch.prepare(
        QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(store::quoteIdentifier(rule.table), marks.join(QStringLiteral(", "))));
    for (const QStringList& row : table.rows) {
      QVariantList values;
      for (const QString& v : row) values << (v.isEmpty() ? QVariant() : QVariant(v));
      insert.bindAll(values);
      insert.execute();
    }
    copied << rule.table;
    fields.insert(rule.table, table.fields);
  }
  // The rules are data: they may only read the copied tables, for a limited time.
  const store::ReadOnlyTables readOnly(scratch, copied);
  const store::QueryWatch watch(scratch, kRulesLimitMs);
  for (const RebarRule& rule : config.rules) {
    if (!copied.contains(rule.table)) continue;
    const QString sql = rule.condition.contains(QStringLiteral("select"), Qt::CaseInsensitive)
                            ? rule.condition
                            : QStringLiteral("select * from ") + store::quoteIdentifier(rule.table) + QLatin1Char(' ') + rule.condition;
    // The field position counts the fields of the rule's table; a query of other columns is read
    // by that field's name.
    const QString fieldName = fields.value(rule.table).value(rule.field);
    std::optional<double> sum;
    store::QueryWatch::Stop stop = store::QueryWatch::Stop::None;
    // The configurations are written for Access: the rewritten query runs, the text as written when
    // the rewriting does not run.
    for (const QString& text : {sqliteFromAccess(sql), sql}) {
      try {
        store::Statement st = scratch.prepare(text);
        int column = rule.field;
        for (int c = 0; c < st.columnCount(); ++c)
          if (!fieldName.isEmpty() && st.columnName(c).compare(fieldName, Qt::CaseInsensitive) == 0) column = c;
        double total = 0;
        while (st.next())
          if (column < st.columnCount()) total += val(st.value(column));
        sum = total;
        break;
      } catch (const store::StoreError& e) {
        if (stop == store::QueryWatch::Stop::None) stop = watch.stopOf(e);
      }
    }
    if (!sum) {
      if (failed) *failed << rule.quota + QLatin1Char('\\') + rule.condition + boundReached(stop);
      continue;
    }
    if (*sum != 0) lines.push_back({rule.quota, *sum, false});
  }
  return lines;
}

QStringList takeoffLibraries(const QString& path) {
  QStringList names;
  const SourceTable table = readSourceTable(path, QStringLiteral("定额信息"));
  for (size_t r = 0; r < table.rows.size(); ++r) names << table.cell(r, 1);
  return names;
}

}  // namespace ostrel::exchange
