#include "calc/ui/feetablepage.h"

#include "base/wincolor.h"
#include "calc/feetables/feesheetfile.h"
#include "calc/feetables/feetablecalc.h"
#include "calc/feetables/feetableties.h"
#include "calc/feetables/feetables.h"
#include "calc/hidecols.h"
#include "calc/operation.h"
#include "calc/feetables/summaryagreement.h"
#include "store/fileerrors.h"
#include "calc/ui/ratechoicedialog.h"
#include "calc/ui/variablepicker.h"
#include "grid/ui/gridview.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace ostrel::calc {

namespace {

QString caption() { return QGuiApplication::applicationDisplayName(); }

const char* const kKindTools[] = {"butjsf", "butcsf", "butqtxmf", "butgrf"};
const char* const kKindCaptions[] = {"技术措施费", "其他措施费", "其他项目费", "零星工作费"};
// The variable each table's total is known by in fee formulas.
const char* const kKindTips[] = {"变量:qsf", "变量:dlf", "变量:qtf", "变量:lxf"};
const QString kButton = QStringLiteral("...");
const QColor kFormulaBack(0xFF, 0xFF, 0xC8);  // &HC8FFFF: the cells a user fills in

}  // namespace

FeeTablePage::FeeTablePage(int slot, bool summary, QWidget* parent)
    : QWidget(parent), slot_(slot), summary_(summary), grid_(1, 1, 1, 1) {
  setObjectName(summary ? QStringLiteral("feeSummaryPage") : QStringLiteral("otherFeePage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  if (!summary) {
    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("feeTools"));
    tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* group = new QActionGroup(this);
    for (int k = 0; k < 4; ++k) {
      QAction* a = tools_->addAction(QString::fromUtf8(kKindCaptions[k]));
      a->setObjectName(QLatin1String(kKindTools[k]));
      a->setToolTip(QString::fromUtf8(kKindTips[k]));
      a->setCheckable(true);
      group->addAction(a);
      connect(a, &QAction::triggered, this, [this, k] { showKind(k + 1); });
      kindTools_ << a;
    }
    layout->addWidget(tools_);
  }
  shapeFeeGrid(grid_, layoutOfKind(kind()));
  grid_.setEditable(true);
  view_ = new GridView(this);
  view_->setObjectName(summary ? QStringLiteral("mstj(13)") : QStringLiteral("mstj(11)"));
  view_->setModel(&grid_);
  view_->setCellClipboard([](int) { return true; });  // Ctrl+C / Ctrl+V on a cell
  view_->setEditValidator([this](int row, int col, QString& text) { return validate(row, col, text); });
  view_->setBeforeEdit([](int row, int col) { return row >= 1 && col >= 1; });
  layout->addWidget(view_, 1);
  connect(view_, &GridView::cellEdited, this, &FeeTablePage::cellEdited);
  connect(view_, &GridView::cellButtonClicked, this, &FeeTablePage::cellButton);
  connect(&grid_, &GridModel::currentCellChanged, this, [this] { becameActive(); });
  // The page shows the stored table again whenever the document's figures were computed: at once
  // while it shows, else when it comes to show or its grid is read.
  connect(&figureSignals(), &FigureSignals::figuresChanged, this, [this](const DocSlot* d) {
    if (d != &doc()) return;
    if (isVisible()) load();
    else stale_ = true;
  });
}

DocSlot& FeeTablePage::doc() const { return AppState::instance().slot(slot_); }

QString FeeTablePage::shown() const { return QStringLiteral("%1/%2").arg(doc().dqsy).arg(kind()); }

int FeeTablePage::kind() const { return summary_ ? kFeeSummaryKind : std::clamp(doc().fylx, 1, 4); }

void FeeTablePage::becameActive() {
  AppState& app = AppState::instance();
  if (isVisible() && app.dqgc == slot_) app.dqgrid = gridNumber();
}

void FeeTablePage::applySettings() {
  const TabStripSetting& s = doc().settings.otherfees;
  for (int k = 0; k < kindTools_.size(); ++k) {
    if (k < s.captions.size() && !s.captions.at(k).isEmpty()) kindTools_[k]->setText(s.captions.at(k));
    if (k < s.visible.size() && s.visible.at(k)) kindTools_[k]->setVisible(*s.visible.at(k));
  }
  if (!summary_) kindTools_[kind() - 1]->setChecked(true);
}

GridModel& FeeTablePage::grid() {
  if (stale_) load();
  return grid_;
}

void FeeTablePage::showEvent(QShowEvent* event) {
  if (stale_) load();
  QWidget::showEvent(event);
}

void FeeTablePage::load() {
  stale_ = false;
  const int row = grid_.row();
  const int col = grid_.col();
  try {
    readFeeTable(doc().gcdb, kind(), doc().dqsy, grid_);
    // The columns the user hid (列显示/隐藏): layouts 11 to 14 by kind, 18 for the summary.
    hidecols(grid_, doc().gcdb, summary_ ? 13 : 11, summary_ ? 6 : kind());
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("读取费用表失败：") + store::userMessage(e));
    return;
  }
  dress();
  if (grid_.rows() > 1) grid_.setCurrent(std::clamp(row, 1, grid_.rows() - 1), std::clamp(col, 1, grid_.cols() - 1));
}

// The cells a user fills in are tinted; the total row and, in the measure table, fee rows and
// section rows take the document's row colours; base and rate cells carry their buttons.
void FeeTablePage::dress() {
  const FeeGridLayout& layout = layoutOfKind(kind());
  GridModel::Batch batch(grid_);
  const int last = grid_.rows() - 1;
  const auto& colours = AppState::instance().rowcolor;
  for (int r = 1; r <= last; ++r) {
    QColor back;
    if (r == last) {
      back = winColor(colours[0]);
    } else if (summary_ && !grid_.text(r, layout.rate).isEmpty()) {
      back = winColor(colours[2]);
    } else if (kind() == 1) {
      const QString lb = grid_.text(r, 4);
      if (lb == QStringLiteral("费用")) back = winColor(colours[2]);
      if (lb.isEmpty()) back = winColor(colours[1]);
    }
    grid_.setRowBackColor(r, back);
  }
  if (last >= 1) {
    QList<int> tinted{layout.base, layout.rate};
    if (!summary_) tinted << layout.rowAmount;
    for (const int c : tinted) grid_.setBackColor({1, c, last, c}, kFormulaBack);
  }
  grid_.setColComboList(layout.base, kButton);
  grid_.setColComboList(layout.rate, kButton);
  for (int c = 0; c < grid_.cols(); ++c) grid_.setColEditable(c, c > 0 && c != layout.amount && c != layout.rowAmount);
  // Amounts of rows without formula are typed in the 单价 column of the other-fee tables.
  if (!summary_) grid_.setColEditable(layout.amount, true);
}

void FeeTablePage::recompute() {
  command([](DocSlot& d) { markFeeTablesChanged(d, d.dqsy); }, QStringLiteral("费用计算失败："));
}

void FeeTablePage::showKind(int fylx) {
  if (summary_ || fylx < 1 || fylx > 4) return;
  doc().fylx = fylx;
  kindTools_[fylx - 1]->setChecked(true);
  load();
}

// The fee totals are variables of the estimate (qsf, dlf, qtf, lxf and the rows named after
// them): every change of a table is a command of the document's write path, which computes the fee
// tables and the estimate's totals together; the page (every view) follows its announcement.
bool FeeTablePage::command(const std::function<void(DocSlot&)>& write, const QString& failure) {
  DocSlot& d = doc();
  try {
    Operation op(d);
    write(d);
    const UpToDateResult result = op.commit();
    if (!result.messages.isEmpty()) QMessageBox::warning(this, caption(), result.messages.join(u'\n'));
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), failure + store::userMessage(e));
    load();
    return false;
  }
  return true;
}

bool FeeTablePage::validate(int row, int col, QString& text) {
  if (row < 1) return false;
  if (const auto refused = refusedCell(layoutOfKind(kind()), col, text)) {
    QMessageBox::warning(this, caption(), *refused);
    return false;
  }
  return true;
}

// In the other-fee tables the 说明或计算过程 cell (gs1) is the quantity's working: its value, 1 when
// it gives 0, becomes the quantity; a base emptied takes the amount computed from it along.
void FeeTablePage::cellEdited(int row, int col, const QString&) {
  feeCellEdited(doc(), kind(), grid_, row, col);
  storeAndCompute();
}

// The grid as shown is stored for the unit and every fee table computed again; an edit that would
// give the project a second figure beside the estimate's (an other-fee row parted from the estimate
// row it takes, a bid's summary parted from its estimate, a budget's 工程总价表 from its estimate)
// is refused and the table shown as stored.
void FeeTablePage::storeAndCompute() {
  const auto write = [this](DocSlot& d) { storeFeeTable(d, kind(), grid_); };
  try {
    DocSlot& d = doc();
    if (const std::optional<QString> parting = partingFeeEdit(d, d.dqsy, kind(), grid_)) {
      QMessageBox::warning(this, caption(), *parting);
      load();
      return;
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("保存费用表失败：") + store::userMessage(e));
    load();
    return;
  }
  if (refused(write, QStringLiteral("保存费用表失败："))) return;
  command(write, QStringLiteral("保存费用表失败："));
}

// The edit tried first (calc/feetables/summaryagreement.h): refused, it is told and the table shown as stored.
bool FeeTablePage::refused(const std::function<void(DocSlot&)>& write, const QString& failure) {
  QString refusal;
  try {
    DocSlot& d = doc();
    refusal = partingRefusal(d, d.dqsy, [&] { write(d); });
  } catch (const store::StoreError& e) {
    refusal = failure + store::userMessage(e);
  }
  if (refusal.isEmpty()) return false;
  QMessageBox::warning(this, caption(), refusal);
  load();
  return true;
}

void FeeTablePage::takeVariable(const QString& name) {
  const int row = grid_.row();
  if (name.isEmpty() || row < 1 || row >= grid_.rows()) return;
  grid_.setText(row, layoutOfKind(kind()).base, name);
  storeAndCompute();
}

void FeeTablePage::cellButton(int row, int col) {
  if (row < 1) return;
  const FeeGridLayout& layout = layoutOfKind(kind());
  if (col == layout.rate) {
    Frmfl dialog(grid_.text(row, layout.marker), this);
    dialog.setWindowTitle(QStringLiteral("[%1]费率设置").arg(grid_.text(row, 2)));
    if (dialog.exec() != QDialog::Accepted) return;
    grid_.setText(row, col, dialog.rate());
  } else {
    Frmgcbl picker(this);
    picker.loadbl(doc());
    if (picker.exec() != QDialog::Accepted || picker.chosenName().isEmpty()) return;
    grid_.setText(row, col, picker.chosenName());
  }
  storeAndCompute();
}

void FeeTablePage::insertRow() {
  if (!insertStore) return;
  const bool onLast = grid_.rows() > 1 && grid_.row() == grid_.rows() - 1;
  const bool append = onLast && QMessageBox::information(this, caption(), appendRowQuestion(),
                                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  int row = 0;
  const bool inserted = command([&](DocSlot& d) { row = insertStore(d, feeTableKind(kind())->table, d.dqsy, std::max(grid_.row(), 1), append); },
                                QStringLiteral("插入费用行失败："));
  if (!inserted) return;
  load();
  if (row >= 1 && row < grid_.rows()) grid_.setCurrent(row, 2);
}

void FeeTablePage::deleteRow() {
  const int row = grid_.row();
  if (!deleteStore || row < 1 || row >= grid_.rows()) return;
  if (QMessageBox::question(this, caption(), QStringLiteral("是否删除当前行？")) != QMessageBox::Yes) return;
  QString kept;
  const auto remove = [&](DocSlot& d) { kept = deleteStore(d, feeTableKind(kind())->table, d.dqsy, row); };
  if (refused(remove, QStringLiteral("删除费用行失败："))) return;
  if (!command(remove, QStringLiteral("删除费用行失败："))) return;
  if (!kept.isEmpty()) QMessageBox::warning(this, caption(), kept);
  load();
}

bool FeeTablePage::applySheet(const GridModel& sheet) {
  const auto apply = [&](DocSlot& d) { applyFeeSheet(d, d.dqsy, kind(), sheet); };
  if (refused(apply, QStringLiteral("费用文件不能使用："))) return false;
  if (!command(apply, QStringLiteral("费用文件不能使用："))) return false;
  load();
  return true;
}

}  // namespace ostrel::calc
