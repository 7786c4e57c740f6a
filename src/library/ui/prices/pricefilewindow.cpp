/*
 * Edits one price file at a time: materials on the left, the alternatives of the current material
 * on the right. loadjgwj swaps in a session, loadjgcj fills grid0_ from it, and a change of row
 * there refills grid1_ through showAlternatives. An edit reaches the handler after the grid
 * already shows it; the handler writes it to file_ and puts the old text back if it is refused.
 * Import works the other way round, changing file_ first and then reloading the grid. Text1 saves
 * the basis text directly.
 */
#include "library/ui/prices/pricefilewindow.h"

#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "grid/ui/gridview.h"
#include "library/prices/priceimport.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

// The order has to match the column constants and the order in which loadjgcj lays out its texts.
const char* const kMaterialHeader[Frmjgwj::kColumns] = {"", "材机编号", "名称", "规格型号", "单位", "定额价", "市场价"};
const int kMaterialWidths[Frmjgwj::kColumns] = {24, 90, 200, 140, 60, 90, 90};
const char* const kAlternativeHeader[5] = {"", "编号", "跟随编号", "市场价", "备注"};
const int kAlternativeWidths[5] = {20, 60, 80, 80, 160};

QAction* tool(QToolBar* bar, const char* name, const char* caption, const char* tip) {
  QAction* a = bar->addAction(QString::fromUtf8(caption));
  a->setObjectName(QString::fromLatin1(name));
  // With an empty tip the action keeps Qt's default tooltip, which is its caption.
  if (*tip) a->setToolTip(QString::fromUtf8(tip));
  return a;
}

}  // namespace

Frmjgwj::Frmjgwj(WorkbookReader readXlsx, QWidget* parent)
    : QWidget(parent), readXlsx_(std::move(readXlsx)), grid0_(1, kColumns, 1, 1), grid1_(1, 5, 1, 1) {
  setObjectName(QStringLiteral("Frmjgwj"));
  setWindowTitle(QStringLiteral("价格文件"));
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ABar1"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  butopen = tool(bar, "butopen", "打开价格", "打开价格文件");
  butdc = tool(bar, "butdc", "导出价格", "导出价格文件");
  butdr = tool(bar, "butdr", "导入价格", "导入Excel价格文件");
  bar->addSeparator();
  butcr = tool(bar, "butcr", "插入", "插入");
  butsc = tool(bar, "butsc", "删除", "删除");
  bar->addSeparator();
  bar->addWidget(new QLabel(QStringLiteral("查询"), bar));
  findjg = new QComboBox(bar);
  findjg->setObjectName(QStringLiteral("findjg"));
  findjg->setEditable(true);
  findjg->setMinimumWidth(140);
  bar->addWidget(findjg);
  findAction = tool(bar, "find", "查找", "查找记录或字符");
  bar->addSeparator();
  butxs = tool(bar, "butxs", "显示所有价格", "");
  butxs->setCheckable(true);
  butxs->setChecked(true);

  for (int c = 0; c < kColumns; ++c) {
    grid0_.setText(0, c, QString::fromUtf8(kMaterialHeader[c]));
    grid0_.setColWidth(c, kMaterialWidths[c]);
  }
  grid0_.setColAlign(kQuotaPrice, GridAlign::Right);
  grid0_.setColAlign(kMarketPrice, GridAlign::Right);
  grid0_.setEditable(true);
  // Editing is switched on for the grid and then narrowed to the market price, the one column
  // materialEdited saves.
  for (int c = 0; c < kColumns; ++c) grid0_.setColEditable(c, c == kMarketPrice);
  for (int c = 0; c < 5; ++c) {
    grid1_.setText(0, c, QString::fromUtf8(kAlternativeHeader[c]));
    grid1_.setColWidth(c, kAlternativeWidths[c]);
  }
  grid1_.setColHidden(1, true);
  grid1_.setColAlign(3, GridAlign::Right);
  grid1_.setEditable(true);
  // Column 1 stays filled but hidden and closed to edits; columns 2 to 4 are the ones
  // alternativeEdited handles.
  grid1_.setColEditable(1, false);
  for (int i = 0; i < 2; ++i) {
    msjg[i] = new GridView(this);
    msjg[i]->setObjectName(QStringLiteral("msjg(%1)").arg(i));
    msjg[i]->setModel(i == 0 ? &grid0_ : &grid1_);
  }

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(msjg[0]);
  splitter->addWidget(msjg[1]);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  auto* basisRow = new QHBoxLayout;
  basisRow->addWidget(new QLabel(QStringLiteral("编制依据:"), this));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  basisRow->addWidget(Text1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(bar);
  layout->addWidget(splitter, 1);
  layout->addLayout(basisRow);

  connect(butopen, &QAction::triggered, this, &Frmjgwj::openFile);
  connect(butdc, &QAction::triggered, this, &Frmjgwj::exportPrices);
  connect(butdr, &QAction::triggered, this, &Frmjgwj::importPrices);
  connect(butcr, &QAction::triggered, this, &Frmjgwj::insertAlternative);
  connect(butsc, &QAction::triggered, this, &Frmjgwj::deleteAlternative);
  connect(findAction, &QAction::triggered, this, [this] { find(findjg->currentText()); });
  connect(butxs, &QAction::triggered, this, &Frmjgwj::toggleShowAll);
  connect(&grid0_, &GridModel::currentCellChanged, this, [this](int row, int, int oldRow, int) {
    // Moving along the same row keeps the list. While filling_ is set the rows are incomplete, and
    // loadjgcj refreshes the list itself at the end.
    if (row != oldRow && !filling_) showAlternatives();
  });
  connect(msjg[0], &GridView::cellEdited, this, &Frmjgwj::materialEdited);
  connect(msjg[1], &GridView::cellEdited, this, &Frmjgwj::alternativeEdited);
  // textEdited is sent for typing, not for setText, so each keystroke is saved but loading a file
  // writes nothing back.
  connect(Text1, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!file_.isOpen()) return;
    try {
      file_.setBasis(text);
    } catch (const store::StoreError& e) {
      warn(QStringLiteral("保存编制依据失败：") + store::userMessage(e));
    }
  });
}

Frmjgwj::~Frmjgwj() = default;

void Frmjgwj::warn(const QString& text) { QMessageBox::warning(this, windowTitle(), text); }

// Opens into a local session first, so a file that fails either check leaves the current one and
// its grids untouched. The answer tells whether the new file was taken over.
bool Frmjgwj::loadjgwj(const QString& path, int mode) {
  PriceFileSession next;
  try {
    next = PriceFileSession::open(path);
  } catch (const store::StoreError& e) {
    warn(QStringLiteral("价格文件[%1]不能打开：%2").arg(QFileInfo(path).completeBaseName(), store::userMessage(e)));
    return false;
  }
  // The text is both the test and the message: empty means the file can be used.
  if (!next.libraryMissing().isEmpty()) {
    QMessageBox::information(this, windowTitle(), next.libraryMissing());
    return false;
  }
  file_ = std::move(next);
  {
    QSignalBlocker quiet(Text1);
    Text1->setText(file_.yj());
  }
  setWindowTitle(QStringLiteral("价格文件-") + path);
  // When the window sits inside a frame, the frame's caption follows.
  if (QWidget* frame = parentWidget()) frame->setWindowTitle(windowTitle());
  // setChecked does not emit triggered, so toggleShowAll does not load the lines a second time.
  butxs->setChecked(mode == 1);
  loadjgcj(mode);
  return true;
}

// Refills the material grid; mode is 1 for all prices and 0 when butxs is off. The lines are read
// before the grid is cleared, so a read error leaves the old rows standing.
void Frmjgwj::loadjgcj(int mode) {
  std::vector<PriceLine> lines;
  try {
    lines = file_.lines(mode);
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
    return;
  }
  filling_ = true;
  {
    GridModel::Batch batch(grid0_);
    grid0_.setRows(1);
    std::vector<QString> texts;
    texts.reserve(lines.size() * kColumns);
    for (const PriceLine& l : lines) {
      texts.push_back(QString());
      // Seven texts per line, the blank row header and six fields, so three lines give 21.
      // appendRows takes them as one flat list, and a missing field would shift everything after
      // it.
      for (const QString* t : {&l.cjid, &l.mc, &l.xhgg, &l.dw, &l.dedj, &l.scdj}) texts.push_back(*t);
    }
    grid0_.appendRows(int(lines.size()), std::move(texts));
    for (size_t i = 0; i < lines.size(); ++i) {
      // Line i stands in grid row i + 1, below the header.
      if (lines[i].marked) grid0_.setCellBold(int(i) + 1, kMarketPrice, true);
    }
    if (grid0_.rows() > 1) grid0_.setCurrent(1, kMarketPrice);
  }
  filling_ = false;
  // Needed because filling_ held back the refresh; with no materials it empties the right-hand
  // grid.
  showAlternatives();
}

// Gives an empty string for the header row or a row out of range, which the callers take as "no
// material chosen".
QString Frmjgwj::currentCode() const {
  const int row = grid0_.row();
  return row >= 1 && row < grid0_.rows() ? grid0_.text(row, kCode) : QString();
}

void Frmjgwj::showAlternatives() {
  GridModel::Batch batch(grid1_);
  // Cleared before the checks, so the alternatives of an earlier material do not stay on view when
  // there is no current one.
  grid1_.setRows(1);
  const QString code = currentCode();
  if (code.isEmpty() || !file_.isOpen()) return;
  for (const PriceAlternativeRow& a : file_.alternatives(code)) {
    const int r = grid1_.addRow({QString(), a.cjid, a.cjid1, a.scdj, a.note});
    // The row id travels with the row; edits and deletion find the record by it, not by its
    // position.
    grid1_.setRowData(r, a.rowid);
  }
}

// Saves a changed market price. A refusal by setPrice and a store error both end up as text in
// refusal, so one path restores the cell and tells the user.
void Frmjgwj::materialEdited(int row, int col, const QString& oldText) {
  const QString text = grid0_.text(row, col);
  if (col != kMarketPrice || text == oldText) return;
  QString refusal;
  try {
    refusal = file_.setPrice(grid0_.text(row, kCode), text);
  } catch (const store::StoreError& e) {
    refusal = QStringLiteral("保存价格失败：") + store::userMessage(e);
  }
  if (!refusal.isEmpty()) {
    grid0_.setText(row, col, oldText);
    QMessageBox::information(this, windowTitle(), refusal);
    return;
  }
  // Bold marks the price as set, as loadjgcj does for marked lines.
  grid0_.setCellBold(row, col, true);
  showAlternatives();
}

void Frmjgwj::alternativeEdited(int row, int col, const QString& oldText) {
  const QString text = grid1_.text(row, col);
  if (text == oldText) return;
  const qint64 rowid = grid1_.rowData(row).toLongLong();
  try {
    QString refusal;
    if (col == 2) {
      file_.setAlternative(rowid, AlternativeField::Cjid1, text);
      // A followed code takes that material's market price and name.
      const int found = grid0_.findRow(text.trimmed(), 1, kCode);
      // The search covers the rows now listed, so with butxs off a code that is filtered out is
      // not found. If the code stands in row 4, that row's price and name are copied to columns 3
      // and 4 and saved too; otherwise both keep their values.
      if (!text.trimmed().isEmpty() && found > 0) {
        grid1_.setText(row, 3, grid0_.text(found, kMarketPrice));
        grid1_.setText(row, 4, grid0_.text(found, kName));
        file_.setAlternative(rowid, AlternativeField::Scdj, grid0_.text(found, kMarketPrice));
        file_.setAlternative(rowid, AlternativeField::Note, grid0_.text(found, kName));
      }
      grid1_.setCurrent(row, 3);
    } else if (col == 3) {
      // A non-empty answer is the reason for a refusal; the old text then goes back into the cell
      // below.
      refusal = file_.setAlternative(rowid, AlternativeField::Scdj, text);
    } else if (col == 4) {
      file_.setAlternative(rowid, AlternativeField::Note, text);
    }
    if (!refusal.isEmpty()) {
      grid1_.setText(row, col, oldText);
      QMessageBox::information(this, windowTitle(), refusal);
    }
  } catch (const store::StoreError& e) {
    grid1_.setText(row, col, oldText);
    warn(QStringLiteral("保存失败：") + store::userMessage(e));
  }
}

void Frmjgwj::openFile() {
  const QString path = xzwj({}, QStringLiteral("1"), ProgramFolder::path(QStringLiteral("价格文件")), QStringLiteral("打开价格文件"),
                                     QStringLiteral("价格文件|*.qzjg|"), QStringLiteral("qzjg"), QStringLiteral("qzjg"));
  // An empty path means no file was chosen. The state of butxs carries over to the newly opened
  // file.
  if (!path.isEmpty()) loadjgwj(path, butxs->isChecked() ? 1 : 0);
}

void Frmjgwj::toggleShowAll() {
  if (file_.isOpen()) loadjgcj(butxs->isChecked() ? 1 : 0);
}

void Frmjgwj::exportPrices() {
  if (!file_.isOpen()) return;
  const QString path = xzwj({}, QStringLiteral("2"), ProgramFolder::path(QStringLiteral("价格文件")), QStringLiteral("另存为价格文件"),
                                     QStringLiteral("价格文件|*.qzjg|"), QStringLiteral("qzjg"), QStringLiteral("qzjg"));
  if (!path.isEmpty()) exportTo(path);
}

void Frmjgwj::exportTo(const QString& target) {
  const QString failure = file_.exportChanged(target);
  // exportChanged answers with the error text, empty on success.
  if (!failure.isEmpty()) warn(failure);
}

namespace {

// The code and price columns of a workbook as the headers name them, shown to the user, who may
// change them; none when the user cancels.
std::optional<PriceColumns> choosePriceColumns(QWidget* parent, const WorkbookTable& rows) {
  PriceColumns cols = detectPriceColumns(rows);
  const QStringList captions = columnCaptions(rows, cols.headerRow);
  // No captions means there is nothing to choose from; the caller treats this like a cancel.
  if (captions.isEmpty()) return std::nullopt;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("priceColumns"));
  dialog.setWindowTitle(QStringLiteral("导入Excel价格文件"));
  auto* layout = new QFormLayout(&dialog);
  layout->addRow(new QLabel(QStringLiteral("请确认编码列和市场价列，导入前可以更改：")));
  auto* codeBox = new QComboBox(&dialog);
  codeBox->setObjectName(QStringLiteral("codeColumn"));
  auto* priceBox = new QComboBox(&dialog);
  priceBox->setObjectName(QStringLiteral("priceColumn"));
  for (QComboBox* box : {codeBox, priceBox}) box->addItems(captions);
  // The detected column may lie beyond the captions; column 6 with four captions becomes index 3,
  // the last one.
  codeBox->setCurrentIndex(std::min(cols.code, int(captions.size()) - 1));
  priceBox->setCurrentIndex(std::min(cols.price, int(captions.size()) - 1));
  layout->addRow(QStringLiteral("编码列"), codeBox);
  layout->addRow(QStringLiteral("市场价列"), priceBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addRow(buttons);
  // Two equal columns keep the dialog open for another choice; it is accepted only when they
  // differ.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, codeBox, priceBox] {
    if (codeBox->currentIndex() == priceBox->currentIndex()) {
      QMessageBox::information(&dialog, dialog.windowTitle(), QStringLiteral("编码列和市场价列不能是同一列！"));
      return;
    }
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Box positions equal column numbers because the captions were added in column order.
  cols.code = codeBox->currentIndex();
  cols.price = priceBox->currentIndex();
  return cols;
}

}  // namespace

void Frmjgwj::importPrices() {
  if (!file_.isOpen()) return;
  const QString path = xzwj({}, QStringLiteral("1"), QString(), QStringLiteral("导入Excel价格文件"),
                                     QStringLiteral("Excel文件|*.xls;*.xlsx|"), QStringLiteral("xls"), QStringLiteral("xlsx"));
  if (!path.isEmpty()) importFrom(path);
}

// Reads the workbook, lets the user confirm the columns, optionally restores the quota prices,
// imports, and then reloads the grid from the file. Leaving the column dialog stops it before
// anything is written, whereas answering No to the restore question only skips that step.
void Frmjgwj::importFrom(const QString& path) {
  QString error;
  std::optional<WorkbookTable> table;
  if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
    // Without a reader the table stays empty and the warning below is shown.
    if (readXlsx_) table = readXlsx_(path, &error);
  } else {
    table = readXlsTable(path, &error);
  }
  if (!table) {
    warn(QStringLiteral("不能读取Excel文件[%1]：%2").arg(QFileInfo(path).fileName(), error));
    return;
  }
  if (table->empty()) return;
  const std::optional<PriceColumns> columns = choosePriceColumns(this, *table);
  if (!columns) return;
  const bool restore = QMessageBox::question(this, windowTitle(), restoreQuestion(), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  PriceImport imported;
  try {
    // Restoring comes before the import so that the imported prices are the last ones written.
    if (restore) file_.restoreQuotaPrices();
    // The qualifier is needed because the member function of the same name hides the free one.
    imported = library::importPrices(file_, *table, *columns);
  } catch (const store::StoreError& e) {
    // After an error imported is still empty, but the grid is reloaded all the same so that it
    // shows what the file now holds.
    warn(QStringLiteral("导入价格失败：") + store::userMessage(e));
  }
  // loadjgcj makes row 1 current, so the position is kept here and set again below if that row
  // still exists.
  const int row = grid0_.row();
  loadjgcj(butxs->isChecked() ? 1 : 0);
  // Imported prices show bold even where they equal the quota price.
  for (const auto& [code, price] : imported.applied) {
    const int r = grid0_.findRow(code, 1, kCode);
    // Codes filtered out of the current view are not found and are passed over.
    if (r > 0) grid0_.setCellBold(r, kMarketPrice, true);
  }
  if (row > 0 && row < grid0_.rows()) grid0_.setCurrent(row, kMarketPrice);
  if (!imported.unknown.isEmpty()) {
    // The count is the full number but at most 20 codes are listed: with 35 unknown codes the
    // message says 35 and names the first 20.
    QMessageBox::information(this, windowTitle(),
                             QStringLiteral("以下%1个编号在定额库中没有，未导入：\n%2").arg(imported.unknown.size()).arg(imported.unknown.mid(0, 20).join(QStringLiteral("、"))));
  }
}

void Frmjgwj::insertAlternative() {
  const QString code = currentCode();
  if (code.isEmpty() || !file_.isOpen()) return;
  try {
    file_.addAlternative(code);
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
  showAlternatives();
  // The refill above rebuilt the rows, so the cursor is put on the last one, in the followed-code
  // column, ready for typing.
  if (grid1_.rows() > 1) grid1_.setCurrent(grid1_.rows() - 1, 2);
}

void Frmjgwj::deleteAlternative() {
  const int row = grid1_.row();
  // Row 0 is the header, so nothing is deleted unless a real row is current.
  if (grid1_.rows() <= 1 || row < 1) return;
  try {
    file_.deleteAlternative(grid1_.rowData(row).toLongLong());
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
  showAlternatives();
}

// Goes to the first material whose code or name begins with the text, ignoring case. The first
// character decides: "0101" is looked for among the codes, "水泥" among the names. The search starts
// at row 1 each time, so repeating it gives the same hit; without a match the current cell stays.
void Frmjgwj::find(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return;
  const int col = t.front().isDigit() ? kCode : kName;
  for (int r = 1; r < grid0_.rows(); ++r) {
    if (grid0_.text(r, col).startsWith(t, Qt::CaseInsensitive)) {
      grid0_.setCurrent(r, kMarketPrice);
      msjg[0]->showCell(r, kMarketPrice);
      return;
    }
  }
}

}  // namespace ostrel::library
