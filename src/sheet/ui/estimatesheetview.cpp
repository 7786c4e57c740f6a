/*
 * Joins one sheet grid of a document slot to a grid view and keeps the application's current-row
 * state in step with it. Rebuilds, refreshes and insertions are done by free functions of the
 * sheet namespace; the methods here add warnings for store errors, column widths, scrolling and
 * signals. currentId_ holds the row id last taken over, which lets currentMoved drop calls that
 * bring no new id. The state in AppState is shared by the documents, so it is written after a
 * check that this document is the current one.
 */
#include "sheet/ui/estimatesheetview.h"

#include "base/programfolder.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/figureshow.h"
#include "sheet/rows/insrow.h"
#include "shell/appstate.h"
#include "grid/ui/gridview.h"
#include "grid/ui/rowpictures.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QVBoxLayout>

namespace ostrel::sheet {

EstimateSheetView::EstimateSheetView(int slot, int bg, QWidget* parent)
    : QWidget(parent), slot_(slot), sheet_(bg), view_(new GridView(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  view_->setModel(&sheet_.grid());
  view_->setOutlineBar(true);
  // Columns the user never sized fit their amounts the first time the sheet shows.
  view_->setKeepWidths(true);
  setRowPictures(*view_);
  connect(&sheet_.grid(), &GridModel::currentCellChanged, this,
          [this](int row, int, int oldRow, int) {
            // Moving sideways within a row leaves the row id as it was, so just a change of row is
            // passed on.
            if (row != oldRow) currentMoved();
          });
  // A column width the user drags is kept for this sheet.
  connect(view_, &GridView::columnResized, this, [this](int col) {
    // The width goes to the view for this session and to the settings file, from which
    // restoreWidths reads it later.
    view_->keepWidth(col, sheet_.grid().colWidth(col));
    QSettings(windowLayoutFile(), QSettings::IniFormat).setValue(widthKey(sheet_.bg(), col), sheet_.grid().colWidth(col));
  });
  connect(view_, &GridView::contextMenuRequested, this, [this](int row, int, const QPoint& globalPos) {
    if (row >= kFirstDataRow) emit contextMenuRequested(globalPos);
  });
  // The rows a committed computation of the document wrote show their stored values again.
  connect(&calc::figureSignals(), &calc::FigureSignals::figuresChanged, this,
          [this](const DocSlot* changed, const calc::FigureChange& change) {
            // The signal is shared by the documents, so the view compares slot addresses and
            // ignores a change in another slot.
            if (changed != &doc()) return;
            try {
              showFigureChange(doc(), sheet_, change, progress);
            } catch (const store::StoreError& e) {
              readFailed(e);
            }
          });
}

EstimateSheetView::~EstimateSheetView() = default;

// widthKey(10, 3) gives "sheet10/col3". Changing the pattern would orphan the widths already kept
// under it.
QString EstimateSheetView::widthKey(int bg, int col) { return QStringLiteral("sheet%1/col%2").arg(bg).arg(col); }

void EstimateSheetView::fitFigures() {
  GridModel& grid = sheet_.grid();
  // This only widens: a column of width 0 stays hidden, and one that is already wide enough keeps
  // its width.
  const auto atLeast = [&grid](int col, int width) {
    if (col < grid.cols() && grid.colWidth(col) > 0 && grid.colWidth(col) < width) grid.setColWidth(col, width);
  };
  // The figures of a project of some hundred million yuan, and a quota number on the deepest row.
  const auto& columns = sheet_.layout().columns;
  // Layout entries count from 0 and grid columns from 1, hence k - 1 for the field and k for the
  // width.
  for (int k = 1; k <= int(columns.size()); ++k) {
    const QString field = columns[size_t(k) - 1].field.toLower();
    if (field == QLatin1String("hj") || field == QLatin1String("jahj")) atLeast(k, view_->cellWidthFor(QStringLiteral("999999999.99")));
    else if (field == QLatin1String("dj") || field == QLatin1String("jadj")) atLeast(k, view_->cellWidthFor(QStringLiteral("99999999.99")));
    else if (field == QLatin1String("gcl")) atLeast(k, view_->cellWidthFor(QStringLiteral("9999999.999")));
  }
  atLeast(kCodeCol, view_->cellWidthFor(QStringLiteral("1-1-11-12"), 5));
}

void EstimateSheetView::restoreWidths() {
  // The fitted widths come first so that a kept width wins: a column fitted to 90 but kept at 60
  // ends at 60.
  fitFigures();
  const QSettings kept(windowLayoutFile(), QSettings::IniFormat);
  GridModel& grid = sheet_.grid();
  for (int col = 1; col < grid.cols(); ++col) {
    const QVariant width = kept.value(widthKey(sheet_.bg(), col));
    // A missing key gives an invalid value and unreadable text gives 0; both leave the fitted
    // width in place.
    if (width.isValid() && width.toInt() > 0) {
      grid.setColWidth(col, width.toInt());
      view_->keepWidth(col, width.toInt());
    }
  }
}

DocSlot& EstimateSheetView::doc() const { return AppState::instance().slot(slot_); }

bool EstimateSheetView::isCurrentDocument() const { return AppState::instance().dqgc == slot_; }

// currentId_ is set before the signal goes out, so a receiver that leads back here with the same
// row does not cause a second announcement.
void EstimateSheetView::currentMoved() {
  const qint64 id = sheet_.rowId(sheet_.grid().row());
  if (id == currentId_) return;
  currentId_ = id;
  if (isCurrentDocument() && AppState::instance().dqbg == sheet_.bg()) AppState::instance().dqid = id;
  emit currentRowChanged(id);
}

void EstimateSheetView::settjb(EstimateSheetView& sheet1, EstimateSheetView& sheet10, TreesReadAhead* ahead) {
  qint64 dqid = 0;
  try {
    // The sheet:: prefix is required: inside the class the bare name would find this static method
    // instead of the free function.
    dqid = sheet::settjb(sheet1.doc(), sheet1.sheet_, sheet10.sheet_, sheet1.progress, ahead);
  } catch (const store::StoreError& e) {
    sheet1.readFailed(e);
  }
  sheet1.restoreWidths();
  sheet10.restoreWidths();
  // The ids are assigned directly here, without emitting currentRowChanged.
  sheet1.currentId_ = dqid;
  sheet10.currentId_ = sheet10.sheet_.rowId(sheet10.sheet_.grid().row());
  if (sheet1.isCurrentDocument()) {
    AppState::instance().dqbg = 1;
    AppState::instance().dqid = dqid;
  }
}

qint64 EstimateSheetView::rexmb(int mode) {
  qint64 id = 0;
  try {
    id = sheet::rexmb(doc(), sheet_, mode, progress);
  } catch (const store::StoreError& e) {
    readFailed(e);
    // After a failed read the id is taken from the row the grid now stands on, so currentId_ and
    // dqid follow the grid.
    id = sheet_.rowId(sheet_.grid().row());
  }
  currentId_ = id;
  if (isCurrentDocument() && AppState::instance().dqbg == sheet_.bg()) AppState::instance().dqid = id;
  return id;
}

void EstimateSheetView::readFailed(const store::StoreError& e) {
  QMessageBox::warning(this, QApplication::applicationDisplayName(), QStringLiteral("读取分项数据失败：") + store::userMessage(e));
}

// A message does not end the method, since a result may carry both a message and a row; row 0
// means nothing was inserted.
int EstimateSheetView::finishInsert(const InsertResult& result) {
  if (!result.message.isEmpty())
    QMessageBox::warning(this, QApplication::applicationDisplayName(), result.message);
  if (result.row == 0) return 0;
  // The explicit call is needed when the new row takes the current row's number: the number stays
  // the same, so the grid's signal handler passes it over, but the id differs. It also comes
  // before rowInserted, so a receiver finds the new id in place.
  currentMoved();
  view_->showCell(result.row, std::max(sheet_.grid().col(), 1));
  emit rowInserted(result.row, result.id);
  return result.row;
}

int EstimateSheetView::insrow(int code) {
  try {
    return finishInsert(sheet::insrow(doc(), sheet_, code));
  } catch (const store::StoreError& e) {
    insertFailed(e);
    return 0;
  }
}

void EstimateSheetView::insertFailed(const store::StoreError& e) {
  QMessageBox::warning(this, QApplication::applicationDisplayName(), QStringLiteral("插入行失败：") + store::userMessage(e));
}

int EstimateSheetView::insertMainMaterial() {
  try {
    return finishInsert(sheet::insertMainMaterial(doc(), sheet_));
  } catch (const store::StoreError& e) {
    insertFailed(e);
    return 0;
  }
}

}  // namespace ostrel::sheet
