/*
 * Shows a formula library as a tree of categories and formulas and evaluates the formula on
 * display. xsgs loads a record into the boxes, the variables grid and the picture; calculate
 * passes grid, formula and count to the calc functions. current_ ties the display to its record:
 * saveCurrent and loadPictureFile write under that name. setEditState switches the grid between
 * entering values and editing the variables, and such edits are saved when a tree node is next
 * clicked. A target given to setTarget is served by one computation, after which the dialog
 * closes.
 */
#include "sheet/ui/graphicformulawindow.h"

#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::sheet {

namespace {

// Column 0 holds the row labels, which leaves columns 1 to 14 for variables.
constexpr int kColumns = 15;
constexpr int kCaptionRow = 0;
constexpr int kSymbolRow = 1;
constexpr int kValueRow = 2;

QString title() { return QStringLiteral("图形公式计算"); }

// Null answers false as well, so false alone does not prove that the item is a formula.
bool isCategory(const QTreeWidgetItem* item) { return item && !item->parent(); }

}  // namespace

// The window is a direct child of its owner, which is how the next call finds it and why the owner
// deletes it. Without an owner each call makes a new window that belongs to the caller.
Forgs* Forgs::instance(QWidget* owner) {
  if (owner) {
    if (auto* existing = owner->findChild<Forgs*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  }
  return new Forgs(owner);
}

Forgs::Forgs(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Forgs"));
  setWindowTitle(title());
  setModal(true);
  QFont font(QStringLiteral("宋体"), 9);

  tree_ = new QTreeWidget;
  tree_->setObjectName(QStringLiteral("TreeView1"));
  tree_->setHeaderHidden(true);
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { nodeClicked(item); });

  picture_ = new QLabel;
  picture_->setObjectName(QStringLiteral("imgPreview"));
  picture_->setMinimumSize(320, 200);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setFrameShape(QFrame::StyledPanel);
  picture_->setToolTip(QStringLiteral("双击加载公式图象"));
  // QLabel has no double-click signal, so eventFilter watches for the event.
  picture_->installEventFilter(this);

  msgs_ = new GridModel(3, kColumns, 1, 1, this);
  msgsView_ = new GridView;
  msgsView_->setObjectName(QStringLiteral("msgs"));
  msgsView_->setModel(msgs_);
  msgsView_->setMinimumHeight(90);
  connect(msgsView_, &GridView::cellDoubleClicked, this, [this] { editVariables(); });

  const char* const captions[5] = {"公式名称", "计算公式过程", "计算公式", "计算结果", "数量："};
  auto* boxes = new QGridLayout;
  for (int i = 0; i < 5; ++i) {
    text1_[size_t(i)] = new QLineEdit;
    text1_[size_t(i)]->setObjectName(QStringLiteral("text1(%1)").arg(i));
    text1_[size_t(i)]->setFont(font);
  }
  text1_[1]->setReadOnly(true);
  text1_[3]->setReadOnly(true);
  text1_[4]->setText(QStringLiteral("1"));
  // The screen order differs from the box numbers: the second line shows box 2, the formula, and
  // the third shows box 1, the process. Other code goes by box number, so rearrange the lines here
  // and not the boxes.
  const int order[5] = {0, 2, 1, 3, 4};
  for (int k = 0; k < 5; ++k) {
    const int i = order[k];
    boxes->addWidget(new QLabel(QString::fromUtf8(captions[i])), k, 0);
    boxes->addWidget(text1_[size_t(i)], k, 1);
  }

  const char* const commands[3] = {"增加分类", "增加公式", "删除公式"};
  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    command2_[size_t(i)] = new QPushButton(QString::fromUtf8(commands[i]));
    command2_[size_t(i)]->setObjectName(QStringLiteral("Command2(%1)").arg(i));
    buttons->addWidget(command2_[size_t(i)]);
  }
  buttons->addStretch(1);
  calculate_ = new QPushButton(QStringLiteral("计算"));
  calculate_->setObjectName(QStringLiteral("Command1(0)"));
  calculate_->setDefault(true);
  buttons->addWidget(calculate_);
  connect(command2_[0], &QPushButton::clicked, this, &Forgs::addCategory);
  connect(command2_[1], &QPushButton::clicked, this, &Forgs::addFormula);
  connect(command2_[2], &QPushButton::clicked, this, &Forgs::deleteFormula);
  connect(calculate_, &QPushButton::clicked, this, &Forgs::calculate);

  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(picture_, 1);
  rightLayout->addWidget(msgsView_);
  rightLayout->addLayout(boxes);
  rightLayout->addLayout(buttons);
  auto* split = new QSplitter;
  split->addWidget(tree_);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split);
  resize(820, 560);

  // The grid is still empty, so this hides columns 1 to 14 until a formula with captions is shown.
  setEditState(false);
  const QString path = library::FormulaLibrary::defaultPath();
  if (QFileInfo(path).isFile()) DBOpen(path);
}

Forgs::~Forgs() = default;

void Forgs::failed(const std::exception& e) {
  QMessageBox::warning(this, title(), store::userMessage(e));
}

void Forgs::DBOpen(const QString& path) {
  if (path.isEmpty()) return;
  try {
    library_ = library::FormulaLibrary::open(path);
    tree_->clear();
    for (const library::FormulaCategory& category : library::formulaTree(library_.entries())) {
      auto* node = new QTreeWidgetItem(tree_, {category.name});
      for (const QString& name : category.formulas) new QTreeWidgetItem(node, {name});
    }
    tree_->expandAll();
  } catch (const std::exception& e) {
    library_ = {};
    failed(e);
  }
}

// A category and a formula may share a text; the formula is preferred, and a category is answered
// only when no formula matches.
QTreeWidgetItem* Forgs::findNode(const QString& text) const {
  const QList<QTreeWidgetItem*> found = tree_->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  for (QTreeWidgetItem* item : found) {
    if (!isCategory(item)) return item;
  }
  return found.isEmpty() ? nullptr : found.first();
}

void Forgs::xsgs(const QString& name) {
  std::optional<library::GraphicFormulaRecord> record;
  try {
    if (library_.isOpen()) record = library_.find(name);
  } catch (const std::exception& e) {
    failed(e);
  }
  if (!record) {
    text1_[0]->clear();
    text1_[2]->clear();
  } else {
    current_ = record->name;
    // After a click the node is already current, but restore arrives with a name alone.
    // setCurrentItem does not emit itemClicked, so this does not run nodeClicked.
    if (!tree_->currentItem() || tree_->currentItem()->text(0) != record->name) {
      if (QTreeWidgetItem* node = findNode(record->name)) tree_->setCurrentItem(node);
    }
    text1_[0]->setText(record->name);
    text1_[2]->setText(record->formula);
    // The old texts go first, or a formula with fewer variables would keep leftovers of the last
    // one. The label follows setClip because the pasted block starts at column 0, and setEditState
    // comes after both because it reads the captions to choose the columns to hide.
    msgs_->clearTexts();
    msgs_->setClip(0, 0, record->variables);
    msgs_->setText(kValueRow, 0, QStringLiteral("数值"));
    showPicture(record->picture);
    setEditState(false);
  }
  // Process and result belong to the formula shown before, so they are emptied whether or not a
  // record was found.
  text1_[1]->clear();
  text1_[3]->clear();
}

void Forgs::showPicture(const QByteArray& picture) {
  QPixmap pixmap;
  if (!picture.isEmpty()) pixmap.loadFromData(picture);
  // Empty or undecodable bytes leave a null pixmap, which clears the previous picture.
  picture_->setPixmap(pixmap);
}

void Forgs::setEditState(bool editing) {
  editing_ = editing;
  // Without a fixed row the captions can be typed over too.
  msgs_->setFixedRows(editing ? 0 : 1);
  msgs_->setEditable(true);
  for (int c = 1; c < kColumns; ++c) {
    msgs_->setColAlign(c, GridAlign::Center);
    // While editing, every variable column is shown so that new variables can be entered.
    // Otherwise captions in columns 1 to 3 alone leave 4 to 14 hidden.
    msgs_->setColHidden(c, !editing && msgs_->text(kCaptionRow, c).trimmed().isEmpty());
  }
}

void Forgs::editVariables() {
  if (!editing_) setEditState(true);
}

QString Forgs::variablesText() const {
  QString text = msgs_->clip(GridRange{0, 0, msgs_->rows() - 1, kColumns - 1});
  // Saving and calculating both take the variables from this text, with its rows separated by
  // carriage returns, so they see the same content.
  return text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
}

std::vector<calc::GraphicVariable> Forgs::variables() const {
  std::vector<calc::GraphicVariable> out;
  for (const calc::GridVariable& v : calc::readVariablesGrid(variablesText())) out.push_back(v.variable);
  return out;
}

void Forgs::saveCurrent() {
  // The record is saved under current_, not under the text of the name box, so typing in that box
  // does not rename a formula.
  if (current_.isEmpty() || !library_.isOpen()) return;
  try {
    library_.save(current_, text1_[2]->text(), variablesText());
  } catch (const std::exception& e) {
    failed(e);
  }
}

void Forgs::nodeClicked(QTreeWidgetItem* item) {
  if (!item || item->text(0).isEmpty()) return;
  // Saving must come before xsgs, which replaces current_ and the grid the edits stand in.
  // Clicking a category ends editing too but leaves the formula on display.
  if (editing_) {
    saveCurrent();
    setEditState(false);
  }
  if (!isCategory(item)) xsgs(item->text(0));
}

void Forgs::addCategory() {
  const QString name = QInputDialog::getText(this, title(), QStringLiteral("请输入新建公式分类的名称!")).trimmed();
  if (name.isEmpty()) return;
  try {
    if (library_.isOpen() && library_.hasCategory(name)) {
      QMessageBox::information(this, title(), QStringLiteral("对不起！你输入的分类名称已存在!"));
      return;
    }
  } catch (const std::exception& e) {
    failed(e);
    return;
  }
  // The tree is asked as well as the library, because a category added here exists only as a node
  // until a formula is added under it. Without MatchRecursive the search covers top-level nodes,
  // so a formula of the same name is no obstacle.
  if (!tree_->findItems(name, Qt::MatchExactly).isEmpty()) {
    QMessageBox::information(this, title(), QStringLiteral("对不起！你输入的分类名称已存在!"));
    return;
  }
  tree_->setCurrentItem(new QTreeWidgetItem(tree_, {name}));
}

void Forgs::addFormula() {
  if (!library_.isOpen()) return;
  QTreeWidgetItem* selected = tree_->currentItem();
  if (!selected) return;
  const QString name = QInputDialog::getText(this, title(), QStringLiteral("请输入新建公式的名称!")).trimmed();
  if (name.isEmpty()) return;
  const QString category = isCategory(selected) ? selected->text(0) : selected->parent()->text(0);
  // The new record starts with the formula and variables on display, so an existing formula can
  // serve as a template.
  library::GraphicFormulaRecord record{category, name, text1_[2]->text(), variablesText(), {}};
  try {
    // The recursive search also refuses a name borne by a category. add runs only when the tree
    // has no such name, and its false answer counts as a duplicate too.
    if (!tree_->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).isEmpty() || !library_.add(record)) {
      QMessageBox::information(this, title(), QStringLiteral("对不起！你输入的公式名称已存在!"));
      return;
    }
  } catch (const std::exception& e) {
    failed(e);
    return;
  }
  // The node is made without a parent because its place depends on the selection; the tree owns it
  // once it is inserted. With the formula at index 2 selected, it goes to index 3.
  QTreeWidgetItem* node = new QTreeWidgetItem({name});
  if (isCategory(selected)) {
    selected->addChild(node);
  } else {
    selected->parent()->insertChild(selected->parent()->indexOfChild(selected) + 1, node);
  }
  tree_->setCurrentItem(node);
  // Selecting the node in code does not load it, so current_ and the name box are set by hand; the
  // first save then goes to the new record.
  current_ = name;
  text1_[0]->setText(name);
  showPicture({});
  setEditState(true);
}

void Forgs::deleteFormula() {
  QTreeWidgetItem* node = tree_->currentItem();
  if (!node || isCategory(node) || !library_.isOpen()) return;
  const QString name = node->text(0);
  if (QMessageBox::question(this, title(), QStringLiteral("是否删除[") + name + QStringLiteral("]的公式？")) !=
      QMessageBox::Yes) {
    return;
  }
  try {
    // The record goes before the node, so a failure leaves the tree as it was. Deleting the item
    // also detaches it from the tree.
    library_.remove(name);
  } catch (const std::exception& e) {
    failed(e);
    return;
  }
  delete node;
  // Otherwise ending an edit later would save under the deleted name.
  if (current_ == name) current_.clear();
}

void Forgs::loadPicture() {
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开公式图象"), QString(),
                                                    QStringLiteral("图象 (*.bmp *.BMP *.ico *.ICO *.png *.PNG *.jpg *.JPG)"));
  if (!file.isEmpty()) loadPictureFile(file);
}

void Forgs::loadPictureFile(const QString& file) {
  QFile f(file);
  if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) {
    QMessageBox::warning(this, title(), QStringLiteral("当前图象文件不存在!"));
    return;
  }
  const QByteArray bytes = f.readAll();
  // A trial decoding comes first, so bytes that QPixmap cannot read are neither shown nor stored.
  if (QPixmap().loadFromData(bytes) == false) {
    QMessageBox::warning(this, title(), QStringLiteral("不能识别的图象文件!"));
    return;
  }
  showPicture(bytes);
  // With no current formula the picture is just shown.
  if (current_.isEmpty() || !library_.isOpen()) return;
  try {
    library_.setPicture(current_, bytes);
  } catch (const std::exception& e) {
    failed(e);
  }
}

void Forgs::restore(const QString& record, const QString& process, const QString& result) {
  if (record.contains(QLatin1Char(':'))) {
    // The record is parsed twice: without symbols to learn the name, then, once xsgs has filled
    // the symbol row, with the symbols to match values to columns.
    xsgs(calc::parseGraphicRecord(record, {}).name);
    QStringList symbols;
    // Blank symbols keep their place in the list, so entry c - 1 belongs to column c in both
    // loops.
    for (int c = 1; c < kColumns; ++c) symbols << msgs_->text(kSymbolRow, c).trimmed();
    const calc::ParsedRecord parsed = calc::parseGraphicRecord(record, symbols);
    for (int c = 1; c < kColumns; ++c) {
      if (!symbols[c - 1].isEmpty()) msgs_->setText(kValueRow, c, parsed.values[c - 1]);
    }
    if (!parsed.count.isEmpty()) text1_[4]->setText(parsed.count);
  }
  // These two lines must follow xsgs, which empties both boxes.
  text1_[1]->setText(process);
  text1_[3]->setText(result);
}

void Forgs::setTarget(std::function<void(const GraphicLine&)> target, int decimals) {
  target_ = std::move(target);
  decimals_ = decimals;
}

void Forgs::calculate() {
  // A value still being typed is in the editor and not yet in the model, so it is committed before
  // the variables are read.
  msgsView_->commitEdit();
  const std::vector<calc::GraphicVariable> vars = variables();
  const QString formula = text1_[2]->text().trimmed();
  if (formula.isEmpty()) return;
  const calc::GraphicResult r = calc::computeGraphicFormula(formula, vars, text1_[4]->text(), decimals_);
  text1_[1]->setText(r.process);
  text1_[3]->setText(r.result);
  if (!target_) return;
  const QTreeWidgetItem* node = tree_->currentItem();
  const QString name = node ? node->text(0) : text1_[0]->text();
  // The target is moved out and cleared before the call, so it cannot be served twice and a target
  // set during the call is not wiped. Clearing also puts the decimals back to 3, which is harmless
  // here because the result is already computed.
  const auto target = std::move(target_);
  setTarget(nullptr);
  target({r.process, r.result, name, calc::graphicRecord(text1_[0]->text(), formula, vars, text1_[4]->text())});
  accept();
}

bool Forgs::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picture_ && event->type() == QEvent::MouseButtonDblClick) {
    loadPicture();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace ostrel::sheet
