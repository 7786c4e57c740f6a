/*
 * Browses guide-price files: pick a file, then list its prices by category or by search. The
 * constructor builds the widgets, fills the file list and opens the first file; openzdj then loads
 * the categories and makers. Tree clicks and searches both end in findjg, which either fills the
 * grid or, when web_ is set, opens a page through openUrl. A double click passes the row to
 * showDetail, which reads the id back from the grid. An open file_ is needed by every lookup.
 */
#include "library/ui/prices/guidepricewindow.h"

#include "library/ui/prices/pricedownloaddialog.h"

#include "base/programfolder.h"
#include "grid/ui/gridview.h"
#include "library/ui/prices/guidepricecard.h"
#include "store/database.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

const char* const kHeader[9] = {"", "序号", "材机编码", "材料名称", "型号规格", "指导价格", "单位", "品牌", "生产厂家"};
const int kWidths[9] = {20, 50, 80, 140, 140, 80, 50, 80, 200};

// NoInsert keeps Enter from adding the typed text to the list; search() adds names itself.
QComboBox* textCombo(QToolBar* bar, const char* name, const char* label, int width) {
  bar->addWidget(new QLabel(QString::fromUtf8(label), bar));
  auto* box = new QComboBox(bar);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(width);
  bar->addWidget(box);
  return box;
}

}  // namespace

Frmzdj::Frmzdj(const QString& site, QWidget* parent) : QWidget(parent, Qt::Window), site_(site), grid_(1, 9, 1, 1) {
  setObjectName(QStringLiteral("Frmzdj"));
  setWindowTitle(QStringLiteral("建设工程材料指导价"));
  openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ABar1"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  combo1 = textCombo(bar, "combo1", "指导价", 180);
  // The helper makes every box editable; this one is closed again because its text is turned into
  // a file name.
  combo1->setEditable(false);
  findName = textCombo(bar, "findjg", "名称", 110);
  findgg = textCombo(bar, "findgg", "规格", 90);
  findcj = textCombo(bar, "findcj", "产家", 140);
  findAction = bar->addAction(QStringLiteral("查找"));
  findAction->setObjectName(QStringLiteral("find"));
  findAction->setToolTip(QStringLiteral("查找记录或字符"));
  butdown = bar->addAction(QStringLiteral("下载"));
  butdown->setObjectName(QStringLiteral("butdown"));
  butdown->setToolTip(QStringLiteral("下载最新材价平台目录"));
  connect(butdown, &QAction::triggered, this, [this] {
    // The dialog deletes itself on close and, as a child of this window, cannot outlive it, so the
    // callback may hold this.
    auto* dialog = new Frmdown(DownloadKind::InquiryFiles, this, [this](int) { fillFiles(); });
    dialog->setWindowFlag(Qt::Window);
    dialog->show();
  });

  Tree1 = new QTreeWidget(this);
  Tree1->setObjectName(QStringLiteral("Tree1"));
  Tree1->setHeaderHidden(true);
  for (int c = 0; c < 9; ++c) {
    grid_.setText(0, c, QString::fromUtf8(kHeader[c]));
    grid_.setColWidth(c, kWidths[c]);
  }
  grid_.setColAlign(5, GridAlign::Right);
  grid_.setEditable(false);
  Grid1 = new GridView(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setModel(&grid_);
  webNote = new QLabel(this);
  webNote->setObjectName(QStringLiteral("webNote"));
  webNote->setWordWrap(true);
  webNote->hide();
  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(webNote);
  rightLayout->addWidget(Grid1, 1);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("Labre(1)"));
  splitter->addWidget(Tree1);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 800});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(splitter, 1);
  resize(1100, 640);

  card_ = new Frmjgxx(this);

  connect(findAction, &QAction::triggered, this, &Frmzdj::search);
  connect(findName->lineEdit(), &QLineEdit::returnPressed, this, &Frmzdj::search);
  // activated comes only from a choice by the user, so refilling the list in code does not reopen
  // a file.
  connect(combo1, &QComboBox::activated, this, [this] {
    const QString name = combo1->currentText();
    if (name.isEmpty() || !isSafeFileName(name + QStringLiteral(".zdj"))) return;
    const QString path = ProgramFolder::path(QStringLiteral("价格文件/") + name + QStringLiteral(".zdj"));
    if (QFileInfo(path).isFile()) openzdj(path);
  });
  // The item carries its index in the category list, so a click on the third category looks up
  // "2".
  connect(Tree1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    findjg(3, QString::number(item->data(0, Qt::UserRole).toInt()));
  });
  connect(Grid1, &GridView::cellDoubleClicked, this, [this](int row, int) { showDetail(row); });

  // The guide-price files of 价格文件; the first is opened.
  fillFiles();
  // Filling the list does not emit activated, so the first file has to be opened here.
  if (combo1->count() > 0) {
    const QString path = ProgramFolder::path(QStringLiteral("价格文件/") + combo1->itemText(0) + QStringLiteral(".zdj"));
    if (QFileInfo(path).isFile()) openzdj(path);
  }
}

void Frmzdj::fillFiles() {
  const QString current = combo1->currentText();
  QSignalBlocker quiet(combo1);
  combo1->clear();
  const QDir folder(ProgramFolder::path(QStringLiteral("价格文件")));
  // Drops the four characters of the extension: "A.zdj" is listed as "A". The code that opens a
  // file adds them again.
  for (const QString& f : folder.entryList({QStringLiteral("*.zdj")}, QDir::Files, QDir::Name)) combo1->addItem(f.left(f.size() - 4));
  // When the earlier file is gone, the selection stays on the entry the refilled box chose itself.
  if (const int i = combo1->findText(current); i >= 0) combo1->setCurrentIndex(i);
}

Frmzdj::~Frmzdj() = default;

void Frmzdj::openzdj(const QString& path) {
  try {
    file_ = GuidePriceFile::open(path);
  } catch (const store::StoreError&) {
    // The old file is let go as well, so the window does not go on querying it under the new
    // file's name.
    file_ = {};
    grid_.setRows(1);
    return;
  }
  web_ = usesGuidePages(path, site_);
  webNote->setVisible(web_);
  webNote->setText(web_ ? QStringLiteral("查询结果在浏览器中打开（%1）。").arg(site_) : QString());
  fillTree();
  findcj->clear();
  // The blank first entry leaves the maker out of a search.
  findcj->addItem(QString());
  try {
    findcj->addItems(file_.makers());
  } catch (const store::StoreError&) {
  }
  // Left out in web mode, where this lookup would open a browser page each time a file is chosen.
  if (Tree1->topLevelItemCount() > 0 && !web_) findjg(3, QStringLiteral("1"));
}

// Turns the flat category list into a tree by remembering the latest item at each level. With
// levels 1, 2, 3, 2 the fourth item goes under last[1], beside the second. The parent must come
// before its children, and a level must fit the six slots of last.
void Frmzdj::fillTree() {
  Tree1->clear();
  std::vector<GuideCategory> categories;
  try {
    categories = file_.categories();
  } catch (const store::StoreError&) {
    return;
  }
  QTreeWidgetItem* last[6] = {};
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon leafIcon = style()->standardIcon(QStyle::SP_FileIcon);
  for (size_t i = 0; i < categories.size(); ++i) {
    const GuideCategory& c = categories[i];
    QTreeWidgetItem* parent = c.level > 1 ? last[c.level - 1] : nullptr;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree1);
    item->setText(0, c.mc);
    item->setIcon(0, c.level <= 2 ? folderIcon : leafIcon);
    item->setData(0, Qt::UserRole, int(i));  // the category's number (jgk.pid)
    last[c.level] = item;
    // Forgets deeper items of the previous branch; an entry that skips a level then lands at the
    // top instead of under a stranger's branch.
    for (int l = c.level + 1; l <= 5; ++l) last[l] = nullptr;
  }
  Tree1->expandToDepth(0);
}

void Frmzdj::search() {
  const QString text = findName->currentText().trimmed();
  findjg(1, text);
  // Keeps each searched name once for reuse; the comparison is exact and case-sensitive.
  if (!text.isEmpty() && findName->findText(text) < 0) findName->addItem(text);
}

// Runs one lookup and replaces the whole result list. Model and maker narrow a name search only;
// the other kinds ignore those boxes. busy_ turns away a call that arrives while the grid is still
// being filled.
void Frmzdj::findjg(int kind, const QString& text, const QStringList& codes) {
  if (busy_ || !file_.isOpen()) return;
  GuideQuery query;
  query.kind = kind;
  query.text = text;
  query.codes = codes;
  if (kind == 1) {
    query.gg = findgg->currentText();
    query.maker = findcj->currentText();
    QSignalBlocker quiet(findName);
    findName->setCurrentText(text);
  }
  if (web_) {
    openUrl(guidePageUrl(site_, combo1->currentText(), query));
    return;
  }
  busy_ = true;
  std::vector<GuidePriceRow> rows;
  try {
    rows = file_.find(query);
  } catch (const store::StoreError&) {
    // A failed query shows as an empty result, not as the previous one.
    rows.clear();
  }
  {
    GridModel::Batch batch(grid_);
    grid_.setRows(1);
    std::vector<QString> texts;
    texts.reserve(rows.size() * 9);
    for (const GuidePriceRow& r : rows) {
      // Nine texts per row in the order of kHeader, so two rows give 18. Column 1 must stay the
      // id, since showDetail looks the record up by it.
      for (const QString& t : {QString(), QString::number(r.id), r.cjid, r.mc, r.xhgg, r.je, r.dw, r.brand, r.maker}) texts.push_back(t);
    }
    grid_.appendRows(int(rows.size()), std::move(texts));
    // With no hits only the header row is left and no cell is made current.
    if (grid_.rows() > 1) grid_.setCurrent(1, 3);
  }
  busy_ = false;
}

void Frmzdj::showDetail(int row) {
  if (row < 1 || row >= grid_.rows() || !file_.isOpen()) return;
  GuidePriceDetail d;
  try {
    d = file_.detail(grid_.text(row, 1).toLongLong());
  } catch (const store::StoreError&) {
    return;
  }
  // A record with neither name nor code counts as not found and leaves the card as it was.
  if (d.mc.isEmpty() && d.cjid.isEmpty()) return;
  card_->showDetail(d);
}

}  // namespace ostrel::library
