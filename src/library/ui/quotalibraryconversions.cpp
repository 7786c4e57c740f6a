// Tab 子目换算 of the quota library window: the conversion information of the quota last shown
// there, edited in place and stored at once. Conditions are kept by their row id, so two
// conditions of one caption stay apart; each edit rewrites the whole condition from the caption,
// the coefficient boxes and the resource lines together.

#include "library/quotas/conversiontext.h"
#include "library/quotas/quotatables.h"
#include "library/ui/quotalibrarywindow.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

// Each condition item carries the id of its library row under this role; chosenCondition reads it
// back.
constexpr int kIdRole = Qt::UserRole;

}  // namespace

// Builds the tab and wires it. The box numbers are fixed across the methods: Texhs 0 is the
// resource line, 1 to 4 the coefficients, 5 the condition caption, 6 to 9 the step fields and 10
// the mix number. List1 0 holds the conditions and List1 1 the lines of the chosen one; Command1 0
// and 1 serve the first list, 2 and 3 the second.
QWidget* Frmdek::makeConversionTab() {
  auto* tab = new QWidget(SSTab1);
  tab->setObjectName(QStringLiteral("hsTab"));
  for (int i = 0; i < 11; ++i) {
    Texhs[size_t(i)] = new QLineEdit(tab);
    Texhs[size_t(i)]->setObjectName(QStringLiteral("Texhs(%1)").arg(i));
  }
  for (int i = 0; i < 2; ++i) {
    List1[size_t(i)] = new QListWidget(tab);
    List1[size_t(i)]->setObjectName(QStringLiteral("List1(%1)").arg(i));
  }
  const char* buttons[] = {"增加", "删除", "增加", "删除"};
  for (int i = 0; i < 4; ++i) {
    Command1[size_t(i)] = new QPushButton(QString::fromUtf8(buttons[i]), tab);
    Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
  }
  const char* frames[] = {"系数调整", "工程情况换算", "步距换算", "配合比换算", "工料机增减换算"};
  for (int i = 0; i < 5; ++i) {
    Frahs[size_t(i)] = new QGroupBox(QString::fromUtf8(frames[i]), tab);
    Frahs[size_t(i)]->setObjectName(QStringLiteral("Frahs(%1)").arg(i));
  }
  // The label is made without a parent; it gets the group box as its parent because the grid is
  // already installed there.
  auto labelled = [](QGridLayout* grid, int row, const char* caption, QLineEdit* box) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
    grid->addWidget(box, row, 1);
  };

  // The coefficients of the chosen condition.
  auto* coefficients = new QGridLayout(Frahs[0]);
  const char* coefficientCaptions[] = {"单价系数", "人工系数", "材料系数", "机械系数"};
  for (int i = 0; i < 4; ++i) labelled(coefficients, i, coefficientCaptions[i], Texhs[size_t(i + 1)]);

  // The conditions.
  auto* conditions = new QGridLayout(Frahs[1]);
  conditions->addWidget(List1[0], 0, 0, 1, 2);
  conditions->addWidget(Texhs[5], 1, 0, 1, 2);
  conditions->addWidget(Command1[0], 2, 0);
  conditions->addWidget(Command1[1], 2, 1);
  conditions->addWidget(Frahs[0], 0, 2, 3, 1);

  // The resource lines of the chosen condition.
  auto* lines = new QGridLayout(Frahs[4]);
  lines->addWidget(List1[1], 0, 0, 1, 2);
  lines->addWidget(Texhs[0], 1, 0, 1, 2);
  lines->addWidget(Command1[2], 2, 0);
  lines->addWidget(Command1[3], 2, 1);
  // Lines belong to a condition, so the group stays disabled until showConditionLines finds one
  // chosen.
  Frahs[4]->setEnabled(false);

  auto* step = new QGridLayout(Frahs[2]);
  labelled(step, 0, "做  法", Texhs[6]);
  labelled(step, 1, "基本量", Texhs[7]);
  labelled(step, 2, "步 距", Texhs[8]);
  labelled(step, 3, "合并定额号", Texhs[9]);

  auto* mix = new QGridLayout(Frahs[3]);
  labelled(mix, 0, "配合比编号", Texhs[10]);

  auto* right = new QVBoxLayout;
  right->addWidget(Frahs[2]);
  right->addWidget(Frahs[3]);
  right->addStretch(1);
  auto* layout = new QHBoxLayout(tab);
  layout->addWidget(Frahs[1], 3);
  layout->addWidget(Frahs[4], 2);
  layout->addLayout(right, 2);

  // currentRowChanged is silent when the current row is clicked again; itemClicked then still
  // reloads the condition. A click on another row runs chooseCondition twice.
  connect(List1[0], &QListWidget::itemClicked, this, [this] { chooseCondition(); });
  connect(List1[0], &QListWidget::currentRowChanged, this, [this] { chooseCondition(); });
  connect(List1[1], &QListWidget::currentRowChanged, this, [this] {
    const QListWidgetItem* item = List1[1]->currentItem();
    Texhs[0]->setText(item ? item->text() : QString());
  });
  connect(Command1[0], &QPushButton::clicked, this, [this] { addCondition(); });
  connect(Command1[1], &QPushButton::clicked, this, [this] { deleteCondition(); });
  connect(Command1[2], &QPushButton::clicked, this, [this] { addLine(); });
  connect(Command1[3], &QPushButton::clicked, this, [this] { deleteLine(); });
  // textEdited fires for the user's typing but not for setText, so filling the boxes from the
  // library does not write back to it.
  connect(Texhs[0], &QLineEdit::textEdited, this, [this] { lineEdited(); });
  // box is captured by value, since the loop variable is gone when the signal arrives.
  for (int box = 1; box <= 5; ++box) connect(Texhs[size_t(box)], &QLineEdit::textEdited, this, [this, box] { conditionEdited(box); });
  for (int box = 6; box <= 9; ++box) connect(Texhs[size_t(box)], &QLineEdit::textEdited, this, [this] { stepEdited(); });
  connect(Texhs[10], &QLineEdit::textEdited, this, [this] { mixEdited(); });
  resetConversion();
  return tab;
}

// Returns the tab to its empty state, with 1 as the neutral coefficient. The blockers keep clear()
// from running the selection handlers halfway through. conversionQuota_ is left alone, so callers
// set it themselves.
void Frmdek::resetConversion() {
  const QSignalBlocker blockConditions(List1[0]);
  const QSignalBlocker blockLines(List1[1]);
  for (size_t i = 0; i < Texhs.size(); ++i) Texhs[i]->setText(i >= 1 && i <= 4 ? QStringLiteral("1") : QString());
  List1[0]->clear();
  List1[1]->clear();
  Frahs[4]->setEnabled(false);
  // 0 means no step row is stored yet; stepEdited then adds one.
  stepRow_ = 0;
}

// Shows the conversions of the quota numbered deh. Everything is read before anything is changed,
// so an unknown number or a failed read leaves the previous quota on the tab, and edits still go
// to that one.
void Frmdek::xsdehs(const QString& deh) {
  std::optional<Quota> quota;
  std::vector<ConversionInfo> rows;
  try {
    quota = QuotaTable(lib_).find(deh);
    if (!quota) return;
    rows = ConversionInfoTable(lib_).ofQuota(quota->id);
  } catch (const store::StoreError&) {
    return;
  }
  conversionQuota_ = quota->id;
  resetConversion();
  const QSignalBlocker block(List1[0]);
  for (const ConversionInfo& r : rows) {
    // Both condition kinds share one list; rows of a kind not tested here are passed over.
    if (r.hslb == kConditionKind || r.hslb == kConditionKind2) {
      auto* item = new QListWidgetItem(r.tsxx, List1[0]);
      item->setData(kIdRole, r.id);
    } else if (r.hslb == kMixKind) {
      Texhs[10]->setText(readMixNumber(r.hsnr));
    } else if (r.hslb == kStepKind) {
      const StepContent step = readStep(r.hsnr);
      // Kept so that later edits update this row. If a quota has several step rows, the last one
      // read fills the boxes and is the one updated.
      stepRow_ = r.id;
      Texhs[6]->setText(r.tsxx);
      Texhs[7]->setText(step.base);
      Texhs[8]->setText(step.step);
      QString merged;
      // The row stores the id of the merged quota while the box shows its number. Without an id,
      // or when the lookup fails, the box stays empty and the rest is still shown.
      if (step.mergeId > 0) {
        try {
          if (const auto q = QuotaTable(lib_).byId(step.mergeId)) merged = q->deh;
        } catch (const store::StoreError&) {
        }
      }
      Texhs[9]->setText(merged);
    }
  }
}

// Returns 0 when no condition is chosen; the callers test for that before touching the library.
qint64 Frmdek::chosenCondition() const {
  const QListWidgetItem* item = List1[0]->currentItem();
  return item ? item->data(kIdRole).toLongLong() : 0;
}

void Frmdek::chooseCondition() {
  const QListWidgetItem* item = List1[0]->currentItem();
  Texhs[5]->setText(item ? item->text() : QString());
  showConditionLines();
}

// Reads the content afresh from the library, so it shows what was stored last. The blocker keeps
// the list from refilling the line box during the reload.
void Frmdek::showConditionLines() {
  const QSignalBlocker block(List1[1]);
  List1[1]->clear();
  Texhs[0]->clear();
  const qint64 id = chosenCondition();
  if (id == 0) {
    Frahs[4]->setEnabled(false);
    return;
  }
  Frahs[4]->setEnabled(true);
  QString hsnr;
  try {
    for (const ConversionInfo& r : ConversionInfoTable(lib_).ofQuota(conversionQuota_)) {
      if (r.id == id) hsnr = r.hsnr;
    }
  } catch (const store::StoreError&) {
    return;
  }
  const ConditionContent content = readCondition(hsnr);
  List1[1]->addItems(content.lines);
  // Coefficient k goes to box k + 1, as box 0 is the resource line.
  for (int k = 0; k < 4; ++k) Texhs[size_t(k + 1)]->setText(formatNumber(content.coefficients[size_t(k)], QStringLiteral("0.00")));
}

void Frmdek::addCondition() {
  if (conversionQuota_ == 0) return;
  const QString caption = QStringLiteral("增加情况");
  try {
    // The row is stored first because its id is needed for the list item; if storing fails, no
    // item appears.
    const qint64 id = ConversionInfoTable(lib_).add(conversionQuota_, kConditionKind, caption, caption);
    auto* item = new QListWidgetItem(caption, List1[0]);
    // Must precede setCurrentItem, which runs chooseCondition at once: without the id the new item
    // would read as 0, and its lines group would stay disabled.
    item->setData(kIdRole, id);
    List1[0]->setCurrentItem(item);
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
}

void Frmdek::deleteCondition() {
  const qint64 id = chosenCondition();
  if (id == 0) return;
  try {
    // The library comes first: if the removal fails, the item stays in the list.
    ConversionInfoTable(lib_).remove(id);
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
    return;
  }
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete List1[0]->takeItem(List1[0]->currentRow());
  Texhs[5]->clear();
}

void Frmdek::addLine() {
  if (chosenCondition() == 0) return;
  // The new line exists only in the list for now: storeCondition skips it until something stands
  // before "||". Making it current copies it into the line box for editing.
  List1[1]->addItem(QStringLiteral("||*"));
  List1[1]->setCurrentRow(List1[1]->count() - 1);
}

void Frmdek::deleteLine() {
  if (chosenCondition() == 0 || !List1[1]->currentItem()) return;
  {
    // Without the blocker, the removal could put a neighbouring line's text into the box.
    const QSignalBlocker block(List1[1]);
    delete List1[1]->takeItem(List1[1]->currentRow());
  }
  Texhs[0]->clear();
  // The line leaves the library only here, when the condition is rewritten from the lines that
  // remain.
  storeCondition();
}

// Each keystroke goes to the list item first, because storeCondition collects the lines from the
// list and not from the box.
void Frmdek::lineEdited() {
  QListWidgetItem* item = List1[1]->currentItem();
  if (!item) return;
  item->setText(Texhs[0]->text());
  storeCondition();
}

void Frmdek::conditionEdited(int box) {
  // Box 5 is the caption, which the list shows as well; boxes 1 to 4 need no copy, as
  // storeCondition reads them directly.
  if (box == 5) {
    if (QListWidgetItem* item = List1[0]->currentItem()) item->setText(Texhs[5]->text());
  }
  storeCondition();
}

// The chosen condition rewritten from the caption box, the coefficient boxes and the resource lines;
// a coefficient that is no number (yet) stores nothing.
void Frmdek::storeCondition() {
  const qint64 id = chosenCondition();
  if (id == 0) return;
  ConditionContent content;
  content.caption = Texhs[5]->text();
  for (int k = 0; k < 4; ++k) {
    const QString text = Texhs[size_t(k + 1)]->text().trimmed();
    // An empty box keeps the default coefficient of ConditionContent.
    if (text.isEmpty()) continue;
    if (!isNumeric(text)) return;
    // Zero is stored as 1. Typing "0.9" therefore stores 1 after the "0" and 0.9 once the number
    // is complete.
    content.coefficients[size_t(k)] = val(text) == 0 ? 1 : val(text);
  }
  for (int i = 0; i < List1[1]->count(); ++i) {
    const QString line = List1[1]->item(i)->text();
    // Only the part before the first "||" decides: "A||B" is kept for its "A", while "||*" has
    // nothing there and is left out.
    if (!line.section(QStringLiteral("||"), 0, 0).trimmed().isEmpty()) content.lines << line;
  }
  try {
    ConversionInfoTable(lib_).update(id, content.caption, writeCondition(content));
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
}

// Runs on every keystroke in boxes 6 to 9. Nothing is stored until box 9 holds a number that the
// library finds, because the row keeps the id of that quota; until then the text stays in the
// boxes only.
void Frmdek::stepEdited() {
  if (conversionQuota_ == 0) return;
  try {
    const std::optional<Quota> merged = QuotaTable(lib_).find(Texhs[9]->text().trimmed());
    if (!merged) return;
    StepContent step;
    step.base = Texhs[7]->text().trimmed();
    step.step = Texhs[8]->text().trimmed();
    step.mergeId = merged->id;
    ConversionInfoTable table(lib_);
    if (stepRow_ != 0) {
      table.update(stepRow_, Texhs[6]->text(), writeStep(step));
    } else {
      // The id of the added row is remembered, so the next keystroke updates it instead of adding
      // another.
      stepRow_ = table.add(conversionQuota_, kStepKind, Texhs[6]->text(), writeStep(step));
    }
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
}

// Unlike the step row, the mix row's id is not kept: each edit searches the quota's rows, updates
// the first mix row found, and adds one only if there is none.
void Frmdek::mixEdited() {
  if (conversionQuota_ == 0) return;
  try {
    ConversionInfoTable table(lib_);
    const QString hsnr = writeMixNumber(Texhs[10]->text().trimmed());
    for (const ConversionInfo& r : table.ofQuota(conversionQuota_)) {
      if (r.hslb == kMixKind) {
        table.update(r.id, QStringLiteral("配合比换算"), hsnr);
        return;
      }
    }
    table.add(conversionQuota_, kMixKind, QStringLiteral("配合比换算"), hsnr);
  } catch (const store::StoreError& e) {
    warn(store::userMessage(e));
  }
}

}  // namespace ostrel::library
