/*
 * Turns edits, keys and button clicks in the fee-program grid into stored changes of the current
 * sheet's fee program. Apart from deletion, which is left to a callback, a change runs inside one
 * calc::Operation committed at its end; a StoreError skips the commit and is shown to the user.
 * fy() names the program and lineOf gives the stored line number of a grid row. After a stored
 * cell, an insert, a paste, a deletion or an applied file, refresh loads the grid again, so rows
 * and texts read before it may no longer fit.
 */
#include "sheet/ui/lowerpane/feeprogramediting.h"

#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "calc/feeprogram/feeprogramgrid.h"
#include "calc/feetables/feetables.h"
#include "calc/feetables/feesheetfile.h"
#include "calc/operation.h"
#include "calc/ui/feefilebrowser.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "sheet/editing/feelines.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/ui/cellundo.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "shell/appstate.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::sheet {

namespace {

constexpr int kGrid = 6;

QString title() { return QApplication::applicationDisplayName(); }

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* tip) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(QString::fromUtf8(tip));
  return b;
}

}  // namespace

FeeProgramEditing::FeeProgramEditing(int slot, LowerPane& pane, QObject* parent) : QObject(parent), slot_(slot), pane_(pane) {
  GridView* view = pane_.view(kGrid);
  grid().setEditable(true);
  // A rate line's rate is shown from the rate table (设置费率), where it is changed, not here.
  view->setBeforeEdit([this](int row, int col) {
    // A rate line is told by a % in its rate code, read from the row when editing starts, so a
    // changed code locks or frees the rate cell at the next edit.
    if (col == calc::kFpRate && grid().text(row, calc::kFpRateCode).contains(QLatin1Char('%'))) return false;
    return row >= calc::kFeeProgramHeaderRows && calc::isFeeProgramEditable(col);
  });
  view->setEditValidator([this](int row, int col, QString& text) { return validate(row, col, text); });
  connect(view, &GridView::cellEdited, this, &FeeProgramEditing::cellEdited);
  connect(view, &GridView::keyDown, this, [this](int key, Qt::KeyboardModifiers) { keyDown(key); });

  // The tab's buttons (Frame1(5)) above the grid.
  QWidget* page = view->parentWidget();
  auto* bar = new QWidget(page);
  bar->setObjectName(QStringLiteral("Frame1(5)"));
  auto* buttons = new QHBoxLayout(bar);
  buttons->setContentsMargins(2, 0, 2, 0);
  Command1_4 = button(bar, "Command1(4)", "打开(&O)", "打开子目取费文件");
  Command1_16 = button(bar, "Command1(16)", "插入行(&I)", "插入行");
  Command1_17 = button(bar, "Command1(17)", "删除行(&D)", "删除行");
  Command1_18 = button(bar, "Command1(18)", "另存为(&S)", "另存为子目取费文件");
  for (QPushButton* b : {Command1_4, Command1_16, Command1_17, Command1_18}) buttons->addWidget(b);
  buttons->addStretch(1);
  // Position 0 puts the bar above the grid, which is already in this layout.
  if (auto* layout = qobject_cast<QVBoxLayout*>(page->layout())) layout->insertWidget(0, bar);
  connect(Command1_4, &QPushButton::clicked, this, &FeeProgramEditing::openSheetFile);
  connect(Command1_16, &QPushButton::clicked, this, &FeeProgramEditing::insertLine);
  connect(Command1_17, &QPushButton::clicked, this, &FeeProgramEditing::deleteLine);
  connect(Command1_18, &QPushButton::clicked, this, &FeeProgramEditing::saveSheet);
}

GridModel& FeeProgramEditing::grid() const { return *pane_.grid(kGrid); }

// Names the fee program from the document's dqsy and the sheet's bg. It is worked out anew at each
// call and so follows a change of either; with no sheet, bg 1 is taken.
QString FeeProgramEditing::fy() const {
  const DocSlot& doc = AppState::instance().slot(slot_);
  EstimateSheetView* view = currentSheet ? currentSheet() : nullptr;
  return feeFile(doc.dqsy, view ? view->sheet().bg() : 1);
}

// The number comes from the grid's line column and isn't derived from the row; text that is no
// number gives 0.
int FeeProgramEditing::lineOf(int row) const { return grid().text(row, calc::kFpLine).toInt(); }

bool FeeProgramEditing::validate(int, int col, QString& text) {
  if (const auto refused = calc::refusedFeeProgramCell(col, text)) {
    QMessageBox::warning(pane_.view(kGrid), title(), *refused);
    return false;
  }
  return true;
}

// Records an edit for undo just when the text changed and was stored. A failed store has already
// put oldText back, so there is nothing to take back.
void FeeProgramEditing::cellEdited(int row, int col, const QString& oldText) {
  if (grid().text(row, col) == oldText) return;
  if (storeCell(row, col, oldText)) recordCellEdit(slot_, kGrid, fy(), row, col, oldText);
}

// Stores the text the grid shows at the cell, so a caller must have it in the grid first. undo
// comes here directly and not through cellEdited, which is where edits are recorded.
bool FeeProgramEditing::storeCell(int row, int col, const QString& oldText) {
  DocSlot& doc = AppState::instance().slot(slot_);
  try {
    calc::Operation op(doc);
    calc::editFeeProgramCell(doc, fy(), lineOf(row), col, grid().text(row, col));
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(pane_.view(kGrid), title(), QStringLiteral("保存取费程序失败：") + store::userMessage(e));
    grid().setText(row, col, oldText);
    return false;
  }
  refresh(row, col);
  return true;
}

void FeeProgramEditing::undo() {
  undoCellEdit(pane_.view(kGrid), slot_, kGrid, fy(), grid(),
               [this](int row, int col, const QString& replaced) { storeCell(row, col, replaced); });
}

// Home: the class-rate list of the current line ("35一类|30二类").
void FeeProgramEditing::keyDown(int key) {
  const int row = grid().row();
  if (key != Qt::Key_Home || row < calc::kFeeProgramHeaderRows) return;
  DocSlot& doc = AppState::instance().slot(slot_);
  QWidget* owner = pane_.view(kGrid);
  try {
    const QString file = fy();
    const int line = lineOf(row);
    const QString old = calc::classRates(doc.gcdb, file, line);
    const QString answer =
        QInputDialog::getText(owner, QStringLiteral("设置费率"), QStringLiteral("设置当前行费率,费率用|分开,例:35一类|30二类"),
                              QLineEdit::Normal, old)
            .trimmed();
    // Cancel and a blank answer both arrive as empty text. With no list set there is nothing to
    // do; otherwise a Yes is needed, and the empty answer is then stored in place of the list.
    if (answer.isEmpty()) {
      if (old.isEmpty() || QMessageBox::warning(owner, title(), QStringLiteral("你要取消当前费率设置吗？"),
                                                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
      }
    }
    // Opened after the dialogs have closed, so no operation is held open while the user types.
    calc::Operation op(doc);
    calc::editClassRates(doc, file, line, answer);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(owner, title(), QStringLiteral("保存取费程序失败：") + store::userMessage(e));
  }
}

// Loads the tab again if there is a sheet, then makes the wanted cell current, drawn back into the
// data area: with 5 data rows, a row past the end lands on the fifth. When the grid has header
// rows alone no cell is set, since the upper bound of the clamp would then lie below the lower
// one.
void FeeProgramEditing::refresh(int row, int col) {
  if (EstimateSheetView* view = currentSheet ? currentSheet() : nullptr) pane_.seletab(view->sheet());
  GridModel& g = grid();
  if (g.rows() > calc::kFeeProgramHeaderRows) {
    g.setCurrent(std::clamp(row, calc::kFeeProgramHeaderRows, g.rows() - 1), std::clamp(col, 1, g.cols() - 1));
  }
}

void FeeProgramEditing::openSheet() {
  const calc::FeeSheetKind* kind = calc::feeSheetKind(kGrid, 0);
  calc::Frmfs browser(*kind, ProgramFolder::path(QStringLiteral("费用文件")),
                      [this](const GridModel& sheet) { return applySheet(sheet); }, pane_.view(kGrid)->window());
  browser.exec();
}

void FeeProgramEditing::openSheetFile() {
  const calc::FeeSheetKind* kind = calc::feeSheetKind(kGrid, 0);
  const QString path = xzwj({}, QStringLiteral("1"), ProgramFolder::path(QStringLiteral("费用文件")), kind->openTitle,
                                     kind->filter, kind->suffix, kind->suffix);
  if (path.isEmpty()) return;
  GridModel sheet(0, 0, 0, 0);
  // The file is read into a grid of its own, so a refused file leaves the stored program and the
  // shown grid alone.
  if (const auto refusal = calc::readFeeSheet(*kind, path, sheet)) {
    QMessageBox::warning(pane_.view(kGrid), title(), *refusal);
    return;
  }
  applySheet(sheet);
}

bool FeeProgramEditing::applySheet(const GridModel& sheet) {
  DocSlot& doc = AppState::instance().slot(slot_);
  try {
    calc::Operation op(doc);
    calc::applyFeeProgramSheet(doc, fy(), sheet);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(pane_.view(kGrid), title(), QStringLiteral("子目取费文件不能使用：") + store::userMessage(e));
    return false;
  }
  // The former place means nothing in a replaced program, so the first data row becomes current.
  refresh(calc::kFeeProgramHeaderRows, 1);
  return true;
}

void FeeProgramEditing::saveSheet() {
  const calc::FeeSheetKind* kind = calc::feeSheetKind(kGrid, 0);
  const QString path = xzwj({}, QStringLiteral("0"), ProgramFolder::path(QStringLiteral("费用文件")), kind->saveTitle,
                                     kind->filter, kind->suffix, kind->suffix);
  if (path.isEmpty()) return;
  QString error;
  if (!calc::saveFeeSheet(grid(), path, &error)) {
    QMessageBox::warning(pane_.view(kGrid), kind->saveTitle, QStringLiteral("保存失败：") + error);
  }
}

void FeeProgramEditing::insertLine() {
  DocSlot& doc = AppState::instance().slot(slot_);
  const int row = grid().row();
  const int line = row >= calc::kFeeProgramHeaderRows ? lineOf(row) : 1;
  const bool onLast = row >= calc::kFeeProgramHeaderRows && row == grid().rows() - 1;
  const bool append = onLast && QMessageBox::information(pane_.view(kGrid), title(), calc::appendRowQuestion(),
                                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  try {
    calc::Operation op(doc);
    insertFeeProgramLine(doc, fy(), line, append);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(pane_.view(kGrid), title(), QStringLiteral("插入行失败：") + store::userMessage(e));
    return;
  }
  // An appended line stands below: from row 7 the cursor goes to row 8, while after an insert it
  // stays on row 7, now held by the new line.
  refresh(append ? row + 1 : std::max(row, calc::kFeeProgramHeaderRows), calc::kFpCode);
}

bool FeeProgramEditing::copyLine(QStringList& cells, QString& classRates) const {
  const GridModel& g = grid();
  const int row = g.row();
  if (row < calc::kFeeProgramHeaderRows || row >= g.rows()) return false;
  cells = g.rowTexts(row, calc::kFpCode);
  try {
    classRates = calc::classRates(AppState::instance().slot(slot_).gcdb, fy(), lineOf(row));
  } catch (const store::StoreError&) {
    // The cells are copied even when the rates can't be read; the list is then empty and the
    // result still true.
    classRates.clear();
  }
  return true;
}

void FeeProgramEditing::pasteLine(const QStringList& cells, const QString& classRates) {
  DocSlot& doc = AppState::instance().slot(slot_);
  const int row = grid().row();
  const int line = row >= calc::kFeeProgramHeaderRows ? lineOf(row) : 1;
  int pasted = 0;
  try {
    calc::Operation op(doc);
    pasted = pasteFeeProgramLine(doc, fy(), line, cells, classRates);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(pane_.view(kGrid), title(), QStringLiteral("粘贴取费程序行失败：") + store::userMessage(e));
    return;
  }
  refresh(calc::kFeeProgramHeaderRows + pasted - 1, calc::kFpCode);
}

void FeeProgramEditing::deleteLine() {
  if (!deleteStore) return;
  AppState& app = AppState::instance();
  // The callback is told no grid, so grid 6 is made the active one beforehand, provided this
  // document is the current one.
  if (app.dqgc == slot_) app.dqgrid = kGrid;
  deleteStore();
  // Row and column are read after the deletion; if the last line went, refresh moves up to the new
  // last row.
  refresh(grid().row(), grid().col());
}

}  // namespace ostrel::sheet
