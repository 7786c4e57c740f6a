/*
 * Turns the texts of an outside table into an outline that can be adjusted before it is imported.
 * importData copies the rows without roles or kinds, guessRoles proposes a role per column, and
 * classify gives the rows their kind and level. classify finds name, unit and quantity through
 * data.roles, so the roles have to be set before it runs. The outline has no parent links: a node
 * is a row with the deeper rows straight after it, and the moves shift whole nodes to keep it so.
 */
#include "exchange/import/importgrid.h"

#include "store/numbers/values.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace ostrel::exchange {

const QStringList& roleNames() {
  // The order follows the Role enumerators, because roleName indexes this list with a role and
  // roleOf turns a found index back into one: 单位 stands at 3, which is Role::Unit.
  static const QStringList names = {QStringLiteral("无"), QStringLiteral("编码"), QStringLiteral("名称"),
                                    QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("备注")};
  return names;
}

QString roleName(Role role) { return role == Role::None ? QString() : roleNames().at(int(role)); }

Role roleOf(const QString& name) {
  const qsizetype i = roleNames().indexOf(name.trimmed());
  return i < 0 ? Role::None : Role(i);
}

int ImportData::column(Role role) const {
  const qsizetype i = roles.indexOf(role);
  return i < 0 ? -1 : int(i);
}

QString ImportData::text(size_t row, Role role) const {
  const int c = column(role);
  // A row can hold fewer cells than the table has fields; a short row then gives an empty text, as
  // does a role without a column.
  return c >= 0 && c < rows[row].cells.size() ? rows[row].cells[c] : QString();
}

bool ImportData::hasChapters() const {
  // Goes by the kind, not the level: a row that moveOut brought to level 1 does not count as a
  // chapter.
  return std::any_of(rows.begin(), rows.end(), [](const ImportRow& r) { return r.kind == kChapterKind; });
}

namespace {

// The lines under a printed sheet that hold no item: its total (合计 with the amount) and its
// signatures and their dates (编制：…, 复核：…, 编制日期 2026-12-15, 审核单位 …), as sheets end.
bool closingLine(const QStringList& cells) {
  static const QStringList totals = {QStringLiteral("合计"), QStringLiteral("总计"), QStringLiteral("∑")};
  static const QStringList signatures = {QStringLiteral("编制"), QStringLiteral("复核"), QStringLiteral("审核"), QStringLiteral("校对")};
  static const QRegularExpression date(QStringLiteral(R"(^\d{4}\s*([-/.年])\s*\d{1,2}\s*([-/.月])\s*\d{1,2}\s*日?$)"));
  bool total = false, signature = false, other = false;
  for (const QString& cell : cells) {
    const QString text = cell.trimmed();
    // Blanks, numbers and dates decide nothing either way; a row of nothing else stays in the
    // import, since neither flag gets set.
    if (text.isEmpty() || isNumeric(text) || date.match(text).hasMatch()) continue;
    if (totals.contains(text)) {
      total = true;
    } else if (std::any_of(signatures.begin(), signatures.end(), [&](const QString& s) { return text.startsWith(s); })) {
      signature = true;
    } else {
      other = true;
    }
  }
  // One foreign text keeps the row: 合计 with 1250.5 is dropped, while 合计, 路基 and 1250.5 together
  // stay.
  return (total || signature) && !other;
}

}  // namespace

ImportData importData(const SourceTable& table) {
  ImportData data;
  data.fields = table.fields;
  for (qsizetype i = 0; i < table.fields.size(); ++i) data.roles << Role::None;
  data.rows.reserve(table.rows.size());
  for (const QStringList& cells : table.rows) {
    if (!closingLine(cells)) data.rows.push_back({QString(), kItemLevel, cells});
  }
  return data;
}

namespace {

// Field names of dBASE tables are often pinyin initials: BM (bianma), MC (mingcheng), DW (danwei),
// GCL (gongchengliang) or SL (shuliang).
Role roleOfPinyin(const QString& text) {
  static const QHash<QString, Role> names = {{QStringLiteral("BM"), Role::Code},      {QStringLiteral("MC"), Role::Name},
                                             {QStringLiteral("DW"), Role::Unit},      {QStringLiteral("GCL"), Role::Quantity},
                                             {QStringLiteral("SL"), Role::Quantity}};
  return names.value(text.trimmed().toUpper(), Role::None);
}

Role roleOfHeading(const QString& text) {
  // 序号 is the running number of a bill's rows, not its code (子目号).
  if (text.trimmed() == QStringLiteral("序号")) return Role::None;
  if (const Role pinyin = roleOfPinyin(text); pinyin != Role::None) return pinyin;
  if (text.contains(QStringLiteral("编码")) || text.contains(QStringLiteral("编号")) || text.contains(QStringLiteral("号"))) return Role::Code;
  if (text.contains(QStringLiteral("称"))) return Role::Name;
  if (text.contains(QStringLiteral("位"))) return Role::Unit;
  if (text.contains(QStringLiteral("量"))) return Role::Quantity;
  return Role::None;
}

}  // namespace

QList<Role> guessRoles(const ImportData& data) {
  QList<Role> roles;
  for (qsizetype c = 0; c < data.fields.size(); ++c) {
    Role role = roleOfHeading(data.fields[c]);
    // Stops at the first cell that reads as a role. Columns are judged apart from each other, so
    // two may get the same role; column() then answers the left one.
    for (size_t r = 0; role == Role::None && r < std::min<size_t>(9, data.rows.size()); ++r) {
      const QString text = c < data.rows[r].cells.size() ? data.rows[r].cells[c] : QString();
      if (!text.trimmed().isEmpty()) role = roleOfHeading(text);
    }
    roles << role;
  }
  return roles;
}

QString quotaNumber(const QString& code) {
  QString number = code;
  for (const QChar mark : {QChar(u'换'), QChar(u'改')}) {
    // After both passes the text ends at whichever mark came first: 1-1-5改2换 becomes 1-1-5改2, then
    // 1-1-5.
    if (const qsizetype i = number.indexOf(mark); i >= 0) number.truncate(i);
  }
  return number.trimmed();
}

namespace {

void classifyRows(ImportData& data, const QuotaExists& isQuota) {
  // Without a code column the first column is read as the code.
  const int codeColumn = std::max(0, data.column(Role::Code));
  const auto codeOf = [&](size_t r) {
    return codeColumn < data.rows[r].cells.size() ? data.rows[r].cells[codeColumn].trimmed() : QString();
  };
  static const QStringList chapterCodes = {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"),
                                           QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("600"),
                                           QStringLiteral("700"), QStringLiteral("800"), QStringLiteral("900")};
  for (size_t r = 0; r < data.rows.size(); ++r) {
    ImportRow& row = data.rows[r];
    QString code = codeOf(r);
    // From here on 0 stands for no code, so a blank code and a written 0 are treated alike.
    if (code.isEmpty()) code = QStringLiteral("0");
    const QString number = quotaNumber(code);
    // The library is asked before the chapter codes are compared, so a quota numbered 100 would be
    // a sub-item. Without a look-up function no row becomes one.
    if (number != QLatin1String("0") && !number.isEmpty() && isQuota && isQuota(number)) {
      row.kind = kSubItemKind;
      row.level = kSubItemLevel;
      continue;
    }
    const bool nameOnly = !data.text(r, Role::Name).trimmed().isEmpty() && data.text(r, Role::Unit).trimmed().isEmpty() &&
                          data.text(r, Role::Quantity).trimmed().isEmpty();
    if (chapterCodes.contains(number) || (number == QLatin1String("0") && nameOnly)) {
      row.kind = kChapterKind;
      row.level = kChapterLevel;
      continue;
    }
    row.kind.clear();
    row.level = kItemLevel;
    const QStringList parts = number.split(QLatin1Char('-'));
    if (parts.size() >= 3) {
      const QString parent = number.left(number.lastIndexOf(QLatin1Char('-')));
      // The first row above whose code begins with the parent's decides; its level is already set
      // because rows are classified downwards. For 101-1-b, a row 101-1 of level 2 gives level 3.
      // If 101-1-a is the first match instead, its rest -a has a dash, so the row stays at level
      // 2.
      for (size_t above = 0; above < r; ++above) {
        const QString other = codeOf(above);
        if (!other.startsWith(parent, Qt::CaseInsensitive)) continue;
        if (!other.mid(parent.size()).contains(QLatin1Char('-'))) row.level = data.rows[above].level + 1;
        break;
      }
    } else if (number.startsWith(QLatin1Char('-'))) {
      row.level = 3;
    }
  }
}

}  // namespace

void classify(ImportData& data, const QuotaExists& isQuota) {
  classifyRows(data, isQuota);
  // Items of a first row with texts in its first two columns need a chapter to hold them; a first
  // row that is a chapter itself needs none.
  if (data.rows.empty() || data.rows.front().kind == kChapterKind) return;
  const QStringList& first = data.rows.front().cells;
  if (first.size() < 2 || first[0].trimmed().isEmpty() || first[1].trimmed().isEmpty()) return;
  ImportRow chapter{kChapterKind, kChapterLevel, QStringList()};
  for (qsizetype i = 0; i < data.fields.size(); ++i) chapter.cells << QString();
  const int nameColumn = data.column(Role::Name);
  chapter.cells[nameColumn >= 0 && nameColumn < chapter.cells.size() ? nameColumn : 1] = QStringLiteral("增加分部");
  // All rows move down by one, so row indexes taken before classify no longer fit.
  data.rows.insert(data.rows.begin(), chapter);
}

int nodeEnd(const ImportData& data, int row) {
  // With levels 1, 2, 3, 2, 1 the node of row 1 ends at row 2 and that of row 0 at row 3.
  int end = row;
  while (end + 1 < int(data.rows.size()) && data.rows[size_t(end) + 1].level > data.rows[size_t(row)].level) ++end;
  return end;
}

int moveOut(ImportData& data, int row) {
  // Taken before any level changes: once the row's level drops, its later siblings look deeper and
  // would be counted in. Afterwards they are its children: moving row 1 out of 2, 3, 3 gives 2, 2,
  // 3.
  const int end = nodeEnd(data, row);
  if (data.rows[size_t(row)].level <= 1) return row;
  for (int r = row; r <= end; ++r) --data.rows[size_t(r)].level;
  return row;
}

int moveIn(ImportData& data, int row) {
  const int end = nodeEnd(data, row);
  // The limit holds for the node's first row alone; a child at level 5 goes to 6 with its parent.
  if (data.rows[size_t(row)].level >= kSubItemLevel) return row;
  for (int r = row; r <= end; ++r) ++data.rows[size_t(r)].level;
  return row;
}

namespace {

// The first row of the previous sibling of the node at `row`, -1 when it has none.
int previousSibling(const ImportData& data, int row) {
  const int level = data.rows[size_t(row)].level;
  for (int r = row - 1; r >= 0; --r) {
    if (data.rows[size_t(r)].level < level) return -1;
    if (data.rows[size_t(r)].level == level) return r;
  }
  return -1;
}

// Swaps the adjacent nodes starting at a and b (a before b); answers b's new first row.
int swapNodes(ImportData& data, int a, int b) {
  const int end = nodeEnd(data, b);
  // Rows a to b - 1 must be exactly the first node. With a = 1, b = 3 and end = 4 the rows 1, 2,
  // 3, 4 become 3, 4, 1, 2.
  std::rotate(data.rows.begin() + a, data.rows.begin() + b, data.rows.begin() + end + 1);
  return a;
}

}  // namespace

int moveUp(ImportData& data, int row) {
  const int previous = previousSibling(data, row);
  return previous < 0 ? row : swapNodes(data, previous, row);
}

int moveDown(ImportData& data, int row) {
  const int next = nodeEnd(data, row) + 1;
  if (next >= int(data.rows.size()) || data.rows[size_t(next)].level != data.rows[size_t(row)].level) return row;
  const int nextEnd = nodeEnd(data, next);
  swapNodes(data, row, next);
  // The node moves down by the length of the one it passed, which was measured before the swap.
  return row + (nextEnd - next + 1);
}

void toggleChapter(ImportData& data, int row) {
  ImportRow& r = data.rows[size_t(row)];
  // The rows below keep their levels. A sub-item toggled twice ends as an item, because its former
  // kind is not kept.
  if (r.kind == kChapterKind) {
    r.kind.clear();
    r.level = kItemLevel;
  } else {
    r.kind = kChapterKind;
    r.level = kChapterLevel;
  }
}

}  // namespace ostrel::exchange
