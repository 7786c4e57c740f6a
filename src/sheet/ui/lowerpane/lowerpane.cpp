/*
 * Builds the pages of a tab strip and refills the page in front from the current row of a sheet.
 * The constructor makes the grid models, assembles each page and hands it to the caller's setPage.
 * After that, seletab does the central work: it remembers the sheet, the row's id and its kind,
 * then loads just the page that is showing. Tab switches and the filter check boxes call seletab
 * again with the remembered sheet, so they do nothing until it has been called once from outside.
 * On the content page the current line in turn decides what the component grid below it shows. A
 * StoreError raised while loading ends in one message box, so it does not escape into Qt's event
 * loop.
 */
#include "sheet/ui/lowerpane/lowerpane.h"

#include "sheet/grids/sheetgrid.h"
#include "sheet/lowerpane/adjustmentitems.h"
#include "sheet/lowerpane/components.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/review/review.h"
#include "shell/appstate.h"
#include "base/wincolor.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ostrel::sheet {

// The model lives inside the Grid, while the view is a child widget of its page and is only
// pointed to. The view stays null until gridPage has run for that grid number.
struct LowerPane::Grid {
  GridModel model;
  GridView* view = nullptr;
};

namespace {

// The position in this array is also the button id and the note kind that showNotes takes.
const char* const kNoteCaptions[4] = {"子目说明", "章节说明", "附注说明", "斟误说明"};

// A bar of controls above a grid.
QWidget* bar(const QString& name, QHBoxLayout** layout) {
  // Created without a parent; the layout that later receives the bar adopts it. The bar's own
  // layout goes back through the out parameter so that callers can append controls from left to
  // right.
  auto* w = new QWidget;
  w->setObjectName(name);
  *layout = new QHBoxLayout(w);
  (*layout)->setContentsMargins(2, 0, 2, 0);
  return w;
}

// The button has no parent of its own at first: it gets one through the layout, at once or when
// that layout is put on a widget.
QPushButton* button(const QString& name, const QString& caption, const QString& toolTip, QHBoxLayout* layout) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  b->setToolTip(toolTip);
  layout->addWidget(b);
  return b;
}

}  // namespace

// The index is both the place in Command1 and the number in the object name, so the two cannot
// drift apart. It is not range checked and must lie inside the array.
QPushButton* LowerPane::addCommand1(int index, const QString& caption, const QString& toolTip, QHBoxLayout* layout) {
  return Command1[size_t(index)] = button(QStringLiteral("Command1(%1)").arg(index), caption, toolTip, layout);
}

// Works as addCommand1 does, for the cmdqd array. Returning the button lets a caller set its state
// in the same statement.
QPushButton* LowerPane::addCmdqd(int index, const QString& caption, const QString& toolTip, QHBoxLayout* layout) {
  return cmdqd[size_t(index)] = button(QStringLiteral("cmdqd(%1)").arg(index), caption, toolTip, layout);
}

LowerPane::LowerPane(int slot, QTabWidget* strip, const std::function<void(int, QWidget*)>& setPage, QObject* parent)
    : QObject(parent), slot_(slot), strip_(strip) {
  // Only these numbers get a grid. The other places stay null, which grid() and view() answer with
  // nullptr, while gridPage dereferences its entry and so must be given one of these.
  for (const int index : {3, 4, 5, 6, 8, 9, 16, 17}) {
    grids_[size_t(index)] = std::make_unique<Grid>();
  }
  setupCharacteristicsGrid(grids_[3]->model);
  setupContentGrid(grids_[4]->model);
  setupComponentGrid(grids_[5]->model);
  setupFeeProgramGrid(grids_[6]->model);
  setupAdjustmentGrid(grids_[8]->model);
  setupQuantityGrid(grids_[9]->model);
  setupPriceAdjustmentGrid(grids_[16]->model);
  setupReviewGrid(grids_[17]->model);

  // Tab 1: characteristics beside the work content.
  Text1_1 = new QTextEdit;
  Text1_1->setObjectName(QStringLiteral("Text1(1)"));
  // Pasted text loses its formatting, in keeping with seletab, which fills the box as plain text.
  Text1_1->setAcceptRichText(false);
  QHBoxLayout* workBarLayout = nullptr;
  QWidget* workBar = bar(QStringLiteral("Frame1(4)"), &workBarLayout);
  workBarLayout->addWidget(new QLabel(QStringLiteral("工作内容")));
  workBarLayout->addStretch(1);
  addCmdqd(9, QStringLiteral("采用"), QStringLiteral("确定采用此工作内容"), workBarLayout);
  auto* work = new QWidget;
  auto* workLayout = new QVBoxLayout(work);
  workLayout->setContentsMargins(0, 0, 0, 0);
  workLayout->setSpacing(0);
  workLayout->addWidget(workBar);
  workLayout->addWidget(Text1_1, 1);
  auto* characteristics = new QSplitter(Qt::Horizontal);
  characteristics->addWidget(gridPage(3));
  characteristics->addWidget(work);
  setPage(kCharacteristicsTab, characteristics);

  // Tab 2: notes with the four kinds.
  auto* notes = new QWidget;
  auto* notesLayout = new QVBoxLayout(notes);
  notesLayout->setContentsMargins(0, 0, 0, 0);
  auto* options = new QWidget(notes);
  options->setObjectName(QStringLiteral("Frame1(0)"));
  auto* optionsLayout = new QHBoxLayout(options);
  optionsLayout->setContentsMargins(2, 0, 2, 0);
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    Option1[size_t(i)] = new QRadioButton(QString::fromUtf8(kNoteCaptions[i]), options);
    Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    group->addButton(Option1[size_t(i)], i);
    optionsLayout->addWidget(Option1[size_t(i)]);
  }
  optionsLayout->addStretch(1);
  // idClicked comes from user clicks alone, so the setChecked call inside showNotes does not lead
  // back here. showNotes lets StoreError through, hence the catch; when seletab calls it,
  // seletab's own handler does that job.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) {
    try {
      showNotes(id);
    } catch (const store::StoreError& e) {
      readFailed(e);
    }
  });
  Text1_0 = new QTextEdit(notes);
  Text1_0->setObjectName(QStringLiteral("Text1(0)"));
  Text1_0->setReadOnly(true);
  notesLayout->addWidget(options);
  notesLayout->addWidget(Text1_0, 1);
  setPage(kNotesTab, notes);

  // Tab 3: content lines, with the main-material filter.
  auto* contentBar = new QWidget;
  contentBar->setObjectName(QStringLiteral("Frame1(1)"));
  auto* contentBarLayout = new QHBoxLayout(contentBar);
  contentBarLayout->setContentsMargins(2, 0, 2, 0);
  addCommand1(0, QStringLiteral("补充(&B)"), QStringLiteral("在用户补充库中查询工料机"), contentBarLayout);
  addCommand1(1, QStringLiteral("增加(&I)"), QStringLiteral("在价格库中选择要增加的工料机"), contentBarLayout);
  addCommand1(2, QStringLiteral("替换(&T)"), QStringLiteral("在价格库中选择要替换的工料机"), contentBarLayout);
  Check1_4 = new QCheckBox(QStringLiteral("显示主材"), contentBar);
  Check1_4->setObjectName(QStringLiteral("Check1(4)"));
  contentBarLayout->addWidget(Check1_4);
  contentBarLayout->addStretch(1);
  addCommand1(3, QStringLiteral("删除(&D)"), QStringLiteral("删除子目含量的工料机"), contentBarLayout);
  // The check box state is read by seletab when it loads the lines, so a toggle needs no more than
  // a reload. sheet_ is still null before the first seletab call.
  connect(Check1_4, &QCheckBox::toggled, this, [this] {
    if (sheet_) seletab(*sheet_);
  });
  // Below the content lines, the composition of the current line when it is a mix or a machine.
  auto* content = new QSplitter(Qt::Vertical);
  content->setObjectName(QStringLiteral("contentSplitter"));
  content->addWidget(gridPage(4, contentBar));
  content->addWidget(gridPage(5));
  content->setStretchFactor(0, 3);
  content->setStretchFactor(1, 1);
  // The first time the tab shows, the content lines take three quarters of its height.
  connect(strip_, &QTabWidget::currentChanged, content, [content](int tab) {
    // The split is made once, so a later position dragged by the user survives tab changes. A
    // height of zero means there is nothing to divide yet, and the next switch to this tab tries
    // again.
    if (tab != kContentTab || content->property("sized").toBool() || content->height() <= 0) return;
    // Integer division rounds down and the second pane takes the rest, so the sizes always add up:
    // a height of 401 gives 300 and 101.
    const int lines = content->height() * 3 / 4;
    content->setSizes({lines, content->height() - lines});
    content->setProperty("sized", true);
  });
  // The pane keeps the height the user gives it: the two grids share it, however small.
  content->setMinimumHeight(1);
  // Moving between columns of one line keeps the composition as it is; only a row different from
  // the one showComponents last recorded causes a load.
  connect(&grids_[4]->model, &GridModel::currentCellChanged, this, [this](int row) {
    if (row != shownLine_) showComponents();
  });
  setPage(kContentTab, content);

  setPage(kFeeProgramTab, gridPage(6));
  // Tab 6: project-fee adjustment items with their buttons.
  QHBoxLayout* adjustmentBarLayout = nullptr;
  QWidget* adjustmentBar = bar(QStringLiteral("Frame1(3)"), &adjustmentBarLayout);
  addCmdqd(2, QStringLiteral("工程费调整"), QStringLiteral("对设置的子目进行工程费调整"), adjustmentBarLayout);
  addCmdqd(3, QStringLiteral("取消设置"), QStringLiteral("取消对选择子目的工程费设置"), adjustmentBarLayout);
  addCmdqd(4, QStringLiteral("增加项目"), QStringLiteral("增加工程费调整项目"), adjustmentBarLayout);
  addCmdqd(5, QStringLiteral("删除项目"), QStringLiteral("删除工程费调整项目"), adjustmentBarLayout);
  Check1_1 = new QCheckBox(QStringLiteral("按市场价"), adjustmentBar);
  Check1_1->setObjectName(QStringLiteral("Check1(1)"));
  Check1_1->setToolTip(QStringLiteral("调整基数采用市场价或定额价"));
  Check1_1->setChecked(true);
  adjustmentBarLayout->addWidget(Check1_1);
  adjustmentBarLayout->addStretch(1);
  connect(Check1_1, &QCheckBox::toggled, this, [this] {
    if (sheet_) seletab(*sheet_);
  });
  setPage(kAdjustmentTab, gridPage(8, adjustmentBar));

  // Tab 7: quantity lines with their buttons.
  QHBoxLayout* quantityBarLayout = nullptr;
  QWidget* quantityBar = bar(QStringLiteral("Frame1(7)"), &quantityBarLayout);
  addCommand1(5, QStringLiteral("插入行(&I)"), QStringLiteral("增加行"), quantityBarLayout);
  addCommand1(6, QStringLiteral("删除行(&D)"), QStringLiteral("删除行"), quantityBarLayout);
  addCommand1(20, QStringLiteral("复制公式"), QStringLiteral("复制当前子目计算过程"), quantityBarLayout);
  addCommand1(21, QStringLiteral("粘贴公式"), QStringLiteral("粘贴计算过程"), quantityBarLayout);
  addCommand1(15, QStringLiteral("引用公式"), QStringLiteral("在其他子目中引用计算过程"), quantityBarLayout);
  addCommand1(14, QStringLiteral("图形计算"), QStringLiteral("调用图形工程量公式"), quantityBarLayout);
  quantityBarLayout->addStretch(1);
  setPage(kQuantityTab, gridPage(9, quantityBar));

  // Tab 8: price adjustment, by amount or by percentage.
  QHBoxLayout* priceBarLayout = nullptr;
  QWidget* priceBar = bar(QStringLiteral("Frame1(8)"), &priceBarLayout);
  auto* priceGroup = new QButtonGroup(this);
  const char* const adjustCaptions[2] = {"调整报价(元)", "调整系数(%)"};
  for (int i = 0; i < 2; ++i) {
    Opttj[size_t(i)] = new QRadioButton(QString::fromUtf8(adjustCaptions[i]));
    Opttj[size_t(i)]->setObjectName(QStringLiteral("Opttj(%1)").arg(i));
    priceGroup->addButton(Opttj[size_t(i)], i);
    priceBarLayout->addWidget(Opttj[size_t(i)]);
  }
  // The percentage is the starting choice, so markPriceInput tints column 3 until the user picks
  // the amount.
  Opttj[1]->setChecked(true);
  // The clicked id is not needed because markPriceInput reads the radio button itself.
  connect(priceGroup, &QButtonGroup::idClicked, this, [this] { markPriceInput(); });
  priceBarLayout->addStretch(1);
  const char* const restoreCaptions[2] = {"还原为定额单价", "还原为系数1"};
  // Addresses of the members, so that the loop can create both boxes and store them; i + 2 names
  // them Check1(2) and Check1(3).
  std::array<QCheckBox**, 2> restoreChecks{&Check1_2, &Check1_3};
  for (int i = 0; i < 2; ++i) {
    *restoreChecks[size_t(i)] = new QCheckBox(QString::fromUtf8(restoreCaptions[i]), priceBar);
    (*restoreChecks[size_t(i)])->setObjectName(QStringLiteral("Check1(%1)").arg(i + 2));
    priceBarLayout->addWidget(*restoreChecks[size_t(i)]);
  }
  addCmdqd(6, QStringLiteral("调价"), QStringLiteral("进行价格调整"), priceBarLayout);
  // Starts disabled; seletab enables it when the loaded adjustment has text in row 1, column 4.
  addCmdqd(7, QStringLiteral("还原调价"), QStringLiteral("还原报价"), priceBarLayout)->setEnabled(false);
  setPage(kPriceAdjustmentTab, gridPage(16, priceBar));

  // Tab 9: the review with its settings.
  QHBoxLayout* reviewBarLayout = nullptr;
  QWidget* reviewBar = bar(QStringLiteral("Frame1(9)"), &reviewBarLayout);
  reviewBarLayout->addWidget(new QLabel(QStringLiteral("审查范围:")));
  Combo1_2 = new QComboBox;
  Combo1_2->setObjectName(QStringLiteral("Combo1(2)"));
  // Being editable, the box also accepts a range that is not among the listed kinds.
  Combo1_2->setEditable(true);
  Combo1_2->addItems(reviewKinds());
  Combo1_2->setCurrentText(QStringLiteral("子目"));
  reviewBarLayout->addWidget(Combo1_2);
  const char* const limitCaptions[3] = {"单价上限:", "数量上限:", "合价上限:"};
  for (int i = 0; i < 3; ++i) {
    reviewBarLayout->addWidget(new QLabel(QString::fromUtf8(limitCaptions[i])));
    Text3[size_t(i)] = new QLineEdit;
    Text3[size_t(i)]->setObjectName(QStringLiteral("Text3(%1)").arg(i));
    Text3[size_t(i)]->setMaximumWidth(80);
    reviewBarLayout->addWidget(Text3[size_t(i)]);
  }
  const char* const checkCaptions[3] = {"分析基价构成", "分析含量修改", "只显示有问题子目"};
  for (int i = 0; i < 3; ++i) {
    Check2[size_t(i)] = new QCheckBox(QString::fromUtf8(checkCaptions[i]));
    Check2[size_t(i)]->setObjectName(QStringLiteral("Check2(%1)").arg(i));
    // The two analyses start ticked, the filter for problem items does not.
    Check2[size_t(i)]->setChecked(i < 2);
    reviewBarLayout->addWidget(Check2[size_t(i)]);
  }
  reviewBarLayout->addStretch(1);
  addCommand1(13, QStringLiteral("开始审查"), QStringLiteral("开始审查所有子目"), reviewBarLayout);
  addCmdqd(8, QStringLiteral("全部还原"), QStringLiteral("对有问题子目全部进行还原"), reviewBarLayout)->setEnabled(false);
  setPage(kReviewTab, gridPage(17, reviewBar));

  // Connected after the content splitter's handler on the same signal, and Qt calls handlers in
  // connection order, so the splitter is sized before the page is refilled. The tab number is
  // ignored since seletab asks the strip for it.
  connect(strip_, &QTabWidget::currentChanged, this, [this](int) {
    if (sheet_) seletab(*sheet_);
  });
}

// Defined in this file because destroying the grids needs the complete Grid type.
LowerPane::~LowerPane() = default;

// Returns a page without a parent, which the caller must place in a splitter or hand to setPage. A
// bar passed in is added to the layout first and therefore stands above the grid.
QWidget* LowerPane::gridPage(int index, QWidget* below) {
  Grid& g = *grids_[size_t(index)];
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (below) layout->addWidget(below);
  g.view = new GridView(page);
  g.view->setObjectName(QStringLiteral("mstj(%1)").arg(index));
  g.view->setModel(&g.model);
  // The loaders set the grids up anew for every row: the widths fitted first, or dragged, stay.
  g.view->setKeepWidths(true);
  // Ctrl+C / Ctrl+V copy and paste a cell; on the fee program they copy and paste whole lines (the
  // main window's row commands).
  if (index != 6) g.view->setCellClipboard([](int) { return true; });
  layout->addWidget(g.view, 1);
  // Reports the grid as active whenever its current cell moves; eventFilter covers the case where
  // focus arrives and the cell stays.
  connect(&g.model, &GridModel::currentCellChanged, this, [this, index] { emit gridActivated(index); });
  // eventFilter reads this property to learn which grid number the focused widget stands for.
  g.view->setProperty("gridIndex", index);
  g.view->installEventFilter(this);
  return page;
}

// Gives nullptr for a number out of range and for one without a grid, for example -1 or 7, so
// callers can pass any number but must test the result.
GridModel* LowerPane::grid(int index) const {
  return index >= 0 && index < int(grids_.size()) && grids_[size_t(index)] ? &grids_[size_t(index)]->model : nullptr;
}

// Can also be null for an existing grid whose page has not been built.
GridView* LowerPane::view(int index) const {
  return index >= 0 && index < int(grids_.size()) && grids_[size_t(index)] ? grids_[size_t(index)]->view : nullptr;
}

// Adapts the strip to a row kind and to two settings of the document. An unset visibility or an
// empty caption means that this property of the tab is left as it is.
void LowerPane::settabmc(const QString& kind) {
  const DocSlot& doc = AppState::instance().slot(slot_);
  const auto tabs = lowerTabs(kind, doc.zblx, doc.fxym);
  for (int i = 0; i < kLowerTabCount && i < strip_->count(); ++i) {
    // Setting a tab as it is lays out and repaints the whole window around the strip.
    const auto& tab = tabs[size_t(i)];
    if (tab.visible && strip_->isTabVisible(i) != *tab.visible) strip_->setTabVisible(i, *tab.visible);
    if (!tab.caption.isEmpty() && strip_->tabText(i) != tab.caption) strip_->setTabText(i, tab.caption);
  }
}

// Shows one kind of note for the row last passed to seletab, whose id_ and kind_ it uses. Kinds
// outside 0 to 3 are ignored, and StoreError is left to the caller.
void LowerPane::showNotes(int kind) {
  if (kind < 0 || kind > 3) return;
  Option1[size_t(kind)]->setChecked(true);
  DocSlot& doc = AppState::instance().slot(slot_);
  Text1_0->setPlainText(loadsm(doc, id_, kind_, kind));
}

// Keeps the address of the sheet for later refreshes, so the sheet must stay alive as long as the
// pane may reload from it.
void LowerPane::seletab(const SheetGrid& sheet) {
  sheet_ = &sheet;
  const int row = sheet.grid().row();
  id_ = sheet.rowId(row);
  // Rows above the first data row have no kind of their own and count as 类别.
  kind_ = row >= kFirstDataRow ? sheet.kind(row) : QStringLiteral("类别");
  DocSlot& doc = AppState::instance().slot(slot_);
  // With the database closed the row is still remembered, but the pages keep what they show.
  if (!doc.gcdb.isOpen()) return;
  try {
    switch (strip_->currentIndex()) {
      case kLibraryTab:
        if (syncLibrary && AppState::instance().dqgrid != 2) syncLibrary(id_, kind_);
        break;
      case kCharacteristicsTab: {
        GridModel& g = grids_[3]->model;
        // Only a bill item has characteristics; for other rows the grid is set up anew instead of
        // loaded.
        if (kind_ == QStringLiteral("清单")) loadtz(doc, g, id_);
        else setupCharacteristicsGrid(g);
        Text1_1->clear();
        if (kind_ == QStringLiteral("清单")) {
          const WorkContent w = workContent(doc, id_);
          // A stored text gets a tinted background; the empty style sheet removes the tint left by
          // an earlier row.
          Text1_1->setPlainText(w.text);
          Text1_1->setStyleSheet(w.stored ? QStringLiteral("background-color: %1").arg(winColor(0xFFF8F0).name())
                                          : QString());
        }
        break;
      }
      case kNotesTab:
        Text1_0->clear();
        // Bill items and quota items open on note kind 0, sections on kind 1. Other kinds leave
        // the box empty.
        if (kind_ == QStringLiteral("清单") || kind_ == QStringLiteral("子目")) showNotes(0);
        else if (kind_ == QStringLiteral("分部")) showNotes(1);
        break;
      case kContentTab: {
        GridModel& g = grids_[4]->model;
        // The row and its record id must be read before loadrcj refills the model, or the line to
        // return to would be lost.
        const int line = g.row();
        const QVariant stid = line >= g.fixedRows() && line < g.rows() ? g.rowData(line) : QVariant();
        loadrcj(doc, g, id_, kind_ == QStringLiteral("清单") ? 1 : 2, Check1_4->isChecked());
        // A refresh of the same row keeps its line current (found again by its record when lines
        // came or went, such as a mix's components), and with it the composition shown.
        if (id_ == contentRowId_) {
          // The record is looked up first: if it stood in row 5 and two lines came in above it, it
          // is found in row 7. When it is gone, the old row number is used if it still exists.
          const int again = stid.isValid() ? g.findRowData(stid) : -1;
          if (again >= g.fixedRows()) g.setRow(again);
          else if (line >= g.fixedRows() && line < g.rows()) g.setRow(line);
        }
        // Updated only after the comparison above, which needs the id from the previous load.
        contentRowId_ = id_;
        // Called directly because the new line may have the same row number as the old one, and
        // the currentCellChanged handler skips an unchanged number.
        showComponents();
        break;
      }
      case kFeeProgramTab:
        loadFeeProgram(doc, grids_[6]->model, sheet.bg(), id_);
        break;
      case kAdjustmentTab:
        loadgcf(doc, grids_[8]->model, id_, Check1_1->isChecked());
        break;
      case kQuantityTab: {
        GridModel& g = grids_[9]->model;
        // Taken before the reload. Here the row number is restored, not the record, so after a
        // deletion the line that moved up becomes current.
        const int line = g.row();
        loadQuantityLines(doc, g, id_);
        // A refresh after a command keeps the current line, the first one included.
        if (line >= g.fixedRows() && line < g.rows()) g.setRow(line);
        break;
      }
      case kPriceAdjustmentTab:
        loadPriceAdjustment(doc, grids_[16]->model, id_);
        // Has to follow the load, since it colours the rows that the load has just put in the
        // grid.
        markPriceInput();
        // A row adjusted earlier can be restored at once.
        if (!grids_[16]->model.text(1, 4).isEmpty()) cmdqd[7]->setEnabled(true);
        break;
      default:
        break;
    }
  } catch (const store::StoreError& e) {
    readFailed(e);
  }
}

void LowerPane::showComponents() {
  GridModel& content = grids_[4]->model;
  GridModel& components = grids_[5]->model;
  // Recorded before anything is loaded, so the currentCellChanged handler compares against the
  // line being shown now, even if the load fails.
  shownLine_ = content.row();
  // Without a current data line the id stays invalid, which leads to an empty component grid
  // below.
  const QVariant stid = shownLine_ >= content.fixedRows() && shownLine_ < content.rows() ? content.rowData(shownLine_) : QVariant();
  DocSlot& doc = AppState::instance().slot(slot_);
  try {
    // The order of the tests matters: the load runs only with a valid id and an open database. A
    // false result means the line has no composition, so the grid is emptied and locked against
    // editing.
    const bool composite = stid.isValid() && doc.gcdb.isOpen() && loadComponents(doc, components, stid.toLongLong());
    if (!composite) setupComponentGrid(components);
    components.setEditable(composite);
  } catch (const store::StoreError& e) {
    readFailed(e);
  }
}

void LowerPane::markPriceInput() {
  GridModel& g = grids_[16]->model;
  // Column 2 takes the amount and column 3 the percentage. Because they add up to 5, 5 - input is
  // the other column: 3 for input 2, and 2 for input 3.
  const int input = Opttj[0]->isChecked() ? 2 : 3;
  for (int r = g.fixedRows(); r < g.rows(); ++r) {
    g.setCellBackColor(r, input, winColor(0xFFF8F0));
    g.setCellBackColor(r, 5 - input, QColor());
  }
}

// The strip serves as the parent of the box because the pane itself is a plain QObject, not a
// widget.
void LowerPane::readFailed(const store::StoreError& e) {
  QMessageBox::warning(strip_, QApplication::applicationDisplayName(), QStringLiteral("读取数据失败：") + store::userMessage(e));
}

// A click or Tab into a grid of the pane makes it the active grid even when its current cell stays.
bool LowerPane::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    const QVariant index = watched->property("gridIndex");
    if (index.isValid()) emit gridActivated(index.toInt());
  }
  // The event is passed on, not consumed, so the grid still handles its focus change as usual.
  return QObject::eventFilter(watched, event);
}

}  // namespace ostrel::sheet
