/*
 * Offers four sources beside one shared list: templates, quota chapters, the price catalogue and
 * standard items, numbered 1 to 4, each with its own tree. The number of the source shown lives in
 * the document as kbtab, which toolClicked writes. A click in a tree runs find, which turns the
 * current node into a condition for lookup_; searches and followRow fill the same list. Taking a
 * list entry is just announced with takeRequested, whereas ticked standard items are inserted from
 * here. filling_ is set while code changes ticks, so that standardItemChanged stays quiet.
 */
#include "sheet/ui/lowerpane/librarypane.h"

#include "shell/appstate.h"
#include "library/documentlibrary.h"
#include "base/programfolder.h"
#include "calc/operation.h"
#include "grid/ui/gridview.h"
#include "sheet/editing/currentrow.h"
#include "sheet/library/locate.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/rows/standarditems.h"
#include "sheet/editing/undo.h"
#include "sheet/ui/estimatesheetview.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace ostrel::sheet {

namespace {

// buildTree stores the data, note and key of a node under these roles; find reads the data and the
// note, dwzm and insertStandardItems the data.
constexpr int kDataRole = Qt::UserRole;
constexpr int kNoteRole = Qt::UserRole + 1;
constexpr int kKeyRole = Qt::UserRole + 2;

QString templateFolder() { return ProgramFolder::path(QStringLiteral("分项模板")); }

QTreeWidget* makeTree(const char* name, QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(QLatin1String(name));
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  return tree;
}

QAction* makeTool(QToolBar* bar, const char* name, const QString& caption, const QString& tip) {
  QAction* tool = bar->addAction(caption);
  tool->setObjectName(QLatin1String(name));
  tool->setToolTip(tip);
  tool->setCheckable(true);
  return tool;
}

void warnStore(QWidget* owner, const store::StoreError& e) {
  QMessageBox::warning(owner, QApplication::applicationDisplayName(), QStringLiteral("读取定额库失败：") + store::userMessage(e));
}

}  // namespace

LibraryPane::LibraryPane(int slot, QWidget* parent) : QWidget(parent), slot_(slot) {
  setObjectName(QStringLiteral("librarypane"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  auto* header = new QHBoxLayout;
  ABar1_0 = new QToolBar(this);
  ABar1_0->setObjectName(QStringLiteral("ABar1_0"));
  butzc = makeTool(ABar1_0, "butzc", QStringLiteral("标准项目"), QStringLiteral("浏览主材库"));
  butde = makeTool(ABar1_0, "butde", QStringLiteral("选择定额"), QStringLiteral("浏览定额库"));
  butqd = makeTool(ABar1_0, "butqd", QStringLiteral("分项模板"), QStringLiteral("浏览分项模板"));
  butjg = makeTool(ABar1_0, "butjg", QStringLiteral("选择材机"), QStringLiteral("浏览价格库"));
  butzc->setChecked(true);
  connect(ABar1_0, &QToolBar::actionTriggered, this, [this](QAction* tool) { toolClicked(tool); });
  header->addWidget(ABar1_0);

  Opttz_2 = new QRadioButton(QStringLiteral("增加子目"), this);
  Opttz_2->setObjectName(QStringLiteral("Opttz_2"));
  Opttz_2->setToolTip(QStringLiteral("输入一个子目自动增加"));
  Opttz_2->setChecked(true);
  Opttz_3 = new QRadioButton(QStringLiteral("替换子目"), this);
  Opttz_3->setObjectName(QStringLiteral("Opttz_3"));
  Opttz_3->setToolTip(QStringLiteral("如当前行有子目则进行替换"));
  header->addWidget(Opttz_2);
  header->addWidget(Opttz_3);

  Combo2 = new QComboBox(this);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  Combo2->setEditable(true);
  // Return in the box adds no entry by itself; the entries come from searchHistory.
  Combo2->setInsertPolicy(QComboBox::NoInsert);
  Combo2->setMinimumWidth(140);
  connect(Combo2->lineEdit(), &QLineEdit::returnPressed, this, [this] { search(); });
  Command1_19 = new QPushButton(QStringLiteral("查询(&F)"), this);
  Command1_19->setObjectName(QStringLiteral("Command1_19"));
  Command1_19->setToolTip(QStringLiteral("输入关键字模糊查询清单、定额、工料机"));
  connect(Command1_19, &QPushButton::clicked, this, [this] { search(); });
  header->addWidget(Combo2);
  header->addWidget(Command1_19);

  Label2_12 = new QLabel(QStringLiteral("地区价目表:"), this);
  Combo1_6 = new QComboBox(this);
  Combo1_6->setObjectName(QStringLiteral("Combo1_6"));
  Label2_12->hide();
  Combo1_6->hide();
  // activated reports the user's choices and not changes made by code, so filling the box in
  // libraryOpened doesn't choose a price list.
  connect(Combo1_6, &QComboBox::activated, this, [this](int index) { priceListChosen(index); });
  header->addWidget(Label2_12);
  header->addWidget(Combo1_6);
  header->addStretch(1);
  layout->addLayout(header);

  auto* split = new QSplitter(Qt::Horizontal, this);
  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(2);
  Combo3 = new QComboBox(left);
  Combo3->setObjectName(QStringLiteral("Combo3"));
  connect(Combo3, &QComboBox::activated, this, [this](int index) { categoryChosen(index); });
  leftLayout->addWidget(Combo3);
  Tree1_1 = makeTree("Tree1_1", left);
  Tree1_2 = makeTree("Tree1_2", left);
  Tree1_3 = makeTree("Tree1_3", left);
  Tree1_4 = makeTree("Tree1_4", left);
  Tree1_4->setToolTip(QStringLiteral("选择相关项目后双击加入"));
  for (int source = 1; source <= 4; ++source) {
    QTreeWidget* t = tree(source);
    leftLayout->addWidget(t, 1);
    t->setVisible(source == 4);
    t->installEventFilter(this);
    connect(t, &QTreeWidget::itemClicked, this, [this, t](QTreeWidgetItem* item) { nodeClicked(t, item); });
  }
  connect(Tree1_4, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) { standardItemChanged(item, column); });
  connect(Tree1_4, &QTreeWidget::itemDoubleClicked, this, [this] { insertStandardItems(); });

  listStack_ = new QStackedWidget(split);
  mstj2 = new GridView(listStack_);
  mstj2->setObjectName(QStringLiteral("mstj2"));
  // The view shows the grid inside lookup_, so a listing made through lookup_ appears here without
  // being copied.
  mstj2->setModel(&lookup_.grid());
  mstj2->setOutlineBar(true);
  // Columns fit the entries listed (prices of thousands, long names), and grow with later listings.
  mstj2->setKeepWidths(true);
  // Only the ticks of the list change; its texts are not edited.
  mstj2->setBeforeEdit([this](int row, int col) { return lookup_.grid().hasCheckBox(row, col); });
  connect(mstj2, &GridView::cellDoubleClicked, this, [this] { emit takeRequested(); });
  // A listed quota shows its work content and footnote as the list's tool tip.
  connect(&lookup_.grid(), &GridModel::currentCellChanged, this, [this](int row, int, int oldRow, int) {
    // The tip is read from the quota library, so it is fetched just when the row changes, and not
    // for other listings or while the library is closed.
    if (row == oldRow || lookup_.listing() != LookupGrid::Listing::Quotas || !doc().dedb.isOpen()) return;
    const QString tip = quotaToolTip(doc(), lookup_.grid().text(row, 2));
    if (!tip.isEmpty()) mstj2->setToolTip(tip);
  });
  connect(mstj2, &GridView::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) emit takeRequested();
    // Esc goes back to the tree of the library shown.
    if (key == Qt::Key_Escape) {
      QTreeWidget* trees[] = {nullptr, Tree1_1, Tree1_2, Tree1_3, Tree1_4};
      const int k = kbtab();
      if (k >= 1 && k <= 4 && trees[k]) trees[k]->setFocus(Qt::ShortcutFocusReason);
    }
  });
  Text5 = new QPlainTextEdit(listStack_);
  Text5->setObjectName(QStringLiteral("Text5"));
  Text5->setReadOnly(true);
  listStack_->addWidget(mstj2);
  listStack_->addWidget(Text5);
  split->addWidget(left);
  split->addWidget(listStack_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 3);
  layout->addWidget(split, 1);
}

LibraryPane::~LibraryPane() = default;

DocSlot& LibraryPane::doc() const { return AppState::instance().slot(slot_); }

QTreeWidget* LibraryPane::tree(int source) const {
  switch (source) {
    case 1: return Tree1_1;
    case 2: return Tree1_2;
    case 3: return Tree1_3;
    case 4: return Tree1_4;
    default: return nullptr;
  }
}

// Creates the items in one pass. A node's parent is an index into the same list, so parents have
// to come before their children: parent 2 is looked up as items[2], and a negative parent makes a
// top-level node. Setting the ticks raises itemChanged, which filling_ keeps standardItemChanged
// from acting on.
void LibraryPane::buildTree(QTreeWidget* tree, const LibraryTree& nodes, bool checkable) {
  filling_ = true;
  tree->clear();
  std::vector<QTreeWidgetItem*> items;
  items.reserve(nodes.size());
  for (const LibraryNode& n : nodes) {
    QTreeWidgetItem* parent = n.parent >= 0 ? items[size_t(n.parent)] : nullptr;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, n.text);
    item->setData(0, kDataRole, n.data);
    item->setData(0, kNoteRole, n.note);
    item->setData(0, kKeyRole, n.key);
    if (checkable) item->setCheckState(0, Qt::Unchecked);
    items.push_back(item);
  }
  filling_ = false;
}

// Fills the trees before showSource, which may list from them at once. Setting the index of Combo3
// by code doesn't raise activated, so categoryChosen isn't run and loadbzxm has to be called here.
void LibraryPane::documentOpened(const QStringList& itemTables, int currentItemTable) {
  openqdk();
  libraryOpened();
  Combo3->clear();
  Combo3->addItems(itemTables);
  if (currentItemTable >= 0) Combo3->setCurrentIndex(currentItemTable);
  loadbzxm();
  showSource(doc().kbtab);
}

void LibraryPane::libraryOpened() {
  const library::QuotaLibrary lib(doc().dedb);
  if (installationOpened && doc().dedb.isOpen() && doc().dedb.path().contains(QStringLiteral("安装"))) installationOpened();
  try {
    // The nodes are read before buildTree is entered, so a failed read leaves the old tree whole
    // and filling_ unset. A closed library gives an empty tree.
    buildTree(Tree1_2, doc().dedb.isOpen() ? chapterTree(lib) : LibraryTree(), false);
    // Gives find a chapter to list from before the user has clicked one.
    if (Tree1_2->topLevelItemCount() > 0) Tree1_2->setCurrentItem(Tree1_2->topLevelItem(0));
    buildTree(Tree1_3, doc().dedb.isOpen() ? catalogueTree(lib) : LibraryTree(), false);
    Combo1_6->clear();
    const bool catalogue = doc().dedb.isOpen() && lib.hasCatalogue();
    if (catalogue) {
      for (const library::PriceList& list : lib.priceLists()) Combo1_6->addItem(list.demc);
    }
    Combo1_6->setVisible(catalogue);
    Label2_12->setVisible(catalogue);
  } catch (const store::StoreError& e) {
    warnStore(this, e);
  }
}

void LibraryPane::openqdk() { buildTree(Tree1_1, templateTree(templateFolder()), false); Tree1_1->expandToDepth(0); }

// Reads the tree for the document's xmdl and xmxl, which have to be set before the call. With no
// result the tree shown so far stays.
void LibraryPane::loadbzxm() {
  try {
    if (const std::optional<LibraryTree> nodes = standardItemTree(AppState::instance().xtdb, doc().xmdl, doc().xmxl)) buildTree(Tree1_4, *nodes, true);
  } catch (const store::StoreError& e) {
    warnStore(this, e);
  }
}

int LibraryPane::kbtab() const { return doc().kbtab; }

// The array follows the source numbers; others are ignored. Going through toolClicked leaves a
// source restored from the document in the same state as one chosen by a click.
void LibraryPane::showSource(int source) {
  QAction* tools[] = {nullptr, butqd, butde, butjg, butzc};
  if (source < 1 || source > 4) return;
  toolClicked(tools[source]);
}

// Makes one source the shown one: its tool ticked, its tree alone visible, its number in the
// document. Sources 1 to 3 list at once from their current node, while source 4 brings back the
// category box and leaves the list to the next node click or to the seletab callback.
void LibraryPane::toolClicked(QAction* tool) {
  // A click has already toggled the tool, so a second click on the current one would leave it
  // unticked. Clearing the four and ticking the clicked one again keeps exactly one ticked.
  for (QAction* t : {butzc, butde, butqd, butjg}) t->setChecked(false);
  Combo3->hide();
  tool->setChecked(true);
  // Another source: the edits of the other-item fee table can no longer be undone.
  undoLists().clear(11);
  const int source = tool == butqd ? 1 : tool == butde ? 2 : tool == butjg ? 3 : tool == butzc ? 4 : 0;
  if (source > 0) {
    for (int s = 1; s <= 4; ++s) tree(s)->setVisible(s == source);
    doc().kbtab = source;
    if (source == 4) Combo3->show();
    else find(source);
  }
  if (seletab) seletab();
}

// Lists what belongs to the current node of a source. It reads the tree's current item, so a
// caller with another node in mind has to make that one current first. With no current node, or no
// condition for it, the entries listed before stay.
void LibraryPane::find(int source) {
  mstj2->setToolTip(QString());
  QTreeWidgetItem* item = tree(source) ? tree(source)->currentItem() : nullptr;
  if (!item) return;
  try {
    switch (source) {
      case 1: {
        if (!item->parent()) return;  // a folder lists nothing
        const QString group = item->parent()->text(0);
        // A template is a text file in the folder of its group: node B under group A is read from
        // A/B.txt. If the group name is refused or the file is missing, the list stays as it was.
        const QString path = templateFolder() + QLatin1Char('/') + group + QLatin1Char('/') + item->text(0) + QStringLiteral(".txt");
        if (!isSafeFileName(group) || !QFile::exists(path)) return;
        showNote(QString());
        lookup_.listde(doc(), templateCondition(templateQuotas(templateFolder(), group, item->text(0))));
        lookup_.tickAll();
        return;
      }
      case 2: {
        const QString note = item->data(0, kNoteRole).toString();
        // Listed before the note is considered, because the outcome decides what is shown: the
        // note takes the list's place when there is one and row 1 has no text in column 2.
        lookup_.listde(doc(), chapterCondition(item->data(0, kDataRole)));
        Text5->setPlainText(note);
        showNote(!note.isEmpty() && lookup_.grid().text(1, 2).isEmpty() ? note : QString());
        return;
      }
      case 3:
        showNote(QString());
        if (const auto condition = catalogueCondition(doc(), item->text(0))) lookup_.listcj(doc(), *condition);
        return;
      case 4:
        if (const auto condition = standardItemCondition(item->text(0))) {
          showNote(QString());
          lookup_.listde(doc(), *condition);
        }
        return;
      default: return;
    }
  } catch (const store::StoreError& e) {
    warnStore(this, e);
  }
}

void LibraryPane::showNote(const QString& note) {
  if (note.isEmpty()) {
    listStack_->setCurrentWidget(mstj2);
  } else {
    Text5->setPlainText(note);
    listStack_->setCurrentWidget(Text5);
  }
}

void LibraryPane::listde(const library::Filter& condition) {
  try {
    showNote(QString());
    lookup_.listde(doc(), condition);
  } catch (const store::StoreError& e) {
    warnStore(this, e);
  }
}

void LibraryPane::listcj(const library::Filter& condition) {
  try {
    showNote(QString());
    lookup_.listcj(doc(), condition);
  } catch (const store::StoreError& e) {
    warnStore(this, e);
  }
}

void LibraryPane::loadqdzy(const QString& code) {
  try {
    showNote(QString());
    lookup_.loadqdzy(doc(), code);
  } catch (const store::StoreError& e) {
    warnStore(this, e);
  }
}

void LibraryPane::searchHistory(const QString& keyword) {
  if (history_.contains(keyword)) return;
  Combo2->addItem(keyword);
  history_ = keyword + history_;
}

void LibraryPane::search() {
  const QString keyword = Combo2->currentText();
  if (keyword.isEmpty()) {
    QMessageBox::information(this, QApplication::applicationDisplayName(), emptyKeywordMessage());
    return;
  }
  searchHistory(keyword);
  try {
    if (searchLibrary(doc(), kbtab(), keyword, lookup_)) showNote(QString());
  } catch (const store::StoreError& e) {
    warnStore(this, e);
  }
}

bool LibraryPane::addMode() const { return Opttz_2->isChecked(); }

// Checking one button is enough, because radio buttons with the same parent exclude each other.
void LibraryPane::setAddMode(bool add) { (add ? Opttz_2 : Opttz_3)->setChecked(true); }

// Finds the tree node that belongs to a sheet row in the source shown and lists it. items and
// nodes are filled in the same walk, so the index locateRow returns for nodes also picks the tree
// item. The standard items, source 4, aren't handled here. When nothing is found, tree and list
// stay and a message is shown if there is one.
void LibraryPane::dwzm(const QString& kind, const QString& number, qint64 id) {
  const int source = kbtab();
  QTreeWidget* shown = tree(source);
  if (!shown || source > 3) return;
  std::vector<QTreeWidgetItem*> items;
  std::vector<LocateNode> nodes;
  for (QTreeWidgetItemIterator it(shown); *it; ++it) {
    items.push_back(*it);
    nodes.push_back({(*it)->text(0), (*it)->data(0, kDataRole)});
  }
  const LocateResult found = locateRow(doc(), source, kind, number, id, nodes);
  if (found.node < 0) {
    if (!found.message.isEmpty()) QMessageBox::information(this, QApplication::applicationDisplayName(), found.message);
    return;
  }
  QTreeWidgetItem* item = items[size_t(found.node)];
  shown->setCurrentItem(item);
  shown->scrollToItem(item);
  find(source);
}

void LibraryPane::nodeClicked(QTreeWidget* t, QTreeWidgetItem* item) {
  if (!item) return;
  if (t != Tree1_4) {
    find(t == Tree1_1 ? 1 : t == Tree1_2 ? 2 : 3);
    return;
  }
  // A standard item already in the sheet becomes its current row.
  const QString text = item->text(0);
  // Splits at the first dot, or at the first blank if there is no dot: "12.Earthwork" gives the
  // code 12 and the name Earthwork. With neither, the whole text is the code and the name is
  // empty.
  qsizetype at = text.indexOf(QLatin1Char('.'));
  if (at < 0) at = text.indexOf(QLatin1Char(' '));
  const QString code = at < 0 ? text : text.left(at);
  const QString name = at < 0 ? QString() : text.mid(at + 1);
  if (EstimateSheetView* view = currentSheet ? currentSheet() : nullptr) {
    SheetGrid& sheet = view->sheet();
    const int row = sheet.grid().findRow(name, kFirstDataRow, kNameCol, true);
    static const QStringList kinds = {QStringLiteral("合计"), QStringLiteral("分部"), QStringLiteral("分项"), QStringLiteral("清单")};
    // The row was found by its name alone, so its code has to match as well, and its kind must be
    // one of the four; a 子目 of the same name isn't made current.
    if (row >= 0 && sheet.grid().text(row, kCodeCol) == code && kinds.contains(sheet.kind(row))) {
      sheet.grid().revealRow(row);
      sheet.grid().setRow(row);
      view->view()->showCell(row, std::max(sheet.grid().col(), 1));
    }
  }
  find(4);
}

// Passes the tick of a node with children on to its whole subtree. Each setCheckState below raises
// itemChanged again; filling_ makes those calls return at once, and the walk reaches the deeper
// levels itself.
void LibraryPane::standardItemChanged(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0 || item->childCount() == 0) return;
  filling_ = true;
  const Qt::CheckState state = item->checkState(0);
  QTreeWidgetItemIterator it(item);
  for (++it; *it && (*it)->parent(); ++it) {
    // The subtree: every node below the item until the walk leaves it.
    bool inside = false;
    // The walk goes in tree order, so the first node that doesn't have the item among its
    // ancestors ends the subtree. A following top-level node already ends the outer loop, having
    // no parent.
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) inside = inside || p == item;
    if (!inside) break;
    (*it)->setCheckState(0, state);
  }
  filling_ = false;
}

// Passes the tree with its ticks to the sheet-level function of the same name and then clears the
// ticks that function reports back. Without a sheet nothing happens. On a store error the method
// returns before clearing, so the ticks are still there for another try.
void LibraryPane::insertStandardItems() {
  EstimateSheetView* view = currentSheet ? currentSheet() : nullptr;
  if (!view) return;
  SheetGrid& sheet = view->sheet();
  // The node double-clicked is ticked itself (its subtree keeps its ticks).
  if (QTreeWidgetItem* selected = Tree1_4->currentItem()) {
    // Without the flag, standardItemChanged would tick the nodes below as well.
    filling_ = true;
    selected->setCheckState(0, Qt::Checked);
    filling_ = false;
  }
  std::vector<StandardNode> nodes;
  std::vector<QTreeWidgetItem*> items;
  QHash<const QTreeWidgetItem*, int> indexOf;
  for (QTreeWidgetItemIterator it(Tree1_4); *it; ++it) {
    QTreeWidgetItem* item = *it;
    // The size before the push is the index this node is about to get. The walk meets parents
    // first, so a child finds its parent's index here; a top-level node has a null parent, which
    // isn't in the hash, and gets -1.
    indexOf.insert(item, int(nodes.size()));
    nodes.push_back({item->data(0, kDataRole).toLongLong(), item->text(0), item->parent() ? item->parent()->text(0) : QString(),
                     item->checkState(0) == Qt::Checked, item->childCount() > 0, indexOf.value(item->parent(), -1)});
    items.push_back(item);
  }
  StandardInsert result;
  try {
    // One command: a new row that takes rows already costed sums them.
    calc::Operation op(doc());
    result = sheet::insertStandardItems(doc(), sheet, sheet.rowId(sheet.grid().row()), nodes);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, QApplication::applicationDisplayName(), QStringLiteral("插入行失败：") + store::userMessage(e));
    return;
  }
  filling_ = true;
  for (const size_t i : result.unticked) items[i]->setCheckState(0, Qt::Unchecked);
  filling_ = false;
  if (result.added.empty()) {
    QMessageBox::information(this, QApplication::applicationDisplayName(), result.message);
    return;
  }
  const int last = sheet.findRow(result.added.back());
  if (last >= 0) view->view()->showCell(last, std::max(sheet.grid().col(), 1));
}

void LibraryPane::categoryChosen(int index) {
  if (index < 0) return;
  try {
    if (const auto table = itemTableOf(AppState::instance().xtdb, Combo3->itemText(index))) {
      // Both values go into the document before loadbzxm, which reads them from there. A text
      // without an item table changes nothing.
      doc().xmdl = table->first;
      doc().xmxl = table->second;
      loadbzxm();
    }
  } catch (const store::StoreError& e) {
    warnStore(this, e);
  }
}

void LibraryPane::priceListChosen(int index) {
  if (index < 0) return;
  try {
    library::choosePriceList(doc(), Combo1_6->itemText(index));
  } catch (const store::StoreError& e) {
    warnStore(this, e);
  }
}

// Makes the first node in tree order whose text contains the name the current one. Open nodes
// passed on the way are closed, so the tree ends up open around the match. Without a match, find
// lists from the node that was current before; an empty name does nothing.
void LibraryPane::selectStandardItem(const QString& name) {
  if (name.isEmpty()) return;
  for (QTreeWidgetItemIterator it(Tree1_4); *it; ++it) {
    QTreeWidgetItem* item = *it;
    if (item->text(0).contains(name)) {
      // The node is shown: the nodes above it that the walk closed open again.
      for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
      Tree1_4->setCurrentItem(item);
      item->setExpanded(true);
      Tree1_4->scrollToItem(item);
      break;
    }
    if (item->isExpanded() && item->childCount() > 0) item->setExpanded(false);
  }
  find(4);
}

// Brings the list to the given sheet row. A 子目 is looked up as source 2 even while the standard
// items are shown; just the local number changes, so the visible tree and kbtab stay at 4. Other
// kinds under source 4 are found by name in the tree, and the remaining cases go by id through
// followNumber.
void LibraryPane::followRow(qint64 id, const QString& kind, const QString& name) {
  int source = kbtab();
  if (source == 4 && kind == QLatin1String("子目")) source = 2;
  if (source == 4) {
    selectStandardItem(name);
    return;
  }
  try {
    if (followNumber(doc(), lookup_, source, id)) showNote(QString());
  } catch (const store::StoreError& e) {
    warnStore(this, e);
  }
}

bool LibraryPane::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* t = qobject_cast<QTreeWidget*>(watched);
    if (t && t != Tree1_1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // Return on a node without children moves the focus to the list, where a further Return
      // takes an entry; a node with children keeps the focus. The template tree is left out by the
      // test above.
      if (t->currentItem() && t->currentItem()->childCount() == 0) mstj2->setFocus();
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ostrel::sheet
