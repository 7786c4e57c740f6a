/*
 * Shows the columns of a detail grid as table rows and turns the edited table back into a grid.
 * The constructor keeps a copy of the grid and fills the cells for the chosen view; grid() starts
 * from that copy and lays the cells over it, so whatever the view does not show comes back
 * unchanged. Row r stands for columns[r] in both directions, so the rows must keep their order.
 */
#include "report/ui/designer/columnsdialog.h"

#include "base/ui/dialogbuttons.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ostrel::report {

namespace {

// A title text with its line breaks shown as "\n", so it can be edited on one line.
QString oneLine(const QString& text) {
  // The pair "\r\n" has to go first: replaced one character at a time, a single Windows line break
  // would come out as two "\n" marks.
  return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\n"));
}

// Without the editable flag the cell takes no typed text; its value is the check state alone,
// which grid() reads back.
QTableWidgetItem* checkItem(bool on) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  return item;
}

QTableWidgetItem* fixedItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

ColumnsDialog::ColumnsDialog(const DetailGrid& grid, View view, QWidget* parent)
    : QDialog(parent), grid_(grid), view_(view), table_(new QTableWidget(this)) {
  setObjectName(QStringLiteral("ColumnsDialog"));
  setWindowTitle(view == View::Titles ? QStringLiteral("表格标题") : QStringLiteral("数据格式"));
  resize(720, 420);
  table_->setObjectName(QStringLiteral("columns"));
  table_->setRowCount(int(grid.columns.size()));
  if (view == View::Titles) {
    table_->setColumnCount(4);
    table_->setHorizontalHeaderLabels({QStringLiteral("列"), QStringLiteral("标题"), QStringLiteral("宽度(cm)"), QStringLiteral("显示")});
  } else {
    table_->setColumnCount(6);
    table_->setHorizontalHeaderLabels({QStringLiteral("列"), QStringLiteral("字段"), QStringLiteral("表达式"), QStringLiteral("数据格式"),
                                       QStringLiteral("对齐(0自动 1左 2中 4右)"), QStringLiteral("换行")});
  }
  for (int r = 0; r < grid.columns.size(); ++r) {
    const Column& c = grid.columns[r];
    table_->setItem(r, 0, fixedItem(c.name));
    if (view == View::Titles) {
      const TitleCell* cell = grid.title.cell(c.name);
      table_->setItem(r, 1, new QTableWidgetItem(cell ? oneLine(cell->text) : QString()));
      table_->setItem(r, 2, new QTableWidgetItem(QString::number(c.width)));
      table_->setItem(r, 3, checkItem(c.visible));
    } else {
      table_->setItem(r, 1, new QTableWidgetItem(c.dataField));
      table_->setItem(r, 2, new QTableWidgetItem(c.expression));
      table_->setItem(r, 3, new QTableWidgetItem(c.format));
      // The low four bits hold the horizontal alignment shown here. The vertical one sits in the
      // high bits, which grid() carries over.
      table_->setItem(r, 4, new QTableWidgetItem(QString::number(c.align & 0x0f)));
      table_->setItem(r, 5, checkItem(c.wordWrap));
    }
  }
  table_->horizontalHeader()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addWidget(okCancelButtons(this));
}

DetailGrid ColumnsDialog::grid() const {
  DetailGrid g = grid_;
  for (int r = 0; r < g.columns.size(); ++r) {
    Column& c = g.columns[r];
    const auto text = [this, r](int col) { return table_->item(r, col) ? table_->item(r, col)->text() : QString(); };
    if (view_ == View::Titles) {
      if (TitleCell* cell = g.title.cell(c.name)) {
        const QString edited = text(1);
        // Untouched texts keep their own line-break characters.
        if (edited != oneLine(cell->text)) cell->text = QString(edited).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
      }
      bool ok = false;
      const double width = text(2).toDouble(&ok);
      // Text that is not a number, zero or a negative width leaves the column's old width in
      // place.
      if (ok && width > 0) c.width = width;
      c.visible = table_->item(r, 3)->checkState() == Qt::Checked;
    } else {
      c.dataField = text(1).trimmed();
      c.expression = text(2);
      c.format = text(3).trimmed();
      bool ok = false;
      const int h = text(4).toInt(&ok);
      // Other numbers, such as 3, keep the old alignment. A horizontal value is joined to the
      // vertical bits the column already has, or to Middle when it has none; 0 clears both parts.
      if (ok && (h == 0 || h == Align::Left || h == Align::Center || h == Align::Right)) {
        c.align = h == 0 ? 0 : ((c.align & 0xf0) ? (c.align & 0xf0) : Align::Middle) | h;
      }
      c.wordWrap = table_->item(r, 5)->checkState() == Qt::Checked;
    }
  }
  return g;
}

}  // namespace ostrel::report
