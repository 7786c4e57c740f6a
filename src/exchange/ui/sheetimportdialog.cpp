/*
 * Shows estimate rows in an outline grid and copies what the user picks into the current project.
 * mode_ decides what the grid holds and what OK does: loadgc fills it from another project file
 * for importgc, and showLines fills it from the open sheet for importLines. Both imports read the
 * selection back through row ids kept in the grid's last column and write inside a
 * calc::Operation. In mode 1 setTarget must come before loadgc, which takes headings and colours
 * from the target, and source_ stays open until the dialog closes or another file is loaded.
 */
#include "exchange/ui/sheetimportdialog.h"

#include "calc/operation.h"
#include "document/ui/passwordprompt.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/quantities/quantitylines.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrel::exchange {

namespace {

constexpr int kIdCol = 8;  // mode 1: the source row's id (hidden)

// The lowest byte is red, the next green, the third blue, as in a Windows COLORREF: 0x00FFFF gives
// red 255, green 255, blue 0, which is yellow.
QColor windowsColour(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

Frmgcl::Frmgcl(QWidget* parent) : QDialog(parent), model_(new GridModel(1, 9, 1, 1, this)) {
  setObjectName(QStringLiteral("Frmgcl"));
  auto* layout = new QVBoxLayout(this);
  VS1 = new GridView(this);
  VS1->setObjectName(QStringLiteral("VS1"));
  VS1->setModel(model_);
  VS1->setOutlineBar(true);
  layout->addWidget(VS1, 1);
  auto* bar = new QHBoxLayout;
  bar->addStretch();
  cmdqd_0 = new QToolButton(this);
  cmdqd_0->setObjectName(QStringLiteral("cmdqd_0"));
  cmdqd_0->setText(QStringLiteral("确定"));
  cmdqd_0->setToolTip(QStringLiteral("确定"));
  cmdqd_1 = new QToolButton(this);
  cmdqd_1->setObjectName(QStringLiteral("cmdqd_1"));
  cmdqd_1->setText(QStringLiteral("取消"));
  cmdqd_1->setToolTip(QStringLiteral("取消"));
  bar->addWidget(cmdqd_0);
  bar->addWidget(cmdqd_1);
  layout->addLayout(bar);
  resize(820, 520);

  connect(cmdqd_0, &QToolButton::clicked, this, [this] {
    // The mode is read at the click, since one dialog object serves both modes in turn.
    if (mode_ == QLatin1String("1")) importgc();
    else importLines();
  });
  connect(cmdqd_1, &QToolButton::clicked, this, &QDialog::reject);
  connect(model_, &GridModel::currentCellChanged, this, [this] { updateOk(); });
}

// The pointers are borrowed, so the document and the sheet must outlive their use here. importgc
// answers 0 while either is null.
void Frmgcl::setTarget(DocSlot* doc, sheet::SheetGrid* sheet, std::function<void(const std::vector<qint64>&)> pasted) {
  doc_ = doc;
  sheet_ = sheet;
  pasted_ = std::move(pasted);
}

bool Frmgcl::loadgc(const QString& path) {
  mode_ = QStringLiteral("1");
  setWindowTitle(QStringLiteral("导入公路造价文件"));
  std::vector<SourceRow> rows;
  // The former source goes before the password is asked, so giving up leaves no source held and
  // hasSource() answers false.
  closeSource();
  if (!askFilePassword(parentWidget(), path)) return false;
  try {
    source_ = openSourceProject(path);
    rows = sourceRows(source_);
  } catch (const store::StoreError& e) {
    // The project may already be open when reading its rows fails; this closes it and removes its
    // file.
    closeSource();
    QMessageBox::warning(parentWidget(), windowTitle(),
                         QStringLiteral("不能读取工程文件[%1]：%2").arg(QFileInfo(path).fileName(), store::userMessage(e)));
    return false;
  }
  model_->setRows(1);
  model_->setCols(9);
  model_->setOutlineCol(1);
  static const char* const fallback[] = {"", "编号", "类别", "名称", "单位", "数量", "单价", "合价", ""};
  for (int c = 1; c < 8; ++c) {
    // Headings of the document's estimate grid: columns 2 to 5 and 8 to 10.
    const int sheetCol = c <= 4 ? c + 1 : c + 3;
    const QString heading = sheet_ && sheet_->grid().rows() > 1 ? sheet_->grid().text(1, sheetCol) : QString();
    model_->setText(0, c, heading.isEmpty() ? QString::fromUtf8(fallback[c]) : heading);
    model_->setColAlign(c, c == 1 || c == 3 ? GridAlign::Left : GridAlign::Right);
  }
  model_->setColWidth(0, 0);
  // Twips of the design at 15 a pixel.
  model_->setColWidth(1, 2000 / 15);
  // Integer division drops the remainder: 500 / 15 gives 33 pixels and 3500 / 15 gives 233.
  model_->setColWidth(2, 500 / 15);
  model_->setColWidth(3, 3500 / 15);
  for (int c = 4; c < 8; ++c) model_->setColWidth(c, 1000 / 15);
  model_->setColHidden(kIdCol, true);
  model_->setRows(1 + int(rows.size()));
  const RowColours& colours = doc_ ? doc_->shared().rowcolor : ProgramValues::defaultRowColours();
  for (size_t i = 0; i < rows.size(); ++i) {
    const SourceRow& r = rows[i];
    const int g = 1 + int(i);
    // Eight texts starting at column 1 fill columns 1 to 8, which puts the id into kIdCol, where
    // selectedIds looks for it.
    model_->setRowTexts(g, {r.deh, r.lb, r.mc, r.dw, numberText(r.gcl), QString::number(r.dj, 'f', 2), QString::number(r.hj, 'f', 2),
                            QString::number(r.id)},
                        1);
    model_->setOutlineLevel(g, r.lbid);
    // Four colours by depth; the rows below the items (depth 4 and 5) share the sub-item colour.
    if (r.lbid >= 1 && r.lbid <= 5) model_->setRowBackColor(g, windowsColour(colours[size_t(std::min(r.lbid, 4) - 1)]));
  }
  if (rows.size()) model_->setRow(1);
  cmdqd_0->setProperty("imported", false);
  updateOk();
  return true;
}

// Takes the rows between the current row and the other end of the selection, in either direction,
// and extends the lower end to its last descendant. With rows 3 to 5 selected and rows 6 and 7
// below 5 as its children, the ids of rows 3 to 7 are returned in grid order. A current row above
// 1 yields an empty list.
std::vector<qint64> Frmgcl::selectedIds() const {
  std::vector<qint64> ids;
  const int current = model_->row();
  if (current < 1) return ids;
  const int end = model_->rowSel() >= 1 ? model_->rowSel() : current;
  const int last = model_->lastDescendant(std::max(current, end));
  const int idCol = mode_ == QLatin1String("1") ? kIdCol : model_->cols() - 1;
  for (int r = std::min(current, end); r <= last; ++r) {
    // toLongLong answers 0 for an empty or non-numeric text, so rows without an id are left out.
    if (const qint64 id = model_->text(r, idCol).toLongLong()) ids.push_back(id);
  }
  return ids;
}

int Frmgcl::importgc() {
  if (!doc_ || !sheet_ || !source_.isOpen()) return 0;
  const std::vector<qint64> ids = selectedIds();
  if (ids.empty()) return 0;
  sheet::PasteResult result;
  try {
    // Paste and recalculation form one operation: an exception from either skips the commit. A
    // paste that returns a message is not recalculated.
    calc::Operation op(*doc_);
    result = sheet::drzm(*doc_, *sheet_, sourceClipboard(source_, ids), nullptr);
    if (result.message.isEmpty()) sheet::recalculatePasted(*doc_, *sheet_, result.newIds);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("导入失败，工程未作改动：") + store::userMessage(e));
    return 0;
  }
  if (!result.message.isEmpty()) {
    QMessageBox::information(this, windowTitle(), result.message);
    return 0;
  }
  // Called after the commit, so the callback sees the finished import.
  if (pasted_) pasted_(result.newIds);
  cmdqd_0->setProperty("imported", true);
  const int count = int(result.newIds.size());
  QMessageBox::information(this, windowTitle(), QStringLiteral("共成功导入子目！计[%1]条").arg(count));
  return count;
}

void Frmgcl::showLines(DocSlot& doc, const sheet::SheetGrid& sheet, qint64 currentId, std::function<void()> done) {
  mode_ = QStringLiteral("0");
  setWindowTitle(QStringLiteral("导入工程计算表"));
  doc_ = &doc;
  currentId_ = currentId;
  linesDone_ = std::move(done);
  // A copy of the sheet's grid: its texts, outline and row colours; the row id in the last column.
  const GridModel& from = sheet.grid();
  model_->setRows(1);
  model_->setCols(from.cols());
  model_->setOutlineCol(from.outlineCol());
  for (int c = 0; c < from.cols(); ++c) model_->setColumn(c, from.column(c));
  const int headerRows = sheet::kFirstDataRow;
  // One heading row replaces all the sheet's header rows. If kFirstDataRow were 2, a sheet of 10
  // rows would give 1 + 10 - 2 = 9 rows here, with sheet row 2 in row 1.
  model_->setRows(1 + from.rows() - headerRows);
  for (int c = 0; c < from.cols(); ++c) model_->setText(0, c, from.text(1, c));
  for (int r = headerRows; r < from.rows(); ++r) {
    const int g = 1 + r - headerRows;
    for (int c = 0; c < from.cols(); ++c) model_->setText(g, c, from.text(r, c));
    model_->setOutlineLevel(g, from.outlineLevel(r));
    model_->setRowBackColor(g, from.rowBackColor(r));
  }
  // The lower bound of 1 keeps the heading row from becoming current when the sheet's lookup
  // yields no data row.
  model_->setRow(std::max(1, sheet.findRow(currentId) - headerRows + 1));
  updateOk();
}

bool Frmgcl::importLines() {
  const std::vector<qint64> ids = selectedIds();
  if (!doc_ || ids.empty()) return false;
  // The lines come from the current row alone; ids above merely tests that something is selected.
  const qint64 sourceId = model_->text(model_->row(), model_->cols() - 1).toLongLong();
  sheet::QuantityPaste result = sheet::QuantityPaste::Nothing;
  try {
    calc::Operation op(*doc_);
    result = sheet::pasteQuantityLines(doc_->gcdb, sourceId, true, *doc_, currentId_);
    // Unlike pasted_ in mode 1, this callback runs before the commit, so its re-evaluation belongs
    // to the same operation and a store error in it abandons the pasted lines too.
    if (result == sheet::QuantityPaste::Pasted && linesDone_) linesDone_();
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), store::userMessage(e));
    return false;
  }
  // The dialog stays open here so that another row can be picked.
  if (result == sheet::QuantityPaste::SameRow) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("请注意,导入工程量子目相同!"));
    return false;
  }
  accept();
  return result == sheet::QuantityPaste::Pasted;
}

void Frmgcl::updateOk() {
  if (mode_ != QLatin1String("0")) {
    cmdqd_0->setEnabled(true);
    return;
  }
  // Mode 0: only a row that has calculation lines can be taken.
  const qint64 id = model_->row() >= 1 ? model_->text(model_->row(), model_->cols() - 1).toLongLong() : 0;
  // The tests before the query matter: without an id or a document the database is not asked. This
  // runs at each change of the current cell, and LIMIT 1 ends the search at the first line found.
  cmdqd_0->setEnabled(id != 0 && doc_ && doc_->gcdb.scalar(QStringLiteral("SELECT 1 FROM gcl WHERE id = ? LIMIT 1"), {id}).isValid());
}

void Frmgcl::done(int result) {
  // Closing mode 1 lets the source go; the sheet was recalculated after each import.
  if (mode_ == QLatin1String("1")) closeSource();
  QDialog::done(result);
}

// The file source_ is open on is deleted, so openSourceProject must open a copy and not the user's
// own file. The path is read before closing, and the file is closed before removal because Windows
// refuses to delete an open one.
void Frmgcl::closeSource() {
  if (!source_.isOpen()) return;
  const QString copy = source_.path();
  source_.close();
  QFile::remove(copy);
}

}  // namespace ostrel::exchange
