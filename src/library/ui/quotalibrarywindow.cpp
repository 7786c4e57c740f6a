/*
 * Browses and maintains one quota library through a chain of selections: a chapter fills the quota
 * list, and the current quota fills the consumption grid, the note boxes and, when it is in front,
 * the conversion tab. The maintenance mode is kept in the window caption, from which mode() reads
 * it back, so changing the caption changes what the handlers allow. Cell and note edits go to the
 * library as they are made, and a refused cell edit is put back. Because user edits and
 * programmatic fills raise the same signals, fills run under filling_ or a QSignalBlocker. A
 * library has to be opened with dkdek() before a chapter can be chosen.
 */
#include "library/ui/quotalibrarywindow.h"

#include "base/ui/mainwindowaccess.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "library/materials/catalogue.h"
#include "library/materials/materialtables.h"
#include "library/quotas/quotamaintenance.h"
#include "library/quotas/quotatables.h"
#include "library/ui/librarygrid.h"
#include "library/ui/libraryparts.h"
#include "library/ui/materials/pricelibrarywindow.h"
#include "shell/appstate.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

// Quota list columns 1 to 9 (8 is the management fee of the chosen category).
constexpr int kNumberCol = 1, kUnitCol = 3, kPriceCol = 4, kFeeCol = 8, kChapterCol = 9;
// Consumption grid columns.
constexpr int kCodeCol = 1, kDedjCol = 5, kQuantityCol = 7;

QString title() { return QApplication::applicationDisplayName(); }

QString money(double v) { return formatNumber(v, QStringLiteral("0.00")); }

}  // namespace

Frmdek::Frmdek(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Frmdek"));
  // The caption doubles as the stored mode, so it is set before any code can ask mode().
  setWindowTitle(quotaLibraryCaption(MaintenanceMode::Browse));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ABar1"));
  bar->addWidget(new QLabel(QStringLiteral(" 地区类别 "), bar));
  comgclb = new QComboBox(bar);
  comgclb->setObjectName(QStringLiteral("comgclb"));
  comgclb->setMinimumContentsLength(6);
  bar->addWidget(comgclb);
  bar->addSeparator();
  butedit = addTool(bar, "butedit", "编辑", "进入编辑状态");
  butedit->setCheckable(true);
  butdr = addTool(bar, "butdr", "导入", "导入补充定额");
  bar->addSeparator();
  butcr = addTool(bar, "butcr", "插入", "插入");
  butsc = addTool(bar, "butsc", "删除", "删除");
  buthb = addTool(bar, "buthb", "合成", "合成多个定额为一个定额");
  bar->addSeparator();
  findjg = addFindBox(bar);
  findAction = addTool(bar, "find", "查找", "查找记录或字符");
  bar->addSeparator();
  butjs = addTool(bar, "butjs", "计算", "计算定额基价");
  layout->addWidget(bar);

  hbBand = new QToolBar(this);
  hbBand->setObjectName(QStringLiteral("hb"));
  hbBand->addWidget(new QLabel(QStringLiteral(" 定额编号1 "), hbBand));
  hb1 = new QLineEdit(hbBand);
  hb1->setObjectName(QStringLiteral("hb1"));
  hb1->setMinimumWidth(260);
  hb1->setToolTip(QStringLiteral("例如 1-1-1*1.2+1-1-2*a1.1b0.9 (j整体 a人工 b材料 c机械)"));
  hbBand->addWidget(hb1);
  hbBand->addWidget(new QLabel(QStringLiteral(" 新定额编号 "), hbBand));
  hbdeh = new QLineEdit(hbBand);
  hbdeh->setObjectName(QStringLiteral("hbdeh"));
  hbdeh->setMaximumWidth(120);
  hbBand->addWidget(hbdeh);
  // Hidden until merge() needs its two boxes; setMode() hides it again on the return to Browse.
  hbBand->setVisible(false);
  layout->addWidget(hbBand);
  enableTools(false);
  // Disabled separately because enableTools() leaves this action out: it depends on the chosen
  // chapter, not on the login.
  butdr->setEnabled(false);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("Labre(1)"));
  Tree1 = makeChapterTree(split, this, [this](const QString& syid) { chooseChapter(syid); });
  auto* right = new QSplitter(Qt::Vertical, split);
  right->setObjectName(QStringLiteral("Labre(0)"));
  list_ = makeLibraryGrid(right, 0, QStringLiteral("  |<定额编号  |<名称                              |<单位    |>基价      |>人工费    |>材料费    |>机械费    |>管理费  |<章节"));
  // Column 4 is left out because the price is derived: listEdited() ignores edits there and sums
  // columns 5 to 8 into it.
  list_->setNumberColumns({5, 6, 7, kFeeCol});

  SSTab1 = new QTabWidget(right);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  cons_ = makeLibraryGrid(SSTab1, 1, QStringLiteral("  |<材机编号 |<名称                        |<型号规格       |<单位  |>定额单价|>市场单价|>数量     |>类别"));
  cons_->setNumberColumns({kQuantityCol});
  SSTab1->addTab(cons_->view(), QStringLiteral("子目工料机"));
  const char* notes[] = {"章节说明", "子目说明", "附注说明"};
  for (int i = 0; i < 3; ++i) {
    Text1[size_t(i)] = new QPlainTextEdit(SSTab1);
    Text1[size_t(i)]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    Text1[size_t(i)]->setToolTip(QStringLiteral("备注说明"));
    Text1[size_t(i)]->setFont(QFont(QStringLiteral("宋体"), 9));
    Text1[size_t(i)]->setLineWrapMode(QPlainTextEdit::NoWrap);
    SSTab1->addTab(Text1[size_t(i)], QString::fromUtf8(notes[i]));
    // The captured index tells noteEdited() where the text belongs: 0 is the chapter's note, 1 and
    // 2 are the two notes of the shown quota.
    connect(Text1[size_t(i)], &QPlainTextEdit::textChanged, this, [this, i] { noteEdited(i); });
  }
  // Added fifth, so its index is 4, the number that the tab handler below and showConsumption()
  // test for. A tab put in before it would break both tests.
  SSTab1->addTab(makeConversionTab(), QStringLiteral("子目换算"));
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 2);
  split->setStretchFactor(1, 1);
  split->setSizes({240, 900});
  layout->addWidget(split, 1);

  connect(Tree1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { chapterRenamed(item); });
  connect(&list(), &GridModel::currentCellChanged, this, [this] { rowChanged(0); });
  connect(&consumption(), &GridModel::currentCellChanged, this, [this] { rowChanged(1); });
  // A click on the cell that is already current changes no current cell, yet it must still make
  // this grid the one that insert() and remove() act on. Hence the click is connected as well as
  // the change.
  connect(list_->view(), &GridView::cellClicked, this, [this] { rowChanged(0); });
  connect(cons_->view(), &GridView::cellClicked, this, [this] { rowChanged(1); });
  connect(list_->view(), &GridView::cellEdited, this, [this](int r, int c, const QString& old) { listEdited(r, c, old); });
  connect(cons_->view(), &GridView::cellEdited, this, [this](int r, int c, const QString& old) { consumptionEdited(r, c, old); });
  connect(cons_->view(), &GridView::cellButtonClicked, this, [this](int r, int) { codeButton(r); });
  // Price and fee depend on the category, so the same filter is listed again. Before the first
  // listing of a library there is nothing to repeat.
  connect(comgclb, &QComboBox::currentTextChanged, this, [this] {
    if (listed_) listing(filter_);
  });
  // The conversion tab is filled only while it is in front: here when the user turns to it, and in
  // showConsumption() when the quota changes under it.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == 4 && !shownQuota_.isEmpty()) xsdehs(shownQuota_);
  });
  connect(butedit, &QAction::triggered, this, [this] { toggleEdit(); });
  connect(butcr, &QAction::triggered, this, [this] { insert(); });
  connect(butsc, &QAction::triggered, this, [this] { remove(); });
  connect(butjs, &QAction::triggered, this, [this] { compute(); });
  connect(buthb, &QAction::triggered, this, [this] { merge(); });
  connect(butdr, &QAction::triggered, this, [this] { import(); });
  connect(hbdeh, &QLineEdit::returnPressed, this, [this] { merge(); });
  connect(findAction, &QAction::triggered, this, [this] { find(findjg->currentText()); });
  connect(findjg->lineEdit(), &QLineEdit::returnPressed, this, [this] { find(findjg->currentText()); });
  trackActiveLibrary(this, 1);
  // There is one slot for the quota window, and a window made later takes it over.
  PickTargets::quotaWindow() = this;
}

Frmdek::~Frmdek() {
  // The slot is cleared only while it still points here; otherwise closing an older window would
  // unregister a newer one.
  if (PickTargets::quotaWindow() == this) PickTargets::quotaWindow() = nullptr;
}

GridModel& Frmdek::list() const { return list_->model(); }
GridModel& Frmdek::consumption() const { return cons_->model(); }
bool Frmdek::hasTree() const { return Tree1->topLevelItemCount() > 0; }
// Row 0 is the header, so a list without data rows, or a current cell in the header, gives an
// empty string. Callers take that as no quota chosen.
QString Frmdek::currentQuota() const { return list().row() >= 1 && list().rows() > 1 ? list().text(list().row(), kNumberCol) : QString(); }

void Frmdek::warn(const QString& message) { QMessageBox::warning(this, title(), message); }

void Frmdek::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!tag_.isEmpty()) MainWindowAccess::showStatusText(tag_);
}

void Frmdek::dkdek(const QString& path) {
  AppState::instance().dqk = 1;
  try {
    // If opening throws, the assignment is not reached, so lib_, the tree and the category box
    // stay as they were.
    lib_ = QuotaLibrary::openUsable(path);
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
    return;
  }
  chapter_.clear();
  shownQuota_.clear();
  // Keeps a category change from repeating the previous library's filter before a chapter of the
  // new one has been listed.
  listed_ = false;
  try {
    // Filling the tree can raise itemChanged, which chapterRenamed() would take for a title typed
    // by the user.
    const QSignalBlocker block(Tree1);
    fillTree(Tree1, chapterTree(lib_, windowChapterLevel));
    const QStringList classes = lib_.systemValues().projectClasses;
    // A library that names no categories leaves the box as it is. With exactly one category there
    // is nothing to choose, so the box is filled but disabled.
    if (!classes.isEmpty()) {
      const QSignalBlocker blockClasses(comgclb);
      comgclb->clear();
      comgclb->addItems(classes);
      comgclb->setEnabled(classes.size() != 1);
    }
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
}

// One row is left in each grid because row 0 holds the headings. With shownQuota_ empty, later
// edits of quantities or quota notes find no quota to write to.
void Frmdek::clearGrids() {
  list().setRows(1);
  consumption().setRows(1);
  shownQuota_.clear();
}

void Frmdek::enableTools(bool on) {
  butsc->setEnabled(on);
  butcr->setEnabled(on);
  butjs->setEnabled(on);
  buthb->setEnabled(on);
}

// Changes the caption and with it mode(), but neither presses butedit nor enables tools; setMode()
// does that on top. The parent widget, when there is one, gets the same title.
void Frmdek::setLoginMode(MaintenanceMode m) {
  setWindowTitle(quotaLibraryCaption(m));
  if (QWidget* frame = parentWidget()) frame->setWindowTitle(windowTitle());
}

// Applies a mode to the caption, the tools, the merge band, the background and the tree. It does
// not recolour the cells, so the callers follow it with listing() or paintList().
void Frmdek::setMode(MaintenanceMode m) {
  setLoginMode(m);
  const bool on = m != MaintenanceMode::Browse;
  butedit->setChecked(on);
  enableTools(on);
  if (!on) hbBand->setVisible(false);
  paintModeBackground(list_->view(), m);
  // Chapter titles can be edited while the edit tool is pressed.
  setTreeEditable(Tree1, on);
}

// A chapter whose title contains 补充定额 switches to Supplementary without a login, and leaving it
// for another kind of chapter returns to Browse. A User login therefore survives moves between
// ordinary chapters but not a visit to a supplementary one. When the code is unknown or the lookup
// fails, the window stays unchanged.
void Frmdek::chooseChapter(const QString& syid) {
  if (!lib_.db().isOpen()) return;
  std::optional<Chapter> chapter;
  try {
    chapter = ChapterTable(lib_).bySyid(syid);
  } catch (const store::StoreError&) {
    return;
  }
  if (!chapter) return;
  {
    // chapter_ still names the previous chapter here, so an unblocked textChanged would make
    // noteEdited() store the new chapter's note under the old one.
    const QSignalBlocker block(Text1[0]);
    Text1[0]->setPlainText(chapter->note);
  }
  chapter_ = chapter->syid;
  AppState::instance().dqk = 1;
  butdr->setEnabled(false);
  if (chapter->btm.contains(QStringLiteral("补充定额"))) {
    setMode(MaintenanceMode::Supplementary);
    butdr->setEnabled(true);
  } else if (mode() == MaintenanceMode::Supplementary) {
    setMode(MaintenanceMode::Browse);
  }
  listing(Filter::all().equal(QStringLiteral("sybh"), chapter_));
}

// Maps the chosen category to the database field of its management fee. An empty or unlisted
// category falls to the last line, ylglf.
QString Frmdek::feeColumn() const {
  const QString c = comgclb->currentText();
  if (c == QStringLiteral("二类")) return QStringLiteral("elglf");
  if (c == QStringLiteral("三类")) return QStringLiteral("slglf");
  if (c == QStringLiteral("四类")) return QStringLiteral("sl1glf");
  return QStringLiteral("ylglf");
}

// Reads the quotas before touching the grid or filter_, so a failed query leaves the old list and
// its filter in place. The rows are filled under filling_, and rowChanged(0) then runs once for
// the final current row.
void Frmdek::listing(const Filter& filter) {
  if (!lib_.db().isOpen()) return;
  std::vector<Quota> quotas;
  try {
    quotas = QuotaTable(lib_).list(filter);
  } catch (const store::StoreError&) {
    return;
  }
  filter_ = filter;
  listed_ = true;
  const QString gclb = comgclb->currentText();
  filling_ = true;
  {
    GridModel& l = list();
    GridModel::Batch batch(l);
    l.setRows(1);
    std::vector<QString> texts;
    // The texts go in as one flat run, ten per quota for columns 0 to 9. With two quotas there are
    // 20 texts, and the second quota's number is at index 11. The row below must keep exactly ten
    // entries.
    texts.reserve(quotas.size() * 10);
    for (const Quota& q : quotas) {
      const QStringList row = {QString(),          q.deh,           q.mc,           q.dw,
                               money(q.basePrice(gclb)), numberText(q.dergf), numberText(q.declf), numberText(q.dejxf),
                               numberText(q.listingFee(gclb)), q.sybh};
      for (const QString& t : row) texts.push_back(t);
    }
    l.appendRows(int(quotas.size()), std::move(texts));
    // The user's column is kept across listings, but never column 0, which holds no data.
    if (!quotas.empty()) l.setCurrent(1, std::max(l.col(), 1));
  }
  list_->applyWidths();
  list_->view()->autoSizeColumn(2);
  paintList();
  AppState::instance().dqk = 1;
  filling_ = false;
  rowChanged(0);
}

// Every maintenance mode shows the derived price in the locked colour. User mode also locks column
// 5 onwards, which leaves number, name and unit, and hides the chapter column as Browse does.
void Frmdek::paintList() {
  GridModel& l = list();
  const MaintenanceMode m = mode();
  l.setColHidden(kChapterCol, m == MaintenanceMode::Browse || m == MaintenanceMode::User);
  // Without data rows the ranges below would run from row 1 to row 0.
  if (m == MaintenanceMode::Browse || l.dataRowCount() == 0) return;
  l.setBackColor({1, kPriceCol, l.rows() - 1, kPriceCol}, lockedColour());
  if (m == MaintenanceMode::User) l.setBackColor({1, 5, l.rows() - 1, l.cols() - 1}, lockedColour());
}

// Runs after a move or click in grid i (0 quotas, 1 consumption) and records it in lastGrid_,
// which decides whether insert() and remove() act on a quota or on a resource line.
void Frmdek::rowChanged(int i) {
  if (filling_) return;
  lastGrid_ = i;
  const bool maintenance = mode() != MaintenanceMode::Browse;
  butsc->setEnabled(maintenance);
  butcr->setEnabled(maintenance);
  // The two flags can differ: setLoginMode() changes the mode through the caption without pressing
  // butedit.
  grid(i)->gate(butedit->isChecked(), maintenance);
  if (i == 0) {
    const QString deh = currentQuota();
    if (!deh.isEmpty()) showConsumption(deh);
    if (maintenance && list().col() == kUnitCol && list().row() >= 1) {
      // The cell's present unit is put in front of the standard choices, so it can be chosen again
      // even if they lack it.
      list().setComboList(list().text(list().row(), kUnitCol) + QLatin1Char('|') + unitChoices());
    } else {
      list().setComboList(QString());
    }
  } else if (maintenance) {
    consumption().setComboList(QString());
    if (consumption().col() == kCodeCol && consumption().row() >= 1) {
      // The three dots give the code cell a button instead of a list; its click arrives in
      // codeButton().
      consumption().setComboList(QStringLiteral("..."));
      consumption().setEditable(true);
    }
  }
  grid(i)->showStatus();
}

void Frmdek::showConsumption(const QString& deh) {
  // Set before the reads, so that edits made from now on go to this quota even if its notes or
  // lines cannot be read.
  shownQuota_ = deh;
  std::optional<QuotaNote> note;
  try {
    note = QuotaNoteTable(lib_).find(deh);
  } catch (const store::StoreError&) {
  }
  for (int box : {1, 2}) {
    // shownQuota_ already names the new quota, so without the block the text just loaded would be
    // written back through noteEdited().
    const QSignalBlocker block(Text1[size_t(box)]);
    Text1[size_t(box)]->setPlainText(note ? (box == 1 ? note->nr : note->fz) : QString());
  }
  if (SSTab1->currentIndex() == 4) xsdehs(deh);

  // The consumption is priced from the current document's price list; without one (or when this
  // library lacks it) from the library's own cjb. The document's setting is only read.
  const DocSlot* doc = AppState::instance().current();
  QString prices = doc && doc->isTaken() ? doc->cjtable : QString();
  if (prices.isEmpty() || lib_.realTable(prices).isEmpty()) prices = QStringLiteral("cjb");
  std::vector<ConsumptionLine> lines;
  try {
    lines = ConsumptionTable(lib_).lines(deh, prices);
  } catch (const store::StoreError&) {
  }
  // The former value is restored at the end rather than false, so a call from within another fill
  // does not end that fill's protection.
  const bool was = filling_;
  filling_ = true;
  GridModel& c = consumption();
  {
    GridModel::Batch batch(c);
    c.setRows(1);
    for (const ConsumptionLine& l : lines) {
      c.addRow({QString(), l.cjid, l.mc, l.xhgg, l.dw, numberText(l.dedj), numberText(l.scdj), numberText(l.sl), QString::number(l.cjlb)});
    }
    // A quota without consumption gets one blank line, so that row 1 exists for the colour ranges
    // and the current cell below, and for choosing a first resource.
    if (lines.empty()) c.addRow();
    // Everything is locked first and the code and quantity columns are reopened afterwards; in the
    // other order the wide range would paint over them.
    c.setBackColor({1, 1, c.rows() - 1, c.cols() - 1}, lockedColour());
    if (mode() != MaintenanceMode::Browse) {
      c.setBackColor({1, kCodeCol, c.rows() - 1, kCodeCol}, editableColour());
      c.setBackColor({1, kQuantityCol, c.rows() - 1, kQuantityCol}, editableColour());
    }
    c.setCurrent(1, std::max(c.col(), 1));
  }
  cons_->applyWidths();
  cons_->view()->autoSizeColumn(2);
  filling_ = was;
}

// A checkable action has already changed its state when triggered arrives, so unchecked here means
// that the user has just released it.
void Frmdek::toggleEdit() {
  if (!butedit->isChecked()) {  // the tool was pressed: leave maintenance
    setMode(MaintenanceMode::Browse);
    paintList();
    if (!shownQuota_.isEmpty()) showConsumption(shownQuota_);
    return;
  }
  // The button is released until the login succeeds, and setMode() presses it again. setChecked()
  // does not raise triggered, so this does not re-enter.
  butedit->setChecked(false);
  const MaintenanceMode m = askMaintenanceLogin(this);
  if (m == MaintenanceMode::Browse) return;  // no or a wrong password changes nothing
  setMode(m);
  // An open price library window takes over the login in its caption; the cast gives null when
  // there is none.
  if (auto* prices = dynamic_cast<Frmjgk*>(PickTargets::priceWindow())) prices->setLoginCaption(m);
  paintList();
  if (!shownQuota_.isEmpty()) showConsumption(shownQuota_);
}

void Frmdek::insert() {
  if (mode() == MaintenanceMode::Browse) return;
  if (lastGrid_ == 1) {
    // Adds a blank line to the grid alone; nothing reaches the library until bcjg() puts a
    // resource there. The lower bound of 1 keeps the line below the headings.
    consumption().insertDataRows(std::max(consumption().row(), 1), 1);
    return;
  }
  if (chapter_.isEmpty()) return;
  try {
    const QString deh = addSupplementaryQuota(lib_, chapter_);
    listing(Filter::all().equal(QStringLiteral("sybh"), chapter_));
    for (int r = 1; r < list().rows(); ++r) {
      if (list().text(r, kNumberCol).compare(deh, Qt::CaseInsensitive) == 0) {
        // listing() has already made row 1 current, so only a later row needs a move.
        if (r > 1) list().setRow(r);
        break;
      }
    }
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
}

// Deletes the current quota or, when the consumption grid was used last, the selected lines of
// that quota. The refusal check uses the quota's number in both cases and comes before the
// question, so the user is not asked about something that will be refused.
void Frmdek::remove() {
  const MaintenanceMode m = mode();
  if (m == MaintenanceMode::Browse) return;
  const QString deh = currentQuota();
  if (deh.isEmpty()) return;
  const GridModel& c = consumption();
  QString question = QStringLiteral("是否删除定额编号为[%1]子目?").arg(deh);
  if (lastGrid_ == 1) {
    const QString code = c.row() >= 1 ? c.text(c.row(), kCodeCol) : QString();
    if (code.isEmpty()) {
      // A line made by 插入 that received no resource is only in the grid.
      if (c.row() >= 1 && c.dataRowCount() > 1) consumption().removeDataRows(c.row());
      return;
    }
    question = QStringLiteral("是否删除定额编号为[%1]子目中材机编号为[%2]的材料?").arg(deh, code);
  }
  if (const QString refusal = quotaDeletionRefusal(deh, m); !refusal.isEmpty()) {
    warn(refusal);
    return;
  }
  if (QMessageBox::warning(this, title(), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return;
  try {
    if (lastGrid_ == 0) {
      deleteQuota(lib_, deh);
      list().removeDataRows(list().row());
      consumption().setRows(1);
      shownQuota_.clear();
      rowChanged(0);
      // Leaves the method here because the closing showConsumption(deh) would show the quota that
      // has just been deleted.
      return;
    }
    // The lines from the end of the selection up to the current row: a selection that runs upward
    // from the current row names no line to delete.
    const int last = std::min(c.rowSel(), c.rows() - 1);
    // The selected lines go together: commit is reached only if each removal succeeded. With
    // current row 3 and the selection ending at row 5, the loop takes rows 5, 4 and 3 and skips
    // lines without a code.
    store::Transaction tx(lib_.db());
    ConsumptionTable lines(lib_);
    for (int r = last; r >= c.row(); --r) {
      if (!c.text(r, kCodeCol).isEmpty()) lines.remove(deh, c.text(r, kCodeCol));
    }
    tx.commit();
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
  // Reads the lines again after success and failure alike, so the grid shows what the library
  // holds.
  showConsumption(deh);
}

// Works from the prices and quantities in the consumption grid, not from a new query. The results
// are stored first, and the list row changes only when that has succeeded.
void Frmdek::compute() {
  if (mode() == MaintenanceMode::Browse) return;
  const QString deh = currentQuota();
  if (deh.isEmpty()) return;
  std::vector<ConsumptionLine> lines;
  for (int r = 1; r < consumption().rows(); ++r) {
    ConsumptionLine l;
    l.cjid = consumption().text(r, kCodeCol);
    l.dedj = val(consumption().text(r, kDedjCol));
    l.sl = val(consumption().text(r, kQuantityCol));
    const QString category = consumption().text(r, consumption().cols() - 1);
    // The category is the last grid column; a line without one counts as category 2.
    l.cjlb = category.isEmpty() ? 2 : int(val(category));
    lines.push_back(l);
  }
  const QuotaCosts costs = computeQuotaCosts(lines);
  try {
    storeQuotaCosts(lib_, deh, costs);
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
    return;
  }
  const int r = list().row();
  // The stored costs leave out the management fee, so the row's own fee is added for display: a
  // total of 100 and a fee of 8.5 show as 108.50.
  list().setText(r, kPriceCol, money(costs.total() + val(list().text(r, kFeeCol))));
  list().setText(r, 5, numberText(costs.dergf));
  list().setText(r, 6, numberText(costs.declf));
  list().setText(r, 7, numberText(costs.dejxf));
  paintList();
}

// Usually takes two calls: the first shows the band and puts the cursor in the empty box, and a
// later one, from the button or Enter in hbdeh, merges once both boxes are filled.
void Frmdek::merge() {
  if (mode() == MaintenanceMode::Browse) return;
  if (chapter_.isEmpty()) {
    warn(QStringLiteral("请选择合并定额的位置！"));
    return;
  }
  hbBand->setVisible(true);
  const QString expression = hb1->text().trimmed();
  const QString target = hbdeh->text().trimmed();
  if (expression.isEmpty() || target.isEmpty()) {
    (expression.isEmpty() ? hb1 : hbdeh)->setFocus();
    return;
  }
  try {
    if (QuotaTable(lib_).contains(target) &&
        QMessageBox::question(this, title(), QStringLiteral("你要合并的定额编号已经存在，是否替换？"), QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes) {
      return;
    }
    if (!mergeQuotas(lib_, expression, target, chapter_)) {
      warn(QStringLiteral("合并式[%1]中没有本库的定额,没有合并").arg(expression));
      return;
    }
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
    return;
  }
  listing(Filter::all().equal(QStringLiteral("sybh"), chapter_));
  for (int r = 1; r < list().rows(); ++r) {
    if (list().text(r, kNumberCol).compare(target, Qt::CaseInsensitive) == 0) {
      list().setRow(r);
      break;
    }
  }
  // Called explicitly because the merged quota may already be on the current row, where setRow()
  // changes nothing.
  showConsumption(target);
}

void Frmdek::import() {
  if (!butdr->isEnabled() || chapter_.isEmpty()) return;
  const QString path = chooseImportLibrary(QStringLiteral("导入补充定额"));
  if (path.isEmpty()) return;
  QuotaImportResult result;
  try {
    const QuotaLibrary other = QuotaLibrary::open(path);
    result = importSupplementaryQuotas(lib_, other, chapter_);
  } catch (const store::StoreError&) {
    // A source that cannot be opened or read is reported as an empty result, through the same
    // message as a finished import.
    result = {};
  }
  listing(Filter::all().equal(QStringLiteral("sybh"), chapter_));
  warn(quotaImportMessage(result));
}

void Frmdek::find(const QString& text) {
  // Filters found by the search go through listing(), so they become filter_ and a category change
  // repeats the found list instead of the chapter.
  findRecords(findjg, text, QStringLiteral("deh"), list(), [this](const Filter& filter) { listing(filter); }, true);
}

void Frmdek::listEdited(int row, int col, const QString& oldText) {
  const QString text = list().text(row, col);
  if (text == oldText || col < 1 || col == kPriceCol || col > kChapterCol) return;
  // Indexed by grid column. The blanks are column 0, the price, which the check above turns away,
  // and the fee, whose field comes from feeColumn().
  static const QStringList columns = {QString(), QStringLiteral("deh"), QStringLiteral("mc"), QStringLiteral("dw"), QString(),
                                      QStringLiteral("dergf"), QStringLiteral("declf"), QStringLiteral("dejxf"), QString(), QStringLiteral("sybh")};
  const QString column = col == kFeeCol ? feeColumn() : columns.at(col);
  // When the number itself was edited, the library still knows the quota by its old one.
  const QString deh = col == kNumberCol ? oldText : list().text(row, kNumberCol);
  QString refusal;
  try {
    refusal = editQuota(lib_, deh, column, text);
  } catch (const store::StoreError& e) {
    refusal = store::userMessage(e);
  }
  if (!refusal.isEmpty()) {
    list().setText(row, col, oldText);
    warn(refusal);
    return;
  }
  if (isQuotaNumberColumn(column)) {
    double sum = 0;
    // The price is the sum of columns 5 to 8: 20, 50, 10 and a fee of 4.5 give 84.50.
    for (int c = 5; c <= kFeeCol; ++c) sum += val(list().text(row, c));
    list().setText(row, kPriceCol, money(sum));
  }
  // Follows the renamed quota, so that later edits of its notes and quantities use the new number.
  if (col == kNumberCol) shownQuota_ = text.trimmed();
}

// Stores quantities only; edits in other columns and on lines without a resource are ignored. A
// blank quantity passes the number check, while other text that is not a number is put back with a
// message.
void Frmdek::consumptionEdited(int row, int col, const QString& oldText) {
  const QString text = consumption().text(row, col);
  if (text == oldText || col != kQuantityCol || mode() == MaintenanceMode::Browse) return;
  const QString code = consumption().text(row, kCodeCol);
  if (code.isEmpty() || shownQuota_.isEmpty()) return;
  if (!text.trimmed().isEmpty() && !isNumeric(text.trimmed())) {
    consumption().setText(row, col, oldText);
    warn(notANumberMessage(text));
    return;
  }
  try {
    ConsumptionTable(lib_).setQuantity(shownQuota_, code, val(text));
  } catch (const store::StoreError& e) {
    consumption().setText(row, col, oldText);
    warn(store::userMessage(e));
  }
}

void Frmdek::codeButton(int row) {
  AppState::instance().dqk = 1;
  // Opens the picker at the resource of this row; the one chosen there comes back through bcjg().
  showPickerAt(lib_, consumption().text(row, kCodeCol));
}

// Returns true only when the resource was stored. The parameter hides the method of the same name,
// hence this->mode() for the maintenance check.
bool Frmdek::bcjg(int mode, const PickedMaterial& picked) {
  const QString deh = shownQuota_;
  if (deh.isEmpty() || picked.cjid.isEmpty() || this->mode() == MaintenanceMode::Browse) return false;
  const GridModel& c = consumption();
  const int row = c.row();
  const QString replaced = row >= 1 ? c.text(row, kCodeCol) : QString();
  const QString quantity = row >= 1 ? c.text(row, kQuantityCol).trimmed() : QString();
  try {
    // The current row supplies the code to replace and the quantity. A blank or non-numeric
    // quantity is passed as no value rather than as zero.
    setQuotaResource(lib_, deh, mode, replaced, picked, isNumeric(quantity) ? std::optional<double>(val(quantity)) : std::nullopt);
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
    return false;
  }
  showConsumption(deh);
  for (int r = 1; r < consumption().rows(); ++r) {
    if (consumption().text(r, kCodeCol).compare(picked.cjid, Qt::CaseInsensitive) == 0) {
      consumption().setRow(r);
      break;
    }
  }
  return true;
}

// A new title is kept only while butedit is pressed and the text is not empty. Otherwise, or when
// storing fails, control falls through to the end, where the stored title is put back.
void Frmdek::chapterRenamed(QTreeWidgetItem* item) {
  const QString syid = item->data(0, Qt::UserRole).toString();
  const QString text = item->text(0);
  std::optional<Chapter> chapter;
  try {
    chapter = ChapterTable(lib_).bySyid(syid);
    if (chapter && butedit->isChecked() && !text.isEmpty()) {
      ChapterTable(lib_).setTitle(syid, text);
      return;
    }
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
  // Putting the title back raises itemChanged again, which would call this method a second time.
  const QSignalBlocker block(Tree1);
  if (chapter) item->setText(0, chapter->btm);
}

// Runs on each change of the text, so notes are stored while they are typed and there is no
// separate save. With no chapter or quota chosen the text is not stored.
void Frmdek::noteEdited(int box) {
  const QString text = Text1[size_t(box)]->toPlainText();
  try {
    if (box == 0) {
      if (!chapter_.isEmpty()) ChapterTable(lib_).setNote(chapter_, text);
    } else if (!shownQuota_.isEmpty()) {
      QuotaNoteTable notes(lib_);
      if (box == 1) notes.setWorkContent(shownQuota_, text);
      else notes.setFootnote(shownQuota_, text);
    }
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
}

}  // namespace ostrel::library
