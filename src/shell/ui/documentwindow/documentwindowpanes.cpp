// The panes of the document window: project tree with its toggle button, main tab strip, lower
// detail pane with its collapse button, and what a click on a main tab sets.

#include "calc/ui/feeratepage.h"
#include "calc/ui/feetablepage.h"
#include "report/ui/reporttab.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/documentwindow/lowersplit.h"
#include "shell/ui/mainwindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel {

namespace {

const char* const kMainCaptions[Fortb::kMainPageCount] = {"基本信息", "套用子目", "设置费率", "其他项目",
                                                          "工料机分析", "工程总价表", "报表输出", "自采材料计算"};
const char* const kLowerCaptions[Fortb::kLowerPageCount] = {"项目指引", "项目特征", "子目说明", "子目工料机",
                                                            "定额子目调整", "工程取费及费用设置", "子目增加费",
                                                            "子目工程量表", "工程调价策略", "工程审查"};
// The grid each main page makes current (dqgrid); -1 keeps it.
constexpr int kPageGrid[Fortb::kMainPageCount] = {0, 1, 18, 11, 12, 13, -1, 10};

// An empty content area of a page, named after the grid that will fill it.
QWidget* placeholder(const QString& name, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  w->setProperty("placeholder", true);
  return w;
}

// A page of a tab strip: its contents side by side (main pages) or one above the other (lower pages).
QWidget* page(QWidget* parent, Qt::Orientation orientation) {
  auto* w = new QWidget(parent);
  QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(w)) : new QVBoxLayout(w);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  return w;
}

void replaceContent(QWidget* page, QWidget* content) {
  auto* layout = static_cast<QBoxLayout*>(page->layout());
  int at = layout->count();
  for (int i = 0; i < layout->count(); ++i) {
    QWidget* w = layout->itemAt(i)->widget();
    if (w && w->property("placeholder").toBool()) {
      at = i;
      layout->removeWidget(w);
      w->deleteLater();
      break;
    }
  }
  content->setParent(page);
  layout->insertWidget(at, content, 1);
  content->show();
}

}  // namespace

void Fortb::buildPanes() {
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  Tree1_7 = new QTreeWidget(this);
  Tree1_7->setObjectName(QStringLiteral("Tree1(7)"));
  Tree1_7->setHeaderHidden(true);
  Tree1_7->setFixedWidth(200);
  Tree1_7->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  Tree1_7->viewport()->installEventFilter(this);
  connect(Tree1_7, &QTreeWidget::itemChanged, this, &Fortb::treeItemChanged);
  connect(Tree1_7, &QTreeWidget::itemDoubleClicked, this, [this] { opendb(); });
  root->addWidget(Tree1_7);

  Command3 = new QToolButton(this);
  Command3->setObjectName(QStringLiteral("Command3"));
  // Wide enough to be seen and hit, with an arrow that points the way the tree goes.
  Command3->setFixedWidth(14);
  Command3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  showProjectTreeToggle();
  connect(Command3, &QToolButton::clicked, this, &Fortb::toggleProjectTree);
  root->addWidget(Command3);

  Labre0 = new QSplitter(Qt::Vertical, this);
  Labre0->setObjectName(QStringLiteral("Labre(0)"));
  Labre0->setChildrenCollapsible(false);
  root->addWidget(Labre0, 1);

  SSTab1_0 = new QTabWidget(Labre0);
  SSTab1_0->setObjectName(QStringLiteral("SSTab1(0)"));
  for (int i = 0; i < kMainPageCount; ++i) {
    QWidget* p = page(SSTab1_0, Qt::Horizontal);
    mainPages_ << p;
    SSTab1_0->addTab(p, QString::fromUtf8(kMainCaptions[i]));
  }
  // Page 0: project-information outline beside the information grid; page 4: the resource grids
  // beside the material categories.
  Tree1_0 = new QTreeWidget(mainPages_[kInfoPage]);
  Tree1_0->setObjectName(QStringLiteral("Tree1(0)"));
  Tree1_0->setHeaderHidden(true);
  Tree1_0->setFixedWidth(180);
  auto* infoLayout = static_cast<QBoxLayout*>(mainPages_[kInfoPage]->layout());
  infoLayout->addWidget(Tree1_0);
  infoLayout->addWidget(placeholder(QStringLiteral("mstj(0)"), mainPages_[kInfoPage]), 1);
  Tree1_5 = new QTreeWidget(mainPages_[kResourcePage]);
  Tree1_5->setObjectName(QStringLiteral("Tree1(5)"));
  Tree1_5->setHeaderHidden(true);
  Tree1_5->setFixedWidth(180);
  auto* resourceLayout = static_cast<QBoxLayout*>(mainPages_[kResourcePage]->layout());
  resourceLayout->addWidget(placeholder(QStringLiteral("mstj(12)"), mainPages_[kResourcePage]), 1);
  resourceLayout->addWidget(Tree1_5);
  const char* const grids[] = {nullptr, "mstj(1)", "mstj(19)", "mstj(11)", nullptr, "mstj(13)", "Pic1", "mstj(10)"};
  for (int i = 0; i < kMainPageCount; ++i) {
    if (grids[i]) static_cast<QBoxLayout*>(mainPages_[i]->layout())->addWidget(placeholder(QString::fromLatin1(grids[i]), mainPages_[i]), 1);
  }
  connect(SSTab1_0, &QTabWidget::currentChanged, this, [this](int index) {
    if (index >= 0) mainTabClicked(index);
  });

  lowerArea_ = buildLowerPane();
  Labre0->addWidget(lowerArea_);
  Labre0->setStretchFactor(0, 1);
  Labre0->setStretchFactor(1, 1);
  lowerSplit_ = new LowerSplit(Labre0);
  // A new document shows its information page; the lower pane belongs to the sheet pages.
  setLowerPaneShown(0);
}

QWidget* Fortb::buildLowerPane() {
  auto* pane = new QWidget(Labre0);
  pane->setObjectName(QStringLiteral("lowerPane"));
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  SSTab1_1 = new QTabWidget(pane);
  SSTab1_1->setObjectName(QStringLiteral("SSTab1(1)"));
  for (int i = 0; i < kLowerPageCount; ++i) {
    QWidget* p = page(SSTab1_1, Qt::Vertical);
    static_cast<QBoxLayout*>(p->layout())->addWidget(placeholder(QStringLiteral("lower%1").arg(i), p), 1);
    lowerPages_ << p;
    SSTab1_1->addTab(p, QString::fromUtf8(kLowerCaptions[i]));
  }
  Command2 = new QToolButton(SSTab1_1);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setToolTip(QStringLiteral("关闭定额窗口"));
  Command2->setArrowType(Qt::DownArrow);
  Command2->setAutoRaise(true);
  SSTab1_1->setCornerWidget(Command2, Qt::TopLeftCorner);
  connect(Command2, &QToolButton::clicked, this, &Fortb::toggleLowerPane);
  connect(SSTab1_1, &QTabWidget::currentChanged, this, [this](int index) {
    if (index >= 0) emit lowerTabChanged(index);
  });
  layout->addWidget(SSTab1_1);
  return pane;
}

QWidget* Fortb::mainPage(int page) const { return mainPages_.value(page); }

void Fortb::setPageContent(int page, QWidget* content) {
  if (QWidget* p = mainPages_.value(page); p && content) replaceContent(p, content);
}

void Fortb::setLowerPageContent(int page, QWidget* content) {
  if (QWidget* p = lowerPages_.value(page); p && content) replaceContent(p, content);
}

void Fortb::toggleProjectTree() {
  Tree1_7->setVisible(Tree1_7->isHidden());
  showProjectTreeToggle();
}

void Fortb::showProjectTreeToggle() {
  const bool shown = !Tree1_7->isHidden();
  Command3->setArrowType(shown ? Qt::LeftArrow : Qt::RightArrow);
  Command3->setToolTip(shown ? QStringLiteral("关闭左边工程目录") : QStringLiteral("打开左边工程目录"));
}

void Fortb::toggleLowerPane() {
  const int total = Labre0->height();
  if (!lowerCollapsed_) {
    // Only the tab bar of the lower pane stays.
    const int bar = SSTab1_1->tabBar()->sizeHint().height() + 4;
    Labre0->setSizes({std::max(total - bar, 0), bar});
    Command2->setArrowType(Qt::UpArrow);
    lowerCollapsed_ = true;
    lowerSplit_->setCollapsed(true);
  } else {
    Command2->setArrowType(Qt::DownArrow);
    lowerCollapsed_ = false;
    lowerSplit_->setCollapsed(false);
    if (!lowerSplit_->apply()) Labre0->setSizes({total / 2, total - total / 2});
  }
}

void Fortb::setLowerPaneShown(int sheet) {
  const bool shown = sheet != 0;
  lowerArea_->setVisible(shown);
  if (lowerSplit_->showFor(sheet) || !shown || lowerCollapsed_) return;
  // Shown for the first time (or squeezed by the window's size): the lower pane takes two fifths.
  const int total = Labre0->height();
  if (Labre0->sizes().value(1) < 3 * SSTab1_1->tabBar()->sizeHint().height() && total > 0) {
    Labre0->setSizes({total - total * 2 / 5, total * 2 / 5});
  }
}

void Fortb::setTool(const char* tool, std::optional<bool> shown, std::optional<bool> enabled) {
  if (!main_) return;
  const QString name = QLatin1String(tool);
  for (QAction* a : main_->tools(name)) {
    if (shown) a->setVisible(*shown);
    if (enabled && !a->menu()) a->setEnabled(*enabled && main_->hasCommand(name));
  }
}

// What the main window's tools offer for a main page of this document: the row and table tools of
// its sheets or fee tables, the pricing mode's tools.
void Fortb::applyPageTools(int page) {
  const DocSlot& doc = AppState::instance().slot(slot());
  const bool sheet = page == kEstimatePage || page == kSelfMaterialPage;
  setTool("miEopen", page == kOtherFeePage || page == kSummaryPage, {});
  setTool("miEbc", page == kOtherFeePage || page == kSummaryPage, {});
  setTool("miEqd", sheet && doc.zblx.value_or(0) <= 2, {});
  // 定额计价 is offered to bill-priced documents; 排序 on the sheets.
  setTool("miEdejj", sheet && doc.zblx.value_or(0) <= 1, {});
  setTool("miEsort", sheet, {});
  for (const char* t : {"miEde", "miEcljs", "miEfindde", "miEmove1", "miEmove2", "miEmove3", "miEmove4"}) setTool(t, sheet, {});
  setTool("miEycl", page != kReportPage, {});
  // Rows are inserted and deleted where a sheet of rows or a fee table is shown.
  for (const char* t : {"miEgc", "miEfb", "miEqd", "miEzc"}) setTool(t, {}, sheet);
  const bool fees = page == kOtherFeePage || page == kSummaryPage;
  for (const char* t : {"miEinsert", "miEDelete"}) setTool(t, {}, sheet || fees);
  setTool("miEzjs", {}, true);
  setTool("miEtzgcl", sheet, {});
}

// What the tools and the current grid become when the user chooses a main page.
void Fortb::mainTabClicked(int page) {
  AppState& app = AppState::instance();
  setLowerPaneShown(page == kEstimatePage ? 1 : page == kSelfMaterialPage ? 10 : 0);
  applyPageTools(page);
  Tree1_5->setVisible(page == kResourcePage);

  const bool current = app.dqgc == slot();
  if (current && kPageGrid[page] >= 0) {
    app.dqgrid = kPageGrid[page];
    sheet::SheetEditing::setUndoTool(app.dqgrid);
  }
  // Every page shows figures brought up to date in one order; the summary and the reports also
  // read the summary's rows, the reports of every unit.
  if (page != kResourcePage) bringUpToDate(page == kReportPage, page == kReportPage);
  switch (page) {
    case kEstimatePage:
    case kSelfMaterialPage:
      if (current) app.dqbg = page == kEstimatePage ? 1 : 10;
      // The lower pane shows the current row as the figures now stand (rates set on 设置费率).
      if (editing_) editing_->refreshPane();
      break;
    case kOtherFeePage:
    case kSummaryPage:
      if (calc::FeeTablePage* fees = feePage(page == kOtherFeePage ? 11 : 13)) fees->load();
      break;
    case kRatePage:
      if (ratePage_) ratePage_->pageShown();
      break;
    case kResourcePage:
      showResourcePage();
      break;
    case kReportPage:
      showReportPage();
      break;
    default:
      break;
  }
  emit mainTabChanged(page);
}

// The captions and visibility the document's settings give the two tab strips (the lower pane's
// flags are the document's fxym, which the lower pane's content reads).
void Fortb::applyTabSettings() {
  const DocSlot& doc = AppState::instance().slot(slot());
  const auto apply = [](QTabWidget* tabs, const TabStripSetting& setting, bool flags) {
    for (int i = 0; i < setting.captions.size() && i < tabs->count(); ++i) tabs->setTabText(i, setting.captions.at(i));
    if (!flags) return;
    for (int i = 0; i < setting.visible.size() && i < tabs->count(); ++i) {
      if (setting.visible.at(i)) tabs->setTabVisible(i, *setting.visible.at(i));
    }
  };
  apply(SSTab1_0, doc.settings.maintabs, true);
  apply(SSTab1_1, doc.settings.lowertabs, false);
}

}  // namespace ostrel
