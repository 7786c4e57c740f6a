/*
 * Reads a table from an outside data file, lets the user give its columns roles and rearrange its
 * rows, and imports the result into the document. data_ is the master and the grid its picture:
 * the row commands change data_, and refreshGrid then redraws everything. The path runs from
 * openSource through showTable, which guesses the roles and classifies the rows, to importData,
 * which checks, confirms and writes within one calc::Operation. setTarget must have supplied an
 * open document before importData can do anything. The confirmation functions are members a caller
 * can replace.
 */
#include "exchange/ui/tableimportdialog.h"

#include "base/ui/workprogress.h"
#include "calc/operation.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "library/quotas/quotatables.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace ostrel::exchange {

namespace {

// Grid row 0 holds the field names, row 1 the roles and row 2 onward the data, so data_.rows[i]
// stands in grid row i + 2. Column 0 shows the row's kind, which puts data_.fields[f] in column f
// + 1.
constexpr int kMappingRow = 1;
constexpr int kFirstRow = 2;
const QColor kMappingColour(0xFF, 0xFF, 0x00);  // &HFFFF
constexpr int kOutlineCol = 1;               // the first source column carries the levels
constexpr int kWidestOutline = 360;          // pixels: a long first column stops growing there

}  // namespace

Frmex::Frmex(QWidget* parent) : QDialog(parent), model_(new GridModel(kFirstRow, 2, 1, 1, this)) {
  setObjectName(QStringLiteral("Frmex"));
  setWindowTitle(QStringLiteral("导入Excel、dbf、mdb数据->清单或分项"));
  QFont font(QStringLiteral("宋体"), 9);

  auto* layout = new QVBoxLayout(this);
  auto* banner = new QLabel(QStringLiteral("把外部文件中根据格式导入到文件中,以提高我们的工作效率"), this);
  banner->setFont(font);
  layout->addWidget(banner);

  auto* bar = new QHBoxLayout;
  struct Button {
    // The slot in cmdex and the number in the object name, which the connections below rely on. It
    // differs from the order on the dialog.
    int index;
    const char* caption;
    const char* tip;
  };
  // In the order they stand on the dialog.
  static const Button buttons[] = {{3, "打开", "打开数据文件"}, {0, "格式", "格式导入数据"}, {4, "上一级", "上级"}, {5, "下一级", "上级"},
                                   {7, "上移", "上移"},         {6, "下移", "下移"},         {8, "删除", "删除"}, {9, "分部", "设置分部行"},
                                   {1, "确定", "确定"},         {2, "取消", "取消"}};
  auto* sourceLabel = new QLabel(QStringLiteral("数据源"), this);
  sourceLabel->setFont(font);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->setEditText(QStringLiteral("sheet1"));
  Combo1->setMinimumWidth(140);
  bar->addWidget(sourceLabel);
  bar->addWidget(Combo1);
  for (const Button& b : buttons) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("cmdex_%1").arg(b.index));
    button->setText(QString::fromUtf8(b.caption));
    button->setToolTip(QString::fromUtf8(b.tip));
    cmdex[size_t(b.index)] = button;
    bar->addWidget(button);
  }
  Check1_1 = new QCheckBox(QStringLiteral("只导入选中行"), this);
  Check1_1->setObjectName(QStringLiteral("Check1_1"));
  bar->addWidget(Check1_1);
  bar->addStretch();
  layout->addLayout(bar);

  msex = new GridView(this);
  msex->setObjectName(QStringLiteral("msex"));
  msex->setModel(model_);
  msex->setOutlineBar(true);
  model_->setOutlineCol(kOutlineCol);
  model_->setEditable(true);
  layout->addWidget(msex, 1);
  resize(900, 560);

  // Only the mapping row is edited, by its drop-down list of roles.
  msex->setBeforeEdit([this](int row, int col) {
    // Returning false refuses the edit. The list is set here, before the editor opens, with the
    // role names separated by bars.
    if (row != kMappingRow || col < 1) return false;
    model_->setComboList(roleNames().join(QLatin1Char('|')));
    return true;
  });
  // A click on a mapping cell shows its list at once, so that the next click opens it from the arrow.
  connect(msex, &GridView::cellClicked, this, [this](int row, int col) {
    if (row == kMappingRow && col >= 1) msex->startEdit(row, col);
  });
  connect(msex, &GridView::cellEdited, this, [this](int row, int col, const QString&) {
    if (row != kMappingRow || col < 1 || col - 1 >= data_.roles.size()) return;
    // Column 3 sets roles[2]. The text is written back from the role, so the cell shows the name
    // of what was really stored. The rows keep their kinds until the format button runs formatdata
    // with the new roles.
    data_.roles[col - 1] = roleOf(model_->text(row, col));
    model_->setText(row, col, roleName(data_.roles[col - 1]));
  });

  connect(cmdex[3], &QToolButton::clicked, this, &Frmex::chooseSource);
  connect(cmdex[0], &QToolButton::clicked, this, &Frmex::formatdata);
  connect(cmdex[4], &QToolButton::clicked, this, [this] { moveNode(&moveOut); });
  connect(cmdex[5], &QToolButton::clicked, this, [this] { moveNode(&moveIn); });
  connect(cmdex[7], &QToolButton::clicked, this, [this] { moveNode(&moveUp); });
  connect(cmdex[6], &QToolButton::clicked, this, [this] { moveNode(&moveDown); });
  connect(cmdex[8], &QToolButton::clicked, this, &Frmex::deleteRows);
  connect(cmdex[9], &QToolButton::clicked, this, &Frmex::toggleChapter);
  connect(cmdex[1], &QToolButton::clicked, this, &Frmex::importData);
  connect(cmdex[2], &QToolButton::clicked, this, &QDialog::reject);
  // textActivated reports a choice made by the user, not setCurrentText, so openSource can select
  // a table without having it read twice.
  connect(Combo1, &QComboBox::textActivated, this, [this](const QString& table) {
    if (!table.isEmpty()) showTable(table);
  });
  // Enter in the list shows the typed table as it reads, without guessing roles or kinds.
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Combo1->lineEdit()->installEventFilter(this);

  confirmUnreadable = [this](const QStringList& cells) {
    return QMessageBox::question(this, windowTitle(), unreadableQuestion(cells)) == QMessageBox::Yes;
  };
  confirmReplace = [this] {
    return QMessageBox::question(this, windowTitle(), QStringLiteral("导入将替换合计行以下的全部数据，是否继续？")) == QMessageBox::Yes;
  };
}

void Frmex::setTarget(DocSlot* doc, int bg, qint64 currentId, std::function<void(const ImportResult&)> imported) {
  doc_ = doc;
  bg_ = bg;
  currentId_ = currentId;
  imported_ = std::move(imported);
}

void Frmex::chooseSource() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("导入外部数据"), {},
                                                    QStringLiteral("数据文件 (*.xlsx *.xls *.csv *.dbf *.mdb *.accdb *.txt)"));
  if (!path.isEmpty()) openSource(path);
}

bool Frmex::openSource(const QString& path) {
  password_.clear();
  QStringList tables;
  // The password is asked once: a file that does not open with it may be no database at all, and
  // asking again would never end.
  for (bool asked = false;; asked = true) {
    try {
      tables = sourceTables(path, password_);
      break;
    } catch (const SourceError& e) {
      // The first pass tries an empty password. If the file wants one, the answer is stored and
      // the loop comes round with asked true; any error then is reported and ends the attempt.
      if (!e.needsPassword || asked) {
        QMessageBox::information(this, windowTitle(), e.message);
        return false;
      }
      bool ok = false;
      const QString answer = QInputDialog::getText(this, windowTitle(), QStringLiteral("请输入数据库密码！"), QLineEdit::Password, {}, &ok);
      // An empty answer counts as giving up.
      if (!ok || answer.isEmpty()) return false;
      password_ = answer;
    }
  }
  path_ = path;
  Combo1->clear();
  Combo1->addItems(tables);
  // A workbook opens on the sheet it shows; an Access database holding DEB opens with it.
  QString first = tables.value(0);
  try {
    // The name is taken only if it is among the listed tables.
    if (const QString shown = openingTable(path, password_); tables.contains(shown)) first = shown;
  } catch (const SourceError&) {
    // The first table then.
  }
  for (const QString& t : tables) {
    // This runs last, so a table called DEB in any letter case wins over the one chosen above.
    if (t.compare(QLatin1String("DEB"), Qt::CaseInsensitive) == 0) first = t;
  }
  Combo1->setCurrentText(first);
  showTable(first);
  return !data_.fields.isEmpty();
}

bool Frmex::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Combo1->lineEdit() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (!Combo1->currentText().isEmpty()) showTable(Combo1->currentText(), false);
      // Enter is swallowed even when the text is empty, so it does not reach the dialog and press
      // a button there.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// data_ is replaced only after the table was read and any unreadable cells were accepted; an error
// or a refusal leaves the list as it was.
void Frmex::showTable(const QString& table, bool guess) {
  SourceTable source;
  try {
    source = readSourceTable(path_, table, password_);
  } catch (const SourceError& e) {
    QMessageBox::information(this, windowTitle(), e.message);
    return;
  }
  // Values the file does not hold readably are never taken for empty or 0 without the user's word.
  if (!source.unreadable.isEmpty() && !(confirmUnreadable && confirmUnreadable(source.unreadable))) return;
  // The namespace is needed because the member importData hides the free function of that name;
  // toggleChapter below has the same need.
  data_ = exchange::importData(source);
  if (guess) {
    setcol();
  } else {
    refreshGrid();
  }
}

void Frmex::setcol() {
  data_.roles = guessRoles(data_);
  formatdata();
}

// Answers false when no quota database is open or the document's quota table is not found in it,
// so the rows can still be classified without a library.
bool Frmex::isQuota(const QString& number) const {
  if (!doc_ || !doc_->dedb.isOpen()) return false;
  const library::QuotaLibrary lib(doc_->dedb);
  if (lib.realTable(doc_->detable).isEmpty()) return false;
  return library::QuotaTable(lib, doc_->detable).find(number).has_value();
}

// Sets the rows' kinds from the roles as they stand, including those the user picked in the
// mapping row, and redraws. It does not guess the roles again; setcol does that first.
void Frmex::formatdata() {
  classify(data_, [this](const QString& number) { return isQuota(number); });
  refreshGrid();
}

void Frmex::refreshGrid() {
  const int cols = int(data_.fields.size()) + 1;
  model_->setRows(kFirstRow);
  // Without fields cols is 1, and the grid still keeps its second column, which carries the
  // outline.
  model_->setCols(std::max(2, cols));
  model_->setFixedRows(1);
  model_->setRows(kFirstRow + int(data_.rows.size()));
  model_->setColWidth(0, 500 / 15);  // 500 twips
  model_->setText(0, 0, QString());
  model_->setText(kMappingRow, 0, QStringLiteral("设置"));
  for (int c = 1; c < cols; ++c) {
    model_->setText(0, c, data_.fields[c - 1]);
    // value() gives a default role when there are fewer roles than fields.
    model_->setText(kMappingRow, c, roleName(data_.roles.value(c - 1)));
    model_->setCellBackColor(kMappingRow, c, kMappingColour);
  }
  for (size_t r = 0; r < data_.rows.size(); ++r) {
    const int row = kFirstRow + int(r);
    model_->setText(row, 0, data_.rows[r].kind);
    model_->setRowTexts(row, data_.rows[r].cells, 1);
    model_->setOutlineLevel(row, data_.rows[r].level);
  }
  fitOutlineColumn();
}

// The codes stay readable however deep their level indents them: the column grows to its widest
// indented text (up to a limit) and never narrows below the width it has.
void Frmex::fitOutlineColumn() {
  const int before = msex->columnWidth(kOutlineCol);
  msex->autoSizeColumn(kOutlineCol);
  // With a width of 80 before, a fitted width of 200 gives 200 and one of 500 gives 360. A column
  // already 400 wide stays at 400, since the limit applies to growth and not to the present width.
  model_->setColWidth(kOutlineCol, std::max(before, std::min(msex->columnWidth(kOutlineCol), kWidestOutline)));
}

// Turns the current grid row into an index of data_.rows: grid row 5 gives 3. The heading and
// mapping rows give -1, which the row commands take as nothing to do.
int Frmex::currentDataRow() const {
  const int row = model_->row() - kFirstRow;
  return row >= 0 && row < int(data_.rows.size()) ? row : -1;
}

void Frmex::moveNode(int (*move)(ImportData&, int)) {
  const int row = currentDataRow();
  if (row < 0) return;
  // The move answers the row's new index, and selecting it after the redraw lets repeated clicks
  // carry the same row further.
  const int moved = move(data_, row);
  refreshGrid();
  model_->setRow(kFirstRow + moved);
}

void Frmex::deleteRows() {
  const int row = currentDataRow();
  if (row < 0 || model_->rows() < 2) return;
  // The clamp needs row to be no greater than the last index, which currentDataRow ensures. With
  // 10 data rows and grid rows 5 to 7 selected, row is 3 and end is 5, so indexes 3 to 5 are
  // erased.
  const int end = std::clamp(model_->rowSel() - kFirstRow, row, int(data_.rows.size()) - 1);
  const int first = std::min(row, end), last = std::max(row, end);
  data_.rows.erase(data_.rows.begin() + first, data_.rows.begin() + last + 1);
  refreshGrid();
  // The row that moved up becomes current, or the new last row if the end was deleted. When no
  // data is left, rows() is 2 and the mapping row is chosen.
  model_->setRow(std::min(kFirstRow + first, model_->rows() - 1));
}

void Frmex::toggleChapter() {
  const int row = currentDataRow();
  if (row < 0) return;
  exchange::toggleChapter(data_, row);
  refreshGrid();
  model_->setRow(kFirstRow + row);
}

bool Frmex::importData() {
  if (!doc_ || !doc_->gcdb.isOpen()) return false;
  ImportOptions options;
  options.bg = bg_;
  options.currentId = currentId_;
  options.selectedOnly = Check1_1->isChecked();
  if (options.selectedOnly) {
    const int a = model_->row() - kFirstRow, b = model_->rowSel() - kFirstRow;
    // Grid rows 4 to 6 become indexes 2 to 4. With just the mapping row selected, a and b are -1,
    // which gives first 0 and last -1, an empty range.
    options.first = std::max(0, std::min(a, b));
    options.last = std::max(a, b);
  }
  if (const QString refusal = importRefusal(*doc_, data_, options); !refusal.isEmpty()) {
    QMessageBox::warning(this, windowTitle(), refusal);
    return false;
  }
  // An unset confirmReplace lets the import go ahead, whereas an unset confirmUnreadable in
  // showTable stops the reading.
  if (importReplaces(data_, options) && confirmReplace && !confirmReplace()) return false;

  ImportResult result;
  // Each way out below has to restore the cursor once, before its message box is shown.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The rows and the figures they bring are one command: a failure or a cancel keeps nothing.
  try {
    calc::Operation op(*doc_);
    // The same watch is handed to the row import and to the commit, so the user can cancel during
    // either.
    const auto keepRunning = countedWorkProgress(this, QStringLiteral("正在导入数据..."), windowTitle());
    result = importRows(*doc_, data_, options, keepRunning);
    // A cancelled import never reaches the commit, and a commit cancelled midway sets the same
    // flag, so both end in the one message below.
    if (!result.cancelled) {
      calc::Operation::Commit how;
      how.keepRunning = keepRunning;
      result.cancelled = op.commit(how).cancelled;
    }
  } catch (const store::StoreError& e) {
    QApplication::restoreOverrideCursor();
    QMessageBox::warning(this, windowTitle(), QStringLiteral("导入失败，工程未作改动：") + store::userMessage(e));
    return false;
  }
  if (result.cancelled) {
    QApplication::restoreOverrideCursor();
    QMessageBox::information(this, windowTitle(), kImportCancelled);
    return false;
  }
  // Called after a successful commit and still under the wait cursor, since the caller's refresh
  // belongs to the wait.
  if (imported_) imported_(result);
  QApplication::restoreOverrideCursor();
  QMessageBox::information(this, windowTitle(), importSummary(result));
  return true;
}

}  // namespace ostrel::exchange
