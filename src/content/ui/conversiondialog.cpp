/*
 * Edits the conversion choices of one row in four tabs and applies them as one operation on OK.
 * setup_ is the shared state: the build methods fill the widgets from it, soilEdited and the mix
 * methods update it while the user works, and readBack collects the remaining cells and boxes at
 * OK. Grid rows match the setup_ vectors by index, so neither side may be sorted or resized alone.
 * accept settles the mix, commits open cell editors, reads back and then calls applyConversion, in
 * that order. convert is the modal entry that loads the setup and skips the window when it is
 * empty.
 */
#include "content/ui/conversiondialog.h"

#include "calc/operation.h"
#include "content/conversion/conversion.h"
#include "store/database.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include "base/ui/dialogbuttons.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ostrel::content {

namespace {

const QColor kEditable(0xFF, 0xFF, 0x00);  // editable cells are yellow

QTableWidget* makeGrid(const QStringList& headings) {
  auto* grid = new QTableWidget(0, int(headings.size()));
  grid->setHorizontalHeaderLabels(headings);
  grid->verticalHeader()->setVisible(false);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

// The flags replace the item's defaults, so a cell is read-only unless editable is asked for, even
// in a grid whose edit triggers are on.
QTableWidgetItem* cell(const QString& text, bool editable = false) {
  auto* item = new QTableWidgetItem(text);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable) {
    flags |= Qt::ItemIsEditable;
    item->setBackground(kEditable);
  }
  item->setFlags(flags);
  return item;
}

// Code, name and unit are joined by backslashes: A, B and m3 give "换算1:A\B\m3".
QString mixCaption(const QString& code, const QString& name, const QString& unit) {
  return QStringLiteral("换算1:") + code + QLatin1Char('\\') + name + QLatin1Char('\\') + unit;
}

}  // namespace

Forhs::Forhs(DocSlot& doc, ConversionSetup setup, std::function<void(qint64)> applied, QWidget* parent)
    : QDialog(parent), doc_(doc), setup_(std::move(setup)), applied_(std::move(applied)), tabs_(new QTabWidget) {
  setWindowTitle(setup_.caption);
  setFont(QFont(QStringLiteral("宋体"), 9));
  // The call order fixes the tab indexes 0 to 3, which shown[] and grids_ share. All four run even
  // for empty rule lists, because accept goes through every entry of grids_ and needs it non-null.
  buildAuxiliary();
  buildOptions();
  buildSoil();
  buildMixes();
  // Tabs without a rule are hidden; the first shown tab is current.
  const bool shown[] = {!setup_.auxiliary.empty(), !setup_.options.empty(), !setup_.soil.empty(), !setup_.mixes.empty()};
  for (int t = 0; t < 4; ++t) tabs_->setTabVisible(t, shown[t]);
  for (int t = 0; t < 4; ++t) {
    if (shown[t]) {
      tabs_->setCurrentIndex(t);
      break;
    }
  }

  QDialogButtonBox* buttons = okCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  resize(720, 420);
}

void Forhs::buildAuxiliary() {
  QTableWidget* grid = grids_[0] = makeGrid({QStringLiteral("调整名称"), QStringLiteral("定额号"), QStringLiteral("基本量"),
                                             QStringLiteral("步距"), QStringLiteral("实际值")});
  grid->setRowCount(int(setup_.auxiliary.size()));
  for (int r = 0; r < grid->rowCount(); ++r) {
    const AuxiliaryRule& a = setup_.auxiliary[size_t(r)];
    grid->setItem(r, 0, cell(a.name));
    grid->setItem(r, 1, cell(a.deh));
    grid->setItem(r, 2, cell(numberText(a.base)));
    grid->setItem(r, 3, cell(a.step));
    // Column 4 is the one the user types in and the one readBack takes; the others are for
    // display.
    grid->setItem(r, 4, cell(a.actual, true));
  }
  tabs_->addTab(grid, QStringLiteral("辅助定额调整"));
}

void Forhs::buildOptions() {
  auto* page = new QWidget;
  auto* frame = new QGroupBox(QStringLiteral("系数调整"));
  auto* boxes = new QGridLayout(frame);
  const char* labels[] = {"单价系数", "人工系数", "材料系数", "机械系数"};
  for (int k = 0; k < 4; ++k) {
    boxes_[size_t(k)] = new QLineEdit(setup_.coefficients[size_t(k)]);
    // Box k sits in column 2k+1 with its label in 2k, so the material coefficient, k = 2, has
    // columns 4 and 5. The order matches setup_.coefficients.
    boxes->addWidget(new QLabel(QString::fromUtf8(labels[k])), 0, 2 * k);
    boxes->addWidget(boxes_[size_t(k)], 0, 2 * k + 1);
  }
  QTableWidget* grid = grids_[1] = makeGrid({QStringLiteral("调整"), QStringLiteral("名称"), QStringLiteral("调整内容")});
  grid->setRowCount(int(setup_.options.size()));
  for (int r = 0; r < grid->rowCount(); ++r) {
    const OptionRule& o = setup_.options[size_t(r)];
    QTableWidgetItem* tick = cell(QString());
    // The tick cell is checkable but not editable, so the box can be switched while no text can be
    // typed beside it.
    tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
    tick->setBackground(kEditable);
    tick->setCheckState(o.ticked ? Qt::Checked : Qt::Unchecked);
    grid->setItem(r, 0, tick);
    grid->setItem(r, 1, cell(o.name));
    grid->setItem(r, 2, cell(o.description));
  }
  grid->resizeColumnToContents(0);
  grid->setColumnWidth(1, 220);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(frame);
  layout->addWidget(grid);
  tabs_->addTab(page, QStringLiteral("附注条件调整"));
}

void Forhs::buildSoil() {
  QTableWidget* grid = grids_[2] = makeGrid({QStringLiteral("材料编号"), QStringLiteral("材料名称"), QStringLiteral("定额配合比"),
                                             QStringLiteral("调整配合比")});
  grid->setRowCount(int(setup_.soil.size()));
  for (int r = 0; r < grid->rowCount(); ++r) {
    const SoilRule& s = setup_.soil[size_t(r)];
    grid->setItem(r, 0, cell(s.cjid));
    grid->setItem(r, 1, cell(s.mc));
    grid->setItem(r, 2, cell(numberText(s.base)));
    grid->setItem(r, 3, cell(numberText(s.adjusted), true));
  }
  // Connected after the fill, since setItem also emits cellChanged and soilEdited may write to a
  // row whose item would not exist yet.
  connect(grid, &QTableWidget::cellChanged, this, &Forhs::soilEdited);
  tabs_->addTab(grid, QStringLiteral("稳定土配合比"));
}

void Forhs::buildMixes() {
  auto* page = new QWidget;
  const MixCandidate& own = setup_.currentMix;
  mixCaption_ = mixCaption(own.cjid, own.mc, own.dw);
  mixOption_ = new QRadioButton(mixCaption_);
  mixOption_->setChecked(true);
  QTableWidget* grid = grids_[3] = makeGrid({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("单价")});
  grid->setToolTip(QStringLiteral("双击换算配合比材料"));
  // Editing is off so that a double click reaches pickMix instead of opening a cell editor.
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setRowCount(int(setup_.mixes.size()));
  for (int r = 0; r < grid->rowCount(); ++r) {
    const MixCandidate& m = setup_.mixes[size_t(r)];
    const QStringList texts{m.cjid, m.mc, m.dw, formatNumber(m.dedj, QStringLiteral("0.00"))};
    for (int c = 0; c < 4; ++c) {
      QTableWidgetItem* item = cell(texts[c]);
      if (m.cjid.compare(own.cjid, Qt::CaseInsensitive) == 0) item->setBackground(kEditable);
      grid->setItem(r, c, item);
    }
    // The row's own mix starts as the current one. This happens before currentCellChanged is
    // connected below, so the preselection does not count as a click of the user.
    if (m.cjid.compare(own.cjid, Qt::CaseInsensitive) == 0) grid->setCurrentCell(r, 0);
  }
  grid->setColumnWidth(1, 260);
  connect(grid, &QTableWidget::cellDoubleClicked, this, &Forhs::pickMix);
  connect(grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
    // Moving between columns of the same row is no new choice, so just a change of row sets the
    // flag.
    if (row != previous) mixClicked_ = true;
  });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(mixOption_);
  layout->addWidget(grid);
  tabs_->addTab(page, QStringLiteral("配合比换算"));
}

void Forhs::soilEdited(int row, int column) {
  // filling_ stops the nested call: setText below emits cellChanged for the other row, which would
  // otherwise recompute the row the user has just typed.
  if (filling_ || column != 3) return;
  QTableWidget* grid = grids_[2];
  setup_.soil[size_t(row)].adjusted = val(grid->item(row, 3)->text());
  // The typed value must be in setup_ before this call, as soilComplement works from the whole
  // list. When it names another row, that row's adjusted share is copied into its cell; otherwise
  // the edit stands alone.
  if (const auto other = soilComplement(setup_.soil, size_t(row))) {
    filling_ = true;
    grid->item(int(*other), 3)->setText(numberText(setup_.soil[*other].adjusted));
    filling_ = false;
  }
}

// The double-clicked mix becomes the replacement; the row's own mix means no replacement.
void Forhs::pickMix() {
  // A double click first makes the row current, which sets mixClicked_. Clearing it here leaves
  // the choice to this method; otherwise takeClickedMix would pick the mix again at OK after the
  // user had switched it off.
  mixClicked_ = false;
  if (!mixOption_->isChecked()) return;
  const int row = grids_[3]->currentRow();
  if (row < 0 || row >= int(setup_.mixes.size())) return;
  const MixCandidate& m = setup_.mixes[size_t(row)];
  // A second double click on the picked mix works as a switch. With own mix A, double-clicking B
  // picks B; double-clicking B again clears pickedMix and restores the caption of A.
  if (m.cjid.compare(setup_.currentMix.cjid, Qt::CaseInsensitive) == 0 || m.cjid == setup_.pickedMix) {
    setup_.pickedMix.clear();
    mixOption_->setText(mixCaption_);
    return;
  }
  setup_.pickedMix = m.cjid;
  mixOption_->setText(mixCaption(m.cjid, m.mc, m.dw));
}

// A mix the user clicked once and left selected is the one OK swaps in, as a double click would
// have picked it: another mix becomes the replacement, the row's own mix means none.
void Forhs::takeClickedMix() {
  if (!mixClicked_ || !mixOption_->isChecked()) return;
  const int row = grids_[3]->currentRow();
  // An OK that leaves the dialog open has cleared the current row, and that clearing itself sets
  // mixClicked_. The row is then -1, and returning here keeps the mix picked before.
  if (row < 0 || row >= int(setup_.mixes.size())) return;
  const MixCandidate& m = setup_.mixes[size_t(row)];
  // Unlike pickMix, a row that is already picked stays picked; here it confirms the choice and
  // does not switch it off.
  if (m.cjid.compare(setup_.currentMix.cjid, Qt::CaseInsensitive) == 0) {
    setup_.pickedMix.clear();
    mixOption_->setText(mixCaption_);
  } else {
    setup_.pickedMix = m.cjid;
    mixOption_->setText(mixCaption(m.cjid, m.mc, m.dw));
  }
}

// Relies on cell editors being closed, since it sees just committed item texts. The picked mix is
// not read here; pickMix and takeClickedMix have already put it into setup_.
void Forhs::readBack() {
  for (int r = 0; r < int(setup_.auxiliary.size()); ++r) setup_.auxiliary[size_t(r)].actual = grids_[0]->item(r, 4)->text().trimmed();
  for (int r = 0; r < int(setup_.options.size()); ++r) setup_.options[size_t(r)].ticked = grids_[1]->item(r, 0)->checkState() == Qt::Checked;
  for (int r = 0; r < int(setup_.soil.size()); ++r) setup_.soil[size_t(r)].adjusted = val(grids_[2]->item(r, 3)->text());
  for (int k = 0; k < 4; ++k) setup_.coefficients[size_t(k)] = boxes_[size_t(k)]->text().trimmed();
}

void Forhs::accept() {
  // Must come before the loop below, which clears the current row that takeClickedMix reads.
  takeClickedMix();
  // A cell being typed is committed by moving off it.
  for (QTableWidget* grid : grids_) grid->setCurrentItem(nullptr);
  // Comes after the editors are committed: a soil share still being typed passes through
  // soilEdited first, so both it and its complement are up to date when read.
  readBack();
  const ParaQuestion ask = [this](const QString& prompt) -> std::optional<QString> {
    bool ok = false;
    const QString answer = QInputDialog::getText(this, windowTitle(), prompt, QLineEdit::Normal, QString(), &ok);
    // Cancelling gives no value, which applyConversion can tell from an empty answer confirmed
    // with OK.
    return ok ? std::optional<QString>(answer) : std::nullopt;
  };
  try {
    calc::Operation op(doc_);
    const ConversionOutcome out = applyConversion(doc_, setup_, ask);
    op.commit();
    if (!out.applied) {
      QMessageBox::information(this, windowTitle(), out.error);
      // A missing replacement mix: the user may pick another; a missing row ends the dialog.
      if (!setup_.pickedMix.isEmpty() && doc_.gcdb.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE id = ?"), {setup_.rowId})) return;
      // Ends as rejected, so convert answers false for a row that was not converted.
      QDialog::reject();
      return;
    }
    // Runs after the commit, so the callback sees the converted row; a StoreError from it lands in
    // the catch below and leaves the dialog open.
    if (applied_) applied_(setup_.rowId);
    if (!out.keptLines.isEmpty()) {
      QMessageBox::information(this, windowTitle(),
                               QStringLiteral("子目已按定额重新换算，以下手工修改的工料机已保留：\n") + out.keptLines.join(QLatin1Char('\n')));
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("换算失败：") + store::userMessage(e));
    return;
  }
  QDialog::accept();
}

bool Forhs::convert(DocSlot& doc, qint64 rowId, const std::function<void(qint64)>& applied, QWidget* parent) {
  ConversionSetup setup = loadConversion(doc, rowId);
  if (setup.isEmpty()) return false;
  Forhs dialog(doc, std::move(setup), applied, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace ostrel::content
