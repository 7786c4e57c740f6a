#include "report/data/feedstate.h"

namespace ostrel::report {

int FeedState::pos(const QString& name) const {
  if (workbook) {
    const bool quantity = name == QStringLiteral("消耗量");
    for (int c = table.cols() - 1; c >= 1; --c) {
      const QString header = table.cell(0, c);
      if (header == name || (quantity && header.contains(name))) return c;
    }
    return 0;
  }
  const QList<Field>& fields = report.grid().fields;
  if (rcjbz != 0 && name == QStringLiteral("消耗量")) {
    // The last field whose name holds it, looked for once (the rows' quantities are read and
    // written by it on every row).
    if (!quantityAt_) {
      quantityAt_ = 0;
      for (int i = fields.size() - 1; i >= 0 && *quantityAt_ == 0; --i) {
        if (fields[i].name.contains(name)) quantityAt_ = i + 1;
      }
    }
    return *quantityAt_;
  }
  // The fields stay as they are while the rows are fed: each name is looked for once.
  if (const auto known = positions_.constFind(name); known != positions_.constEnd()) return *known;
  int at = 0;
  for (int i = 0; i < fields.size() && at == 0; ++i) {
    if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) at = i + 1;
  }
  positions_.insert(name, at);
  return at;
}

QString FeedState::get(int row, const QString& name) const {
  const int p = pos(name);
  return p > 0 ? table.cell(row, p) : QString();
}

void FeedState::put(int row, const QString& name, const QString& text) {
  const int p = pos(name);
  if (p > 0) table.setCell(row, p, text);
}

QString firstLine(const QString& text) {
  const int lf = text.indexOf(QLatin1Char('\n'));
  if (lf < 0) return text;
  QString line = text.left(lf);
  if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return line;
}

}  // namespace ostrel::report
