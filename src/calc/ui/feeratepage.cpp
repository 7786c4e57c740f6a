/*
 * Shows the fee parameters and fee rates of one document's current unit in two grids, with the
 * profit rate and the notes beside them, and stores edits as they are made. setjjlb() fills the
 * whole page; later reloads go through loadflset() for the parameters and loadfl() for the rates.
 * A stored parameter or an accepted mileage dialog makes the rates be read again, and a rate edit
 * is followed by a reload whether it succeeded or not. Cells find their way back to the database
 * by the hidden id column of the parameter grid and by the row data and fields_ of the rate grid.
 */
#include "calc/ui/feeratepage.h"

#include "calc/operation.h"
#include "calc/rates/feeratesedit.h"
#include "calc/rates/feeratesload.h"
#include "calc/ui/mileagedialog.h"
#include "calc/variables/variablesload.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"
#include "base/wincolor.h"
#include "document/setup.h"
#include "grid/ui/gridview.h"

#include <QGuiApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ostrel::calc {

namespace {

constexpr int kParameterGrid = 18;
constexpr int kRateGrid = 19;
constexpr int kRateHeaderRows = 2;

QString caption() { return QGuiApplication::applicationDisplayName(); }

// A null value becomes an empty cell. Floating-point values are formatted by numberText, the rest
// by QVariant itself.
QString cellText(const QVariant& value) {
  if (value.isNull()) return {};
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) return numberText(value.toDouble());
  return value.toString();
}

QColor totalColour() { return winColor(AppState::instance().rowcolor[0]); }

}  // namespace

FeeRatePage::FeeRatePage(int slot, QWidget* parent)
    : QWidget(parent), slot_(slot), grid18_(1, kParameterCols, 1, 1), grid19_(kRateHeaderRows, 1, kRateHeaderRows, 1) {
  setObjectName(QStringLiteral("feeRatePage"));

  // Grid 18: only the parameter's name, value and option code show; the value is edited.
  grid18_.setEditable(true);
  const char* const headings[kParameterCols] = {"id", "TableNo", "Row", "Type", "费率项目", "取值", "代码"};
  const int widths[kParameterCols] = {-1, -1, -1, -1, 140, 200, 48};
  for (int c = 0; c < kParameterCols; ++c) {
    GridColumn column;
    // The columns left of the name are hidden but still in use: the id in kIdCol is the key for
    // reading choices and storing values.
    column.hidden = c < kNameCol;
    column.editable = c == kValueCol;
    column.width = widths[c];
    column.align = c == kCodeCol ? GridAlign::Center : GridAlign::Left;
    grid18_.setColumn(c, column);
    grid18_.setText(0, c, QString::fromUtf8(headings[c]));
  }
  mstj18_ = new GridView(this);
  mstj18_->setObjectName(QStringLiteral("mstj(18)"));
  mstj18_->setModel(&grid18_);
  mstj18_->setCellClipboard([](int) { return true; });  // Ctrl+C / Ctrl+V on a cell
  // The three visible columns plus 24 pixels, 412 in all. It has to change together with the
  // widths above.
  mstj18_->setFixedWidth(140 + 200 + 48 + 24);

  // Grid 19: two heading rows, the fee class in the fixed column; computed columns are locked.
  grid19_.setEditable(true);
  grid19_.setMergeRow(0, true);
  mstj19_ = new GridView(this);
  mstj19_->setObjectName(QStringLiteral("mstj(19)"));
  mstj19_->setModel(&grid19_);
  mstj19_->setCellClipboard([](int) { return true; });  // Ctrl+C / Ctrl+V on a cell
  // The background colour is the lock: loadfl() paints computed columns in the total colour, and a
  // cell with that colour refuses editing. Giving another cell this colour would lock it as well.
  mstj19_->setBeforeEdit([this](int row, int col) { return grid19_.backColor(row, col) != totalColour(); });

  Text6 = new QPlainTextEdit(this);
  Text6->setObjectName(QStringLiteral("Text6"));
  Text6->setReadOnly(true);
  Text6->setFixedHeight(96);

  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(2);
  right->addWidget(mstj19_, 1);
  right->addWidget(Text6);
  // The profit rate in percent (variable lrl), a setting of the project stored as it is typed.
  Combo1_4 = new QComboBox(this);
  Combo1_4->setObjectName(QStringLiteral("Combo1(4)"));
  Combo1_4->setEditable(true);
  Combo1_4->setToolTip(QStringLiteral("定义系统费率[lrl]"));
  auto* profit = new QHBoxLayout;
  profit->setContentsMargins(0, 0, 0, 0);
  profit->addWidget(new QLabel(QStringLiteral("利润率(%):"), this));
  profit->addWidget(Combo1_4, 1);
  connect(Combo1_4, &QComboBox::editTextChanged, this, [this](const QString& text) {
    try {
      Operation op(doc());
      setProfitRate(doc(), text);
      Operation::Commit stored;
      // This handler runs at every change of the text, so the commit leaves the dependent figures
      // stale; editingFinished below then calls ratesChanged.
      stored.leaveStale = true;
      op.commit(stored);
    } catch (const store::StoreError& e) {
      QMessageBox::warning(this, caption(), QStringLiteral("保存利润率失败：") + store::userMessage(e));
    }
  });
  // The figures follow the rate once it is entered, not at every key.
  connect(Combo1_4->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (ratesChanged) ratesChanged(true);
  });

  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(2);
  left->addWidget(mstj18_, 1);
  left->addLayout(profit);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addLayout(left);
  layout->addLayout(right, 1);

  connect(&grid18_, &GridModel::currentCellChanged, this, [this](int row, int col) {
    becameActive(kParameterGrid);
    parameterEntered(row, col);
  });
  connect(&grid19_, &GridModel::currentCellChanged, this, [this] { becameActive(kRateGrid); });
  connect(mstj18_, &GridView::cellEdited, this, &FeeRatePage::parameterEdited);
  connect(mstj18_, &GridView::cellButtonClicked, this, &FeeRatePage::parameterButton);
  connect(mstj19_, &GridView::cellEdited, this, &FeeRatePage::rateEdited);
}

// Looked up by slot number at each call; the page holds no reference to the document.
DocSlot& FeeRatePage::doc() const { return AppState::instance().slot(slot_); }

// A grid of the page that the user works in is the document's active grid.
void FeeRatePage::becameActive(int grid) {
  AppState& app = AppState::instance();
  // The loaders can move the current cell too, so a hidden page, or one of a document that is not
  // current, must not claim the active grid.
  if (isVisible() && app.dqgc == slot_) app.dqgrid = grid;
}

// The headings come before the rates because loadfl() puts field names only into columns whose top
// heading is still empty.
void FeeRatePage::setjjlb() {
  loadflset();
  setHeadings();
  loadfl();
}

void FeeRatePage::setHeadings() {
  QList<document::FeeRateColumn> columns;
  try {
    columns = document::feeRateColumns(doc().gcdb);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("读取费率表格式失败：") + store::userMessage(e));
  }
  GridModel::Batch batch(grid19_);
  // After a failed read the list is empty, and the grid keeps the columns and headings it had.
  if (!columns.isEmpty()) grid19_.setCols(int(columns.size()));
  for (int k = 0; k < columns.size() && k < grid19_.cols(); ++k) {
    const document::FeeRateColumn& c = columns.at(k);
    GridColumn column;
    column.hidden = c.hidden;
    // A column without a stored width keeps the default of GridColumn.
    if (c.width) column.width = gridPixelsFromTwips(*c.width);
    // The first column is centred and the second is left-aligned even when numeric; from the third
    // on, numbers go right and texts left.
    column.align = k == 0 ? GridAlign::Center : (k == 1 || !c.numeric ? GridAlign::Left : GridAlign::Right);
    column.fixedAlign = GridAlign::Center;
    column.merge = true;
    grid19_.setColumn(k, column);
    grid19_.setText(0, k, c.top);
    grid19_.setText(1, k, c.bottom);
  }
}

void FeeRatePage::loadflset() {
  DocSlot& d = doc();
  {
    // Without the block, setting the text would fire editTextChanged, and the rate just loaded
    // would be stored again as an edit.
    const QSignalBlocker block(Combo1_4);
    Combo1_4->setEditText(d.settings.lrl);
  }
  RateParameters parameters;
  try {
    // The calc:: is needed here and in loadfl(): inside the class the bare name finds the member
    // function, which takes no arguments.
    parameters = calc::loadflset(d, d.dqsy);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("读取费率参数失败：") + store::userMessage(e));
    return;
  }
  // Remembered before the rows are replaced, so that a reload returns to the same cell. A column
  // left of the name is replaced by the value column.
  const int row = grid18_.row();
  const int col = grid18_.col();
  {
    GridModel::Batch batch(grid18_);
    grid18_.setRows(1 + int(parameters.rows.size()));
    for (size_t i = 0; i < parameters.rows.size(); ++i) {
      const QVariantList& values = parameters.rows[i];
      for (int c = 0; c < kParameterCols && c < values.size(); ++c) grid18_.setText(int(i) + 1, c, cellText(values.at(c)));
    }
    // The grid keeps the current cell within its rows and columns.
    if (grid18_.dataRowCount() > 0) grid18_.setCurrent(row, col >= kNameCol ? col : int(kValueCol));
  }
  // The notes belong to the unit shown: a region without notes leaves the box empty.
  Text6->setPlainText(parameters.seasonTip);
}

void FeeRatePage::loadfl() {
  DocSlot& d = doc();
  const std::optional<FeeRateTable> table = calc::loadfl(d, d.dqsy);
  // Without a table the grid, fields_ and the list of fee classes stay as they were.
  if (!table) return;
  // rateEdited() finds the field to store by the column's index in this list, so its order must
  // stay that of the grid's columns.
  fields_ = table->fields;
  const int row = grid19_.row();
  const int col = grid19_.col();
  {
    GridModel::Batch batch(grid19_);
    // A unit without rates shows the headings alone.
    if (!fields_.isEmpty()) grid19_.setCols(int(fields_.size()));
    // Data starts below the two heading rows: five rates make seven rows, and the first of them is
    // row 2.
    grid19_.setRows(kRateHeaderRows + int(table->rows.size()));
    for (int k = 0; k < fields_.size(); ++k) {
      // Columns without a heading in the layout are headed by their field.
      if (grid19_.text(0, k).isEmpty()) {
        grid19_.setText(0, k, fields_.at(k));
        grid19_.setText(1, k, fields_.at(k));
      }
    }
    for (size_t i = 0; i < table->rows.size(); ++i) {
      const int r = kRateHeaderRows + int(i);
      const QVariantList& values = table->rows[i];
      for (int k = 0; k < values.size(); ++k) grid19_.setText(r, k, cellText(values.at(k)));
      // The id is kept as row data because rateEdited() needs it to address the stored row.
      grid19_.setRowData(r, table->ids[i]);
    }
    // Computed columns take the total colour on every row and are not edited.
    const int last = grid19_.rows() - 1;
    // The colours are cleared first, since the table shown before may have had other computed
    // columns, which would otherwise stay locked.
    grid19_.setBackColor({kRateHeaderRows, 0, last, grid19_.cols() - 1}, QColor());
    for (const int k : table->computedColumns) grid19_.setBackColor({kRateHeaderRows, k, last, k}, totalColour());
    if (grid19_.dataRowCount() > 0 && row >= kRateHeaderRows) grid19_.setCurrent(row, col);
  }
  // Emitted after the batch has ended, so a listener finds the grid complete.
  emit feeClassesLoaded(table->feeClassList);
}

void FeeRatePage::pageShown() {
  DocSlot& d = doc();
  if (d.gxbz[1]) {
    // Cleared before loading, so the rates are read once for each time the flag is set and not at
    // every showing.
    d.gxbz[1] = false;
    loadfl();
  }
}

// Text in an open editor is not stored yet: the store handlers run on cellEdited. Both grids are
// committed, whichever is being edited.
void FeeRatePage::commitEdits() {
  for (GridView* view : {mstj18_, mstj19_})
    if (view && view->isEditing()) view->commitEdit();
}

// Entering a cell: the value cell offers the parameter's choices (or the mileage button).
void FeeRatePage::parameterEntered(int row, int col) {
  // Stays empty for cells outside the value column and after a failed read, which removes the
  // choices of the cell entered before.
  QString list;
  if (row >= 1 && col == kValueCol) {
    DocSlot& d = doc();
    try {
      list = parameterChoices(d, d.dqsy, qint64(val(grid18_.text(row, kIdCol))));
    } catch (const store::StoreError& e) {
      QMessageBox::warning(this, caption(), QStringLiteral("读取费率选项失败：") + store::userMessage(e));
    }
  }
  grid18_.setComboList(list);
}

void FeeRatePage::parameterEdited(int row, int col, const QString& oldText) {
  const QString text = grid18_.text(row, col);
  // The grid already holds the new text at this point; oldText serves to detect an edit without
  // change and to restore the cell.
  if (col != kValueCol || text == oldText) return;
  DocSlot& d = doc();
  ParameterEdit edit;
  try {
    Operation op(d);
    edit = storeParameter(d, d.dqsy, qint64(val(grid18_.text(row, kIdCol))), text);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("保存费率参数失败：") + store::userMessage(e));
    // After a failed store the parameters are read again, so the grid drops the typed value and
    // shows what is stored.
    loadflset();
    return;
  }
  if (!edit.found) return;
  // A refusal is reported in the result, not thrown, so the operation has been committed by now
  // and only the cell is put back.
  if (!edit.refused.isEmpty()) {
    QMessageBox::warning(this, caption(), edit.refused);
    grid18_.setText(row, col, oldText);
    return;
  }
  grid18_.setText(row, kCodeCol, edit.blz);
  // Row 1 is the first parameter below the heading; edits in other rows leave the notes alone.
  if (row == 1) Text6->setPlainText(edit.seasonTip);
  loadfl();
}

// The mileage button: the combined mileage computed in its dialog becomes the parameter's value.
void FeeRatePage::parameterButton(int row, int col) {
  // The cell must carry the mileage marker that parameterEntered() sets from the parameter's
  // choices; clicks on ordinary choice lists end here.
  if (row < 1 || col != kValueCol || grid18_.cellComboList(row, col) != kMileageButton) return;
  DocSlot& d = doc();
  Frmlc dialog(d, d.dqsy, qint64(val(grid18_.text(row, kIdCol))), std::nullopt, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Nothing is stored in this handler; after acceptance both grids are read again to show the new
  // value and its rates.
  loadflset();
  loadfl();
}

void FeeRatePage::rateEdited(int row, int col, const QString& oldText) {
  const QString text = grid19_.text(row, col);
  // A column beyond the loaded fields has no field to store into. With no rates loaded, fields_ is
  // empty and edits end here.
  if (text == oldText || col >= fields_.size()) return;
  DocSlot& d = doc();
  try {
    Operation op(d);
    storeRate(d, d.dqsy, grid19_.rowData(row).toLongLong(), fields_.at(col), text);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("保存费率失败：") + store::userMessage(e));
  }
  // The table shows what is stored: the rate typed, or the old one when it was refused.
  loadfl();
}

}  // namespace ostrel::calc
