/*
 * Fills the tabs of the lower strip with the details of the sheet's current row. The constructor
 * builds the grids, text boxes and buttons and hands the content of the tabs to setPage; seletab
 * then reads the row's id and kind and loads just the tab in front. The sheet last passed to
 * seletab is remembered, so a change of tab or of the main-material filter loads again without the
 * caller. Store errors from these loads end in readFailed, while showNotes lets them pass to its
 * callers.
 */
#include "sheet/ui/lowerpane.h"

#include "sheet/detail.h"
#include "sheet/sheetgrid.h"
#include "shell/appstate.h"
#include "base/wincolor.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "store/database.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ostrel::sheet {

struct LowerPane::Grid {
  GridModel model;
  GridView* view = nullptr;
};

namespace {

const char* const kNoteCaptions[4] = {"子目说明", "章节说明", "附注说明", "斟误说明"};

}  // namespace

LowerPane::LowerPane(int slot, QTabWidget* strip, const std::function<void(int, QWidget*)>& setPage, QObject* parent)
    : QObject(parent), slot_(slot), strip_(strip) {
  // The numbers index grids_ directly and also appear in the object names and in gridActivated, so
  // they can't be renumbered here alone. Indexes left out stay null, which grid() and view()
  // answer with nullptr.
  for (const int index : {3, 4, 6, 8, 9, 16, 17}) {
    grids_[size_t(index)] = std::make_unique<Grid>();
  }
  setupCharacteristicsGrid(grids_[3]->model);
  setupContentGrid(grids_[4]->model);
  setupFeeProgramGrid(grids_[6]->model);
  setupAdjustmentGrid(grids_[8]->model);
  setupQuantityGrid(grids_[9]->model);
  setupPriceAdjustmentGrid(grids_[16]->model);

  // Tab 1: characteristics beside the work content.
  Text1_1 = new QTextEdit;
  Text1_1->setObjectName(QStringLiteral("Text1(1)"));
  Text1_1->setReadOnly(true);
  auto* characteristics = new QSplitter(Qt::Horizontal);
  characteristics->addWidget(gridPage(3));
  characteristics->addWidget(Text1_1);
  setPage(kCharacteristicsTab, characteristics);

  // Tab 2: notes with the four kinds.
  auto* notes = new QWidget;
  auto* notesLayout = new QVBoxLayout(notes);
  notesLayout->setContentsMargins(0, 0, 0, 0);
  auto* options = new QWidget(notes);
  options->setObjectName(QStringLiteral("Frame1(0)"));
  auto* optionsLayout = new QHBoxLayout(options);
  optionsLayout->setContentsMargins(2, 0, 2, 0);
  // The button ids are the note kinds 0 to 3. idClicked answers the user's clicks and not
  // setChecked, so the button set in showNotes doesn't load the notes a second time.
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    Option1[size_t(i)] = new QRadioButton(QString::fromUtf8(kNoteCaptions[i]), options);
    Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    group->addButton(Option1[size_t(i)], i);
    optionsLayout->addWidget(Option1[size_t(i)]);
  }
  optionsLayout->addStretch(1);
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
  const char* const buttons[3][2] = {{"补充(&B)", "在用户补充库中查询工料机"},
                                     {"增加(&I)", "在价格库中选择要增加的工料机"},
                                     {"替换(&T)", "在价格库中选择要替换的工料机"}};
  for (int i = 0; i < 3; ++i) {
    Command1[size_t(i)] = new QPushButton(QString::fromUtf8(buttons[i][0]), contentBar);
    Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
    Command1[size_t(i)]->setToolTip(QString::fromUtf8(buttons[i][1]));
    contentBarLayout->addWidget(Command1[size_t(i)]);
    connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { emit commandClicked(i); });
  }
  Check1_4 = new QCheckBox(QStringLiteral("显示主材"), contentBar);
  Check1_4->setObjectName(QStringLiteral("Check1(4)"));
  contentBarLayout->addWidget(Check1_4);
  contentBarLayout->addStretch(1);
  connect(Check1_4, &QCheckBox::toggled, this, [this] {
    if (sheet_) seletab(*sheet_);
  });
  setPage(kContentTab, gridPage(4, contentBar));

  setPage(kFeeProgramTab, gridPage(6));
  setPage(kAdjustmentTab, gridPage(8));
  setPage(kQuantityTab, gridPage(9));
  setPage(kPriceAdjustmentTab, gridPage(16));
  setPage(kReviewTab, gridPage(17));

  // The tab coming to the front is loaded at that moment. Until seletab has been given a sheet, a
  // change of tab loads nothing.
  connect(strip_, &QTabWidget::currentChanged, this, [this](int) {
    if (sheet_) seletab(*sheet_);
  });
}

LowerPane::~LowerPane() = default;

// Wraps an existing entry of grids_ in a page and sets its view, which view() returns from then
// on. A widget passed as below is added to the layout first and so stands above the grid.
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
  layout->addWidget(g.view, 1);
  connect(&g.model, &GridModel::currentCellChanged, this, [this, index] { emit gridActivated(index); });
  g.view->setProperty("gridIndex", index);
  g.view->installEventFilter(this);
  return page;
}

GridModel* LowerPane::grid(int index) const {
  return index >= 0 && index < int(grids_.size()) && grids_[size_t(index)] ? &grids_[size_t(index)]->model : nullptr;
}

GridView* LowerPane::view(int index) const {
  return index >= 0 && index < int(grids_.size()) && grids_[size_t(index)] ? grids_[size_t(index)]->view : nullptr;
}

// Applies the tab set of a row kind. An entry without a value for visible leaves that tab's
// visibility as it is, and an empty caption keeps the tab's text. The loop also ends at the number
// of tabs the strip has.
void LowerPane::settabmc(const QString& kind) {
  const DocSlot& doc = AppState::instance().slot(slot_);
  const auto tabs = lowerTabs(kind, doc.zblx, doc.fxym);
  for (int i = 0; i < kLowerTabCount && i < strip_->count(); ++i) {
    if (tabs[size_t(i)].visible) strip_->setTabVisible(i, *tabs[size_t(i)].visible);
    if (!tabs[size_t(i)].caption.isEmpty()) strip_->setTabText(i, tabs[size_t(i)].caption);
  }
}

// Shows one kind of note for the row last taken by seletab, since id_ and kind_ come from there. A
// kind outside 0 to 3 is ignored. The radio button is set here too, so a call from seletab and a
// click end in the same state.
void LowerPane::showNotes(int kind) {
  if (kind < 0 || kind > 3) return;
  Option1[size_t(kind)]->setChecked(true);
  DocSlot& doc = AppState::instance().slot(slot_);
  Text1_0->setPlainText(loadsm(doc, id_, kind_, kind));
}

// Takes the sheet's current row as the row shown and loads the front tab for it. Just the address
// of the sheet is kept, so the sheet has to stay alive as long as tab changes can read it again.
void LowerPane::seletab(const SheetGrid& sheet) {
  sheet_ = &sheet;
  const int row = sheet.grid().row();
  id_ = sheet.rowId(row);
  // A row above the first data row counts as 类别, for which the notes tab stays empty and no
  // characteristics are loaded.
  kind_ = row >= kFirstDataRow ? sheet.kind(row) : QStringLiteral("类别");
  DocSlot& doc = AppState::instance().slot(slot_);
  if (!doc.gcdb.isOpen()) return;
  try {
    switch (strip_->currentIndex()) {
      case kLibraryTab:
        if (syncLibrary && AppState::instance().dqgrid != 2) syncLibrary(id_, kind_);
        break;
      case kCharacteristicsTab: {
        GridModel& g = grids_[3]->model;
        if (kind_ == QStringLiteral("清单")) loadtz(doc, g, id_);
        else setupCharacteristicsGrid(g);
        Text1_1->clear();
        if (kind_ == QStringLiteral("清单")) {
          const WorkContent w = workContent(doc, id_);
          Text1_1->setPlainText(w.text);
          // The tint marks work content that is stored; the empty style sheet takes the tint of an
          // earlier row away again.
          Text1_1->setStyleSheet(w.stored ? QStringLiteral("background-color: %1").arg(winColor(0xFFF8F0).name())
                                          : QString());
        }
        break;
      }
      case kNotesTab:
        Text1_0->clear();
        // 清单 and 子目 rows open on the first kind of note, 分部 rows on the second; for other kinds
        // the box stays empty.
        if (kind_ == QStringLiteral("清单") || kind_ == QStringLiteral("子目")) showNotes(0);
        else if (kind_ == QStringLiteral("分部")) showNotes(1);
        break;
      case kContentTab:
        loadrcj(doc, grids_[4]->model, id_, kind_ == QStringLiteral("清单") ? 1 : 2, Check1_4->isChecked());
        break;
      case kFeeProgramTab:
        loadFeeProgram(doc, grids_[6]->model, sheet.bg(), id_);
        break;
      case kAdjustmentTab:
        loadAdjustmentItems(doc, grids_[8]->model, id_);
        break;
      case kQuantityTab: {
        GridModel& g = grids_[9]->model;
        const int line = g.row();
        loadQuantityLines(doc, g, id_);
        if (line > 1 && line < g.rows()) g.setRow(line);
        break;
      }
      case kPriceAdjustmentTab:
        loadPriceAdjustment(doc, grids_[16]->model, id_);
        break;
      default:
        break;
    }
  } catch (const store::StoreError& e) {
    readFailed(e);
  }
}

void LowerPane::readFailed(const store::StoreError& e) {
  QMessageBox::warning(strip_, QApplication::applicationDisplayName(), QStringLiteral("读取数据失败：") + e.message());
}

// A click or Tab into a grid of the pane makes it the active grid even when its current cell stays.
bool LowerPane::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    const QVariant index = watched->property("gridIndex");
    if (index.isValid()) emit gridActivated(index.toInt());
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ostrel::sheet
