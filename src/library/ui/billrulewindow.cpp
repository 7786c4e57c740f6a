/*
 * Drives a three-part editor over a bill-rule library: choosing a tree node loads its items, the
 * current item's key selects the outline below, and an explanation box takes turns with that
 * outline in one stacked widget. Grid edits go straight to the library, and the old text is put
 * back when a write fails, while text typed in the box waits until savePendingText runs. Cell
 * changes and clicks of both grids meet in rowChanged, which keeps xmid_, lastGrid_ and the
 * outline in step. filling_ mutes it while a grid is rebuilt, so rebuilding code calls it
 * afterwards where its effects are wanted.
 */
#include "library/ui/billrulewindow.h"

#include "base/ui/mainwindowaccess.h"
#include "base/wincolor.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "library/ui/librarygrid.h"
#include "library/ui/libraryparts.h"
#include "shell/appstate.h"
#include "store/fileerrors.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

using Kind = BillOutlineRow::Kind;

QString title() { return QApplication::applicationDisplayName(); }

// The item columns the item grid edits, by grid column.
QString itemColumn(int col) {
  switch (col) {
    case Frmqdk::kCodeCol: return QStringLiteral("bh");
    case Frmqdk::kNameCol: return QStringLiteral("mc");
    case Frmqdk::kUnitCol: return QStringLiteral("dw");
    case Frmqdk::kRuleCol: return QStringLiteral("RULE");
    // The empty name tells itemEdited that the column is not stored, so nothing is written.
    default: return {};
  }
}

QComboBox* addComboTool(QToolBar* bar, const char* name, const char* caption) {
  bar->addWidget(new QLabel(QString::fromUtf8(caption), bar));
  auto* box = new QComboBox(bar);
  box->setObjectName(QLatin1String(name));
  // Needed by the constructor too: a combo box has a line edit to connect to only while it is
  // editable.
  box->setEditable(true);
  box->setMinimumWidth(110);
  bar->addWidget(box);
  return box;
}

}  // namespace

Frmqdk::Frmqdk(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Frmqdk"));
  setWindowTitle(QStringLiteral("清单规则库"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ABar1"));
  butcr = addTool(bar, "butcr", "插入清单", "插入清单");
  butnr = addTool(bar, "butnr", "增加内容", "增加工作内容");
  butgx = addTool(bar, "butgx", "增加工序", "增加工序");
  butde = addTool(bar, "butde", "增加定额", "增加定额");
  bar->addSeparator();
  butsc = addTool(bar, "butsc", "删除", "删除");
  butcopy = addTool(bar, "butcopy", "复制清单", "复制清单");
  butcopy->setEnabled(false);  // copying a bill item is not offered
  bar->addSeparator();
  findfh = addComboTool(bar, "findfh", " 字符 ");
  findjg = addComboTool(bar, "findjg", " 记录 ");
  findAction = addTool(bar, "find", "查找", "查找");
  bar->addSeparator();
  butsm = addTool(bar, "butsm", "章节说明", "章节说明");
  butsm->setCheckable(true);
  layout->addWidget(bar);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("Labre(1)"));
  Tree1 = new QTreeWidget(split);
  Tree1->setObjectName(QStringLiteral("Tree1"));
  Tree1->setHeaderHidden(true);
  Tree1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  grids_ = new QSplitter(Qt::Vertical, split);
  grids_->setObjectName(QStringLiteral("Labre(0)"));
  // The headings follow the order of the column constants, so xmid is kKeyCol. It is hidden, yet
  // edits, deletion and selection read the item's key back from it.
  items_ = makeLibraryGrid(grids_, 0, QStringLiteral("  |xmid|<清单编号    |<项目名称                      |<单位  |<计算规则                    "));
  items().setColHidden(kKeyCol, true);
  items().setEditable(true);
  items().setColEditable(kKeyCol, false);
  lower_ = new QStackedWidget(grids_);
  outline_ = makeLibraryGrid(lower_, 1, QStringLiteral("  |<类别  |<内容/定额号              |<工序/定额名称                  |<单位  |zyid"));
  outline().setColHidden(kProcessIdCol, true);
  // One heading row and one blank row: the outline keeps row 1 even when rows_ is empty, and
  // outlineRow answers null for it.
  outline().setRows(2);
  Text1 = new QPlainTextEdit(lower_);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setToolTip(QStringLiteral("备注说明"));
  Text1->setFont(QFont(QStringLiteral("宋体"), 9));
  Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
  lower_->addWidget(outline_->view());
  lower_->addWidget(Text1);
  grids_->setStretchFactor(0, 1);
  grids_->setStretchFactor(1, 1);
  split->setStretchFactor(1, 1);
  split->setSizes({240, 900});
  layout->addWidget(split, 1);

  // The node shows only the chapter's name; its ID travels in the UserRole data that fillTree
  // stored.
  const auto chosen = [this](QTreeWidgetItem* node) { xsqd(node->data(0, Qt::UserRole).toString()); };
  connect(Tree1, &QTreeWidget::itemClicked, this, chosen);
  connect(Tree1, &QTreeWidget::itemActivated, this, chosen);
  connect(Tree1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { chapterRenamed(node); });
  connect(&items(), &GridModel::currentCellChanged, this, [this] { rowChanged(0); });
  connect(&outline(), &GridModel::currentCellChanged, this, [this] { rowChanged(1); });
  // Clicks are connected as well as cell changes, so that a click also records its grid in
  // lastGrid_, which decides what remove() deletes.
  connect(items_->view(), &GridView::cellClicked, this, [this] { rowChanged(0); });
  connect(outline_->view(), &GridView::cellClicked, this, [this] { rowChanged(1); });
  connect(items_->view(), &GridView::cellEdited, this, [this](int r, int c, const QString& old) { itemEdited(r, c, old); });
  connect(outline_->view(), &GridView::cellEdited, this, [this](int r, int c, const QString& old) { outlineEdited(r, c, old); });
  connect(items_->view(), &GridView::cellButtonClicked, this, [this] { ruleButton(); });
  // Typing counts as an edit only while the box belongs to a chapter or an item; otherwise there
  // would be no key to save it under.
  connect(Text1, &QPlainTextEdit::textChanged, this, [this] { boxEdited_ = boxTarget_ != BoxTarget::None; });
  connect(butcr, &QAction::triggered, this, [this] { insertItem(); });
  connect(butnr, &QAction::triggered, this, [this] { addContent(); });
  connect(butgx, &QAction::triggered, this, [this] { addProcess(); });
  connect(butde, &QAction::triggered, this, [this] { addQuotas(); });
  connect(butsc, &QAction::triggered, this, [this] { remove(); });
  connect(findAction, &QAction::triggered, this, [this] { find(); });
  connect(findjg->lineEdit(), &QLineEdit::returnPressed, this, [this] { find(); });
  connect(findfh->lineEdit(), &QLineEdit::returnPressed, this, [this] { find(); });
  connect(butsm, &QAction::triggered, this, [this] { toggleBox(); });
  trackActiveLibrary(this, 2);
}

GridModel& Frmqdk::items() const { return items_->model(); }
GridModel& Frmqdk::outline() const { return outline_->model(); }
bool Frmqdk::hasTree() const { return Tree1->topLevelItemCount() > 0; }
bool Frmqdk::boxShown() const { return lower_->currentWidget() == Text1; }

// Grid row 1 is rows_[0], since row 0 holds the headings. The pointer leads into rows_ and is
// invalid once buildOutline has run, so callers copy the ids they need later.
const BillOutlineRow* Frmqdk::outlineRow(int row) const {
  return row >= 1 && size_t(row - 1) < rows_.size() ? &rows_[size_t(row - 1)] : nullptr;
}

void Frmqdk::failed(const store::StoreError& e) { QMessageBox::warning(this, title(), store::userMessage(e)); }

// A cancelled box gives an empty string, so callers treat cancelling and a blank answer alike.
QString Frmqdk::ask(const QString& prompt) { return QInputDialog::getText(this, title(), prompt).trimmed(); }

// ---------------------------------------------------------------- library and chapters

void Frmqdk::dkdek(const QString& path) {
  AppState::instance().dqk = 2;
  // Must come before lib_ is replaced: boxChapter_ and boxItem_ are keys of the library that is
  // still open here.
  savePendingText();
  try {
    // If opening throws, the assignment does not happen, and the previous library stays in use
    // with its tree and grids.
    lib_ = QuotaLibrary::openUsable(path);
  } catch (const store::StoreError& e) {
    failed(e);
    return;
  }
  chapter_.clear();
  xmid_ = 0;
  hideBox();
  fillTree();
}

void Frmqdk::fillTree() {
  // Filling in texts and flags would otherwise emit itemChanged and run chapterRenamed for the
  // nodes being built.
  const QSignalBlocker block(Tree1);
  Tree1->clear();
  std::vector<BillChapter> chapters;
  try {
    chapters = BillRules(lib_).chapters();
  } catch (const store::StoreError& e) {
    failed(e);
    return;
  }
  // The last node of each level (1 to 4 for codes of up to 2, 4, 6 and 8 characters); a chapter
  // whose level above has no node yet has no place in the tree.
  QTreeWidgetItem* last[5] = {};
  for (const BillChapter& c : chapters) {
    if (c.mc.isEmpty()) continue;
    const qsizetype n = c.ID.size();
    // Other lengths, such as 3 or 9 characters, get level 5: they hang under the last level 4 node
    // and never become a parent themselves.
    const int level = n <= 2 ? 1 : n == 4 ? 2 : n == 6 ? 3 : n == 8 ? 4 : 5;
    QTreeWidgetItem* parent = level == 1 ? nullptr : last[level - 2];
    if (level > 1 && !parent) continue;
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree1);
    node->setText(0, c.mc);
    node->setData(0, Qt::UserRole, c.ID);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (level <= 4) {
      last[level - 1] = node;
      // A new node closes the deeper levels. After "01", "0101", "02" a code "020101" finds no
      // level 2 node and is skipped instead of landing under "0101".
      for (int l = level; l < 5; ++l) last[l] = nullptr;
    }
  }
}

void Frmqdk::clearGrids() {
  items().setRows(1);
  outline().setRows(2);
  outline().setRowTexts(1, {});
  rows_.clear();
  xmid_ = 0;
}

void Frmqdk::xsqd(const QString& id) {
  savePendingText();
  std::optional<BillChapter> chapter;
  std::vector<BillItem> list;
  try {
    const BillRules rules(lib_);
    for (const BillChapter& c : rules.chapters()) {
      if (c.ID == id) {
        chapter = c;
        break;
      }
    }
    // An unknown ID leaves the chapter, the grids and the box as they are.
    if (!chapter) return;
    list = rules.items(Filter::all().equal(QStringLiteral("zjid"), id));
  } catch (const store::StoreError& e) {
    failed(e);
    return;
  }
  chapter_ = chapter->ID;
  // Set only after the pending text was saved above, because a chapter's text is stored under this
  // ID.
  boxChapter_ = chapter_;
  // A RULE that is empty but not null is enough to bring up the box.
  if (!chapter->sm.isEmpty() || !chapter->RULE.isNull()) {
    showBox(BoxTarget::Chapter, explanationText(chapter->sm, chapter->RULE), false);
  } else {
    hideBox();
  }
  AppState::instance().dqk = 2;
  // A chapter without items shows an empty item grid and leaves the outline as it was.
  listItems(list);
}

void Frmqdk::chapterRenamed(QTreeWidgetItem* node) {
  // Runs after a node was edited in place. The stored chapter is looked up first, so that its name
  // is at hand if the new one is refused.
  const QString id = node->data(0, Qt::UserRole).toString();
  const QString name = node->text(0).trimmed();
  std::optional<BillChapter> chapter;
  try {
    for (const BillChapter& c : BillRules(lib_).chapters()) {
      if (c.ID == id) chapter = c;
    }
    if (chapter && !name.isEmpty()) {
      BillRules(lib_).setChapterName(id, name);
      return;
    }
  } catch (const store::StoreError& e) {
    failed(e);
  }
  // An empty name is refused: the node keeps its name.
  const QSignalBlocker block(Tree1);
  // A failed write ends here as well and puts the stored name back; if no chapter was found the
  // text becomes empty. The blocker keeps this change from calling the method again.
  node->setText(0, chapter ? chapter->mc : QString());
}

// ---------------------------------------------------------------- the grids

void Frmqdk::listItems(const std::vector<BillItem>& list) {
  // Changing rows and the current cell would run rowChanged on a half-filled grid; one call after
  // the filling replaces those.
  filling_ = true;
  {
    GridModel& g = items();
    GridModel::Batch batch(g);
    g.setRows(1);
    std::vector<QString> texts;
    texts.reserve(list.size() * 6);
    for (const BillItem& i : list) {
      // Six texts for each item in grid column order: the blank fixed column, then kKeyCol to
      // kRuleCol. appendRows gets them as one flat list, so a new column has to be added here and
      // in the headings together.
      for (const QString& t : {QString(), QString::number(i.xmid), i.bh, i.mc, i.dw, i.RULE}) texts.push_back(t);
    }
    g.appendRows(int(list.size()), std::move(texts));
    // The lower bound keeps the current cell off the fixed column and the hidden key: from column
    // 1 it moves to 2, while column 4 stays 4.
    if (!list.empty()) g.setCurrent(1, std::max(g.col(), kCodeCol));
  }
  items_->applyWidths();
  items_->view()->autoSizeColumn(kCodeCol);
  filling_ = false;
  // A new listing leaves the box as it is (it may show the chapter's text).
  listing_ = true;
  if (!list.empty()) rowChanged(0);
  listing_ = false;
}

// Brings the window in line with the current cell of grid i, 0 for the items and 1 for the
// outline. The outline is read again only when another item becomes current, so moving along one
// row does not rebuild it.
void Frmqdk::rowChanged(int i) {
  if (filling_) return;
  lastGrid_ = i;
  GridModel& g = i == 0 ? items() : outline();
  if (i == 0) {
    savePendingText();
    // Key 0 stands for no item: xmid_ then becomes 0 and the outline is not rebuilt.
    const qint64 xmid = g.row() >= 1 && g.rows() > 1 ? g.text(g.row(), kKeyCol).toLongLong() : 0;
    if (xmid != 0 && xmid != xmid_) {
      // buildOutline reads the item from xmid_, so it is set before the call.
      xmid_ = xmid;
      buildOutline();
    }
    xmid_ = xmid;
    if (g.col() == kRuleCol && g.row() >= 1) {
      g.setComboList(QStringLiteral("..."));
    } else {
      g.setComboList(QString());
      // Leaving the rule column closes the box. It stays open during a new listing, and also when
      // toggleBox has hidden the item grid to give the box the whole height.
      if (!listing_ && boxShown() && items_->view()->isVisible()) hideBox();
    }
  } else {
    // Work-content names and process names are edited in place.
    const BillOutlineRow* row = outlineRow(g.row());
    // The flag applies to the whole grid, so it is worked out anew at each move; the blank row has
    // no outline row and is not editable.
    g.setEditable(row && ((row->kind == Kind::Content && g.col() == kOutlineNameCol) || (row->kind == Kind::Process && g.col() == kProcessCol)));
  }
  grid(i)->showStatus();
}

// Rebuilds rows_ and the grid together, so that grid row r shows rows_[r - 1]. Rows are not
// patched after an insertion or deletion; the callers run this again and then look up their row.
void Frmqdk::buildOutline() {
  try {
    rows_ = billOutline(BillRules(lib_), xmid_, quotaTableName(0));
  } catch (const store::StoreError& e) {
    // After a failed read the outline is shown empty rather than with another item's rows.
    rows_.clear();
    failed(e);
  }
  const QColor contentColour = winColor(AppState::instance().rowcolor[1]);
  const QColor processColour = winColor(AppState::instance().rowcolor[2]);
  filling_ = true;
  {
    GridModel& g = outline();
    GridModel::Batch batch(g);
    g.setRows(1);
    // Five outline rows need six grid rows with the heading; none at all still gives two, the
    // second being the blank row.
    g.setRows(std::max<int>(2, int(rows_.size()) + 1));
    g.setRowTexts(1, {});
    for (int r = 1; r <= int(rows_.size()); ++r) {
      const BillOutlineRow& row = rows_[size_t(r - 1)];
      switch (row.kind) {
        case Kind::Content:
          g.setRowTexts(r, {QString(), QStringLiteral("内容"), row.name, QString(), QString(), QString()});
          g.setOutlineLevel(r, 1);
          g.setBackColor({r, 1, r, g.cols() - 1}, contentColour);
          break;
        case Kind::Process:
          g.setRowTexts(r, {QString(), QStringLiteral("工序"), QString(), row.name, QString(), QString::number(row.zyid)});
          g.setOutlineLevel(r, 2);
          g.setBackColor({r, 1, r, g.cols() - 1}, processColour);
          break;
        case Kind::Quota:
          g.setRowTexts(r, {QString(), QString(), row.deh, row.name, row.dw, QString::number(row.zyid)});
          g.setOutlineLevel(r, 3);
          break;
      }
    }
    // The current cell goes back to the first row while filling_ is set, so callers that want
    // another row move there themselves and call rowChanged(1).
    g.setCurrent(1, std::max(g.col(), kKindCol));
  }
  outline_->view()->autoSizeColumn(kProcessCol);
  outline_->view()->autoSizeColumn(kQuotaUnitCol);
  outline_->applyWidths();
  filling_ = false;
}

// Contents are matched by nrid, the other kinds by zyid. The kind is compared too, because a quota
// row carries the zyid of its process. Without a match the answer is row 1, which buildOutline
// keeps in place.
int Frmqdk::outlineRowOf(Kind kind, qint64 id) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].kind == kind && (kind == Kind::Content ? rows_[i].nrid : rows_[i].zyid) == id) return int(i) + 1;
  }
  return 1;
}

void Frmqdk::itemEdited(int row, int col, const QString& oldText) {
  const QString column = itemColumn(col);
  const QString text = items().text(row, col);
  if (column.isEmpty() || text == oldText) return;
  try {
    // The key comes from the edited row and not from xmid_, so the write goes to that row
    // whichever item is current.
    BillRules(lib_).updateItem(items().text(row, kKeyCol).toLongLong(), column, text);
  } catch (const store::StoreError& e) {
    // The cell already shows the new text; it is put back so that the grid agrees with the
    // library.
    items().setText(row, col, oldText);
    failed(e);
  }
}

void Frmqdk::outlineEdited(int row, int col, const QString& oldText) {
  const BillOutlineRow* r = outlineRow(row);
  const QString text = outline().text(row, col).trimmed();
  if (!r || text == oldText) return;
  try {
    if (r->kind == Kind::Content && col == kOutlineNameCol && !text.isEmpty()) {
      BillRules(lib_).renameWorkContent(r->nrid, text);
      // There is no rebuild after a rename, so rows_ is updated by hand; remove() takes a
      // content's name for its question from there.
      rows_[size_t(row - 1)].name = text;
      return;
    }
    if (r->kind == Kind::Process && col == kProcessCol && !text.isEmpty()) {
      BillRules(lib_).renameProcess(r->zyid, text);
      rows_[size_t(row - 1)].name = text;
      return;
    }
  } catch (const store::StoreError& e) {
    failed(e);
  }
  // Reached by an emptied name, a cell that holds no name, and a failed write; in these cases the
  // cell returns to its former text.
  outline().setText(row, col, oldText);
}

// ---------------------------------------------------------------- the explanation box

void Frmqdk::ruleButton() {
  const int row = items().row();
  if (row < 1 || items().rows() <= 1) return;
  std::optional<BillItem> item;
  try {
    for (const BillItem& i : BillRules(lib_).items(Filter::all().equal(QStringLiteral("xmid"), items().text(row, kKeyCol).toLongLong()))) item = i;
  } catch (const store::StoreError& e) {
    failed(e);
    return;
  }
  // The item is read afresh from the library; if it is no longer there, the box stays as it was.
  if (!item) return;
  // Has to run before boxItem_ changes, or text typed for the previous item would be stored under
  // this one.
  savePendingText();
  boxItem_ = item->xmid;
  showBox(BoxTarget::Item, explanationText(item->sm, item->RULE), false);
}

void Frmqdk::showBox(BoxTarget target, const QString& text, bool overBoth) {
  boxTarget_ = target;
  {
    // boxTarget_ is already set, so without the blocker this text would be taken for the user's
    // edit.
    const QSignalBlocker block(Text1);
    Text1->setPlainText(text);
  }
  boxEdited_ = false;
  items_->view()->setVisible(!overBoth);
  lower_->setCurrentWidget(Text1);
  // setChecked does not emit triggered, so toggleBox is not called from here.
  butsm->setChecked(target == BoxTarget::Chapter || overBoth);
}

void Frmqdk::hideBox() {
  // Only the display changes after this: the text and boxTarget_ remain, so toggleBox can bring
  // the same text back and later edits still find their key.
  savePendingText();
  items_->view()->setVisible(true);
  lower_->setCurrentWidget(outline_->view());
  butsm->setChecked(false);
}

void Frmqdk::toggleBox() {
  // The action has already flipped its state: pressed shows the box over both grids.
  if (butsm->isChecked()) {
    // Shows whatever text the box last held; nothing is loaded here.
    items_->view()->setVisible(false);
    lower_->setCurrentWidget(Text1);
  } else {
    hideBox();
  }
}

void Frmqdk::savePendingText() {
  if (!boxEdited_ || boxTarget_ == BoxTarget::None) return;
  try {
    BillRules rules(lib_);
    if (boxTarget_ == BoxTarget::Chapter) rules.setChapterExplanation(boxChapter_, Text1->toPlainText());
    else rules.updateItem(boxItem_, QStringLiteral("sm"), Text1->toPlainText());
    // Cleared only once the write has succeeded, so a failed text stays pending and the next call
    // tries again.
    boxEdited_ = false;
  } catch (const store::StoreError& e) {
    failed(e);
  }
}

void Frmqdk::closeEvent(QCloseEvent* event) {
  savePendingText();
  QWidget::closeEvent(event);
}

// Covers hiding without closing. When closing has already saved the text, boxEdited_ is false and
// this save does nothing.
void Frmqdk::hideEvent(QHideEvent* event) {
  savePendingText();
  QWidget::hideEvent(event);
}

// ---------------------------------------------------------------- the tools

void Frmqdk::insertItem() {
  if (chapter_.isEmpty()) return;
  qint64 xmid = 0;
  std::vector<BillItem> list;
  try {
    BillRules rules(lib_);
    xmid = rules.addItemWithOwnCode(chapter_);
    // The whole chapter is listed again, which also replaces the result of a search if one is
    // shown.
    list = rules.items(Filter::all().equal(QStringLiteral("zjid"), chapter_));
  } catch (const store::StoreError& e) {
    failed(e);
    return;
  }
  listItems(list);
  for (int r = 1; r < items().rows(); ++r) {
    // The new row is found by its key, so its place in the listing does not matter.
    if (items().text(r, kKeyCol).toLongLong() == xmid) items().setCurrent(r, kCodeCol);
  }
  items_->view()->startEdit(items().row(), kCodeCol);
}

void Frmqdk::addContent() {
  if (xmid_ == 0) return;
  const QString name = ask(QStringLiteral("请输入增加工作内容名称"));
  if (name.isEmpty()) return;
  qint64 nrid = 0;
  try {
    nrid = BillRules(lib_).addWorkContent(xmid_, name);
  } catch (const store::StoreError& e) {
    failed(e);
    return;
  }
  buildOutline();
  outline().setCurrent(outlineRowOf(Kind::Content, nrid), kOutlineNameCol);
  // buildOutline ran with rowChanged muted. This call makes the new name editable and the outline
  // the grid that remove() acts on.
  rowChanged(1);
}

void Frmqdk::addProcess() {
  const BillOutlineRow* row = outlineRow(outline().row());
  if (!row || row->kind != Kind::Content) return;
  // Copied before the input box opens: it runs its own event loop, and row would dangle if the
  // outline were rebuilt meanwhile.
  const qint64 nrid = row->nrid;
  const QString name = ask(QStringLiteral("请输入增加工作工序名称"));
  if (name.isEmpty()) return;
  qint64 zyid = 0;
  try {
    zyid = BillRules(lib_).addProcess(nrid, name);
  } catch (const store::StoreError& e) {
    failed(e);
    return;
  }
  buildOutline();
  outline().setCurrent(outlineRowOf(Kind::Process, zyid), kProcessCol);
  rowChanged(1);
}

void Frmqdk::addQuotas() {
  const int at = outline().row();
  const BillOutlineRow* row = outlineRow(at);
  if (!row) return;
  // A quota row carries the zyid of its process, so quotas can be added from the process row or
  // from one of its quotas.
  qint64 zyid = row->zyid;
  // A work-content row stands for its first process.
  if (row->kind == Kind::Content && outlineRow(at + 1) && outlineRow(at + 1)->kind == Kind::Process) zyid = outlineRow(at + 1)->zyid;
  if (zyid == 0) return;
  const QString answer = ask(QStringLiteral("请输入增加的定额号,批量输入格式:1-1,3;表示起始定额号,3表示结束号!"));
  if (answer.isEmpty()) return;
  const QStringList numbers = batchQuotaNumbers(answer);
  // An answer that yields no quota numbers ends here without a write.
  if (numbers.isEmpty()) return;
  try {
    BillRules(lib_).addLinks(zyid, numbers);
  } catch (const store::StoreError& e) {
    failed(e);
    return;
  }
  buildOutline();
  // The current cell goes to the process itself, above its quotas, so a further batch can follow
  // at once.
  outline().setCurrent(outlineRowOf(Kind::Process, zyid), kKindCol);
  rowChanged(1);
}

void Frmqdk::remove() {
  if (lastGrid_ == 0) {
    const int r = items().row();
    if (r < 1 || items().rows() <= 1) return;
    const QString code = items().text(r, kCodeCol);
    if (QMessageBox::question(this, title(), QStringLiteral("是否删除清单编号为[") + code + QStringLiteral("]的清单项目?")) != QMessageBox::Yes) return;
    try {
      BillRules(lib_).removeItem(items().text(r, kKeyCol).toLongLong());
    } catch (const store::StoreError& e) {
      failed(e);
      return;
    }
    // Drops unsaved text of the deleted item, which rowChanged would otherwise try to save. It
    // must precede removeDataRows, because the key is read from row r.
    if (boxTarget_ == BoxTarget::Item && boxItem_ == items().text(r, kKeyCol).toLongLong()) boxTarget_ = BoxTarget::None;
    filling_ = true;
    items().removeDataRows(r);
    filling_ = false;
    rows_.clear();
    outline().setRows(1);
    outline().setRows(2);
    // With xmid_ at 0 the call below builds the outline of whichever item is now current.
    xmid_ = 0;
    if (items().rows() > 1) rowChanged(0);
    return;
  }
  const BillOutlineRow* row = outlineRow(outline().row());
  if (!row) return;
  // Contents have their name in another grid column than processes and quotas, which share
  // kProcessCol.
  const QString name = row->kind == Kind::Content ? row->name : outline().text(outline().row(), kProcessCol);
  if (QMessageBox::question(this, title(), QStringLiteral("是否删除[") + name + QStringLiteral("]的项目?")) != QMessageBox::Yes) return;
  try {
    BillRules rules(lib_);
    switch (row->kind) {
      case Kind::Content: rules.removeWorkContent(row->nrid); break;
      case Kind::Process: rules.removeProcess(row->zyid); break;
      // A link has no id of its own here: the process and the quota number name it together.
      case Kind::Quota: rules.removeLink(row->zyid, row->deh); break;
    }
  } catch (const store::StoreError& e) {
    failed(e);
    return;
  }
  // Taken before the rebuild, which moves the current cell to row 1.
  const int at = outline().row();
  buildOutline();
  // Stays at the same place if possible: after deleting the last of four entries, at is 4 but the
  // last grid row is 3, so row 3 is chosen.
  outline().setCurrent(std::min(at, outline().rows() - 1), kKindCol);
}

// All codes are tried before any name, so a matching code further down wins over a matching name
// above it. The search starts from the top each time.
bool Frmqdk::locate(const QString& text) {
  for (int col : {kCodeCol, kNameCol}) {
    for (int r = 1; r < items().rows(); ++r) {
      if (items().text(r, col).startsWith(text, Qt::CaseInsensitive)) {
        items().setCurrent(r, col);
        return true;
      }
    }
  }
  return false;
}

void Frmqdk::find() {
  const auto remember = [](QComboBox* box, const QString& text) {
    // A text enters the drop-down list only once.
    if (box->findText(text) < 0) box->addItem(text);
    box->setCurrentText(text);
  };
  const QString record = findjg->currentText().trimmed();
  const QString chars = findfh->currentText().trimmed();
  if (!record.isEmpty()) {
    remember(findjg, record);
    std::vector<BillItem> found;
    try {
      const BillRules rules(lib_);
      const QString pattern = QLatin1Char('*') + record + QLatin1Char('*');
      found = rules.items(Filter::all().like(QStringLiteral("bh"), pattern));
      // Names are searched only when no code contains the text. Both queries cover the whole
      // library, not just the chapter shown.
      if (found.empty()) found = rules.items(Filter::all().like(QStringLiteral("mc"), pattern));
    } catch (const store::StoreError& e) {
      failed(e);
      return;
    }
    // chapter_ is not touched, so insertItem still adds to the chapter chosen last in the tree.
    listItems(found);
    if (found.empty()) return;
    // The query finds the text anywhere, but locate looks only at beginnings; without such a match
    // the first row stays current.
    locate(record);
  }
  if (!chars.isEmpty()) {
    remember(findfh, chars);
    // Looks only through the items now listed, which are the ones just found if a record text was
    // given too.
    locate(chars);
  }
}

}  // namespace ostrel::library
