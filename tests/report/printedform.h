#pragma once
// A report as its pages print it: the text of each detail cell by record and column name, and the
// texts of the boxes around the grid (titles, notes, footers with their sums), read from the
// laid-out pages, so that a test re-adds what a reviewer re-adds; beside them each record's fields
// (the keys a form does not print, such as a row's id).

#include "report/layout/page.h"
#include "report/recordset.h"
#include "report/template/template.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace ostrel::test {

struct PrintedForm {
  // Record → column name → the cell's text, its lines joined (a row continued over pages keeps
  // what its first page printed).
  QMap<int, QHash<QString, QString>> rows;
  QStringList boxes;  // the texts outside the grid, page by page
  int pages = 0;
  QList<QHash<QString, QString>> fields;  // record → field name → value as text

  QString field(int record, const QString& name) const { return fields.value(record).value(name); }

  QString text(int record, const QString& column) const { return rows.value(record).value(column); }
  // The figure a cell prints ("1,234.50" reads 1234.5); empty cells and texts read nothing.
  std::optional<double> number(int record, const QString& column) const {
    QString t = text(record, column).trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty() || !isNumeric(t)) return std::nullopt;
    return val(t);
  }
  double figure(int record, const QString& column) const { return number(record, column).value_or(0); }
  // The first record whose column prints that text; -1 when none.
  int find(const QString& column, const QString& value) const {
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
      if (it.value().value(column).trimmed() == value) return it.key();
    }
    return -1;
  }
  // The figure a box prints after a caption ("建筑安装工程费合计：12,345.67元" after
  // "建筑安装工程费合计："); empty when no box holds the caption.
  std::optional<double> boxFigure(const QString& caption) const {
    static const QRegularExpression figure(QStringLiteral("^\\s*(-?[0-9,]+(\\.[0-9]+)?)"));
    for (const QString& b : boxes) {
      const qsizetype at = b.indexOf(caption);
      if (at < 0) continue;
      const auto m = figure.match(b.mid(at + caption.size()));
      if (m.hasMatch()) return val(m.captured(1).remove(QLatin1Char(',')));
    }
    return std::nullopt;
  }
};

inline PrintedForm readPrinted(const report::LaidOutReport& out, const report::Template& tpl, const report::Recordset& records) {
  PrintedForm form;
  form.pages = int(out.pages.size());
  for (int r = 0; r < records.count(); ++r) {
    QHash<QString, QString> values;
    for (int f = 0; f < records.fields().size(); ++f) values.insert(records.fields()[f].name, records.value(r, f).toString());
    form.fields << values;
  }
  for (const report::Page& page : out.pages) {
    for (const report::TextItem& item : page.texts) {
      const QString text = item.lines.join(QString());
      if (item.row >= 0 && item.column >= 0 && item.column < tpl.grid.columns.size()) {
        QHash<QString, QString>& row = form.rows[item.row];
        const QString& name = tpl.grid.columns[item.column].name;
        if (!row.contains(name)) row.insert(name, text);
      } else if (item.row < 0 && item.column < 0) {
        form.boxes << item.lines.join(QLatin1Char('\n'));
      }
    }
  }
  return form;
}

}  // namespace ostrel::test
