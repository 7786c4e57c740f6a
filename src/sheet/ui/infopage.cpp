/*
 * Loads the rows of the chosen page into a grid under a fixed header row and writes edited values
 * back to the project. lines_ and the grid run in parallel, line i standing in grid row i + 1, and
 * both the edit check and the storing of a value find their line through that offset. loadgcxx
 * fills both and remembers its arguments for a later reload. An edit is stored first, then kept in
 * lines_ and announced through the callbacks.
 */
#include "sheet/ui/infopage.h"

#include "calc/hidecols.h"
#include "grid/ui/gridview.h"
#include "shell/appstate.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QMessageBox>
#include <QVBoxLayout>

namespace ostrel::sheet {

namespace {

QString title() { return QApplication::applicationDisplayName(); }

}  // namespace

InfoPage::InfoPage(int slot, QWidget* parent) : QWidget(parent), slot_(slot), grid_(1, kColumns, 1, 1) {
  setObjectName(QStringLiteral("infoPage"));
  grid_.setEditable(true);
  const char* const captions[kColumns] = {"序号", "代号", "名称", "内容"};
  const int widths[kColumns] = {40, 70, 200, 320};
  for (int c = 0; c < kColumns; ++c) {
    GridColumn column;
    column.width = widths[c];
    column.editable = c == kValue;
    column.align = c == kId ? GridAlign::Center : GridAlign::Left;
    grid_.setColumn(c, column);
    grid_.setText(0, c, QString::fromUtf8(captions[c]));
  }
  view_ = new GridView(this);
  view_->setObjectName(QStringLiteral("mstj(0)"));
  view_->setModel(&grid_);
  view_->setCellClipboard([](int) { return true; });
  view_->setBeforeEdit([this](int row, int col) { return beforeEdit(row, col); });
  connect(view_, &GridView::cellEdited, this, &InfoPage::cellEdited);
  // Entering a value offers its choices, so that a click on it opens the list.
  connect(&grid_, &GridModel::currentCellChanged, this, [this](int row, int col) { beforeEdit(row, col); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

DocSlot& InfoPage::doc() const { return AppState::instance().slot(slot_); }

void InfoPage::loadgcxx(const QString& group, const QString& page) {
  group_ = group;
  page_ = page;
  // Cleared before the read, so a closed project, an empty group or a failed read leaves just the
  // header row and no lines of the former page.
  lines_.clear();
  DocSlot& d = doc();
  try {
    if (d.gcdb.isOpen()) {
      // The columns hidden with 列显示/隐藏 (layout 0) stay hidden whenever the project is opened.
      calc::hidecols(grid_, d.gcdb, 0, 1);
      if (!group.isEmpty()) lines_ = sheet::loadgcxx(d.gcdb, group, d.dqsy);
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), QStringLiteral("读取工程信息失败：") + store::userMessage(e));
  }
  GridModel::Batch batch(grid_);
  grid_.setRows(1 + int(lines_.size()));
  for (size_t i = 0; i < lines_.size(); ++i) {
    const InfoLine& l = lines_[i];
    grid_.setRowTexts(1 + int(i), {QString::number(l.id), l.bl, l.mc, l.nr});
  }
  if (grid_.rows() > 1) grid_.setCurrent(1, kValue);
}

// A value of 文件属性 offers its choices (other text may still be typed).
bool InfoPage::beforeEdit(int row, int col) {
  // Dropped first, so the choices of one value can't turn up at the next cell, even where that
  // cell is refused below.
  grid_.setComboList({});
  // With 3 lines loaded, rows 1 to 3 of the value column pass; the header row 0 and the other
  // columns are refused.
  if (col != kValue || row < 1 || row > int(lines_.size())) return false;
  if (page_ == kFileAttributesPage) {
    try {
      const QString choices = infoChoices(doc(), lines_[size_t(row - 1)]);
      if (!choices.isEmpty()) grid_.setComboList(choices);
    } catch (const store::StoreError&) {
      // Without the standards database the value is typed.
    }
  }
  return true;
}

void InfoPage::cellEdited(int row, int col, const QString& oldText) {
  const QString value = grid_.text(row, col);
  if (col != kValue || row < 1 || row > int(lines_.size()) || value == oldText) return;
  InfoLine& line = lines_[size_t(row - 1)];
  try {
    const InfoChange change = storeInfoValue(doc(), page_, line, oldText, value);
    // Reached when the store succeeded. On a failure the catch puts oldText back in the grid, so
    // the grid and lines_ still agree.
    line.nr = value;
    if (change.rowsMeasured > 0 && rowsChanged) rowsChanged();
    if (change.unitRenamed && unitRenamed) unitRenamed();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), QStringLiteral("保存工程信息失败：") + store::userMessage(e));
    grid_.setText(row, col, oldText);
  }
}

}  // namespace ostrel::sheet
