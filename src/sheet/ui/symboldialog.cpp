/*
 * Lays the symbols of the chosen subset out in a table of 15 columns and passes the picked one on.
 * The combo box drives showSubset, which refills the table; the OK button and a double click both
 * end in ok(), which reads the current cell through currentSymbol.
 */
#include "sheet/ui/symboldialog.h"

#include "sheet/editing/symbols.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ostrel::sheet {

namespace {

constexpr int kColumns = 15;

}  // namespace

Frmfh::Frmfh(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmfh"));
  setWindowTitle(QStringLiteral("符号"));
  const QFont font(QStringLiteral("宋体"), 9);
  auto* label = new QLabel(QStringLiteral("子集(&U):"), this);
  Combo1_1 = new QComboBox(this);
  Combo1_1->setObjectName(QStringLiteral("Combo1_1"));
  Combo1_1->addItems(symbolSubsets());
  label->setBuddy(Combo1_1);
  VSfh = new QTableWidget(0, kColumns, this);
  VSfh->setObjectName(QStringLiteral("VSfh"));
  VSfh->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VSfh->setSelectionMode(QAbstractItemView::SingleSelection);
  VSfh->horizontalHeader()->hide();
  VSfh->verticalHeader()->hide();
  VSfh->horizontalHeader()->setDefaultSectionSize(28);
  // 28 * 15 + 6 = 426 pixels, so all columns fit side by side.
  VSfh->setMinimumWidth(28 * kColumns + 6);
  Cmdqd_0 = new QPushButton(QStringLiteral("确定"), this);
  Cmdqd_0->setObjectName(QStringLiteral("Cmdqd_0"));
  Cmdqd_1 = new QPushButton(QStringLiteral("取消"), this);
  Cmdqd_1->setObjectName(QStringLiteral("Cmdqd_1"));
  for (QWidget* w : std::initializer_list<QWidget*>{label, Combo1_1, VSfh}) w->setFont(font);

  connect(Combo1_1, &QComboBox::currentIndexChanged, this, &Frmfh::showSubset);
  connect(VSfh, &QTableWidget::cellDoubleClicked, this, [this] { ok(); });
  connect(Cmdqd_0, &QPushButton::clicked, this, &Frmfh::ok);
  connect(Cmdqd_1, &QPushButton::clicked, this, &QDialog::hide);

  auto* top = new QHBoxLayout;
  top->addWidget(label);
  top->addWidget(Combo1_1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Cmdqd_0);
  buttons->addWidget(Cmdqd_1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(VSfh);
  layout->addLayout(buttons);
  // addItems selected the first subset before the signal was connected, so the table has to be
  // filled here once.
  showSubset(0);
}

void Frmfh::showSubset(int subset) {
  const QStringList& symbols = subsetSymbols(subset);
  VSfh->clearContents();
  // Rounds up to whole rows: 32 symbols give (32 + 14) / 15 = 3 rows, and the last one (i = 31)
  // lands in row 2, column 1. clearContents comes first, or cells past the last symbol would keep
  // those of the previous subset.
  VSfh->setRowCount(int((symbols.size() + kColumns - 1) / kColumns));
  for (int i = 0; i < symbols.size(); ++i) VSfh->setItem(i / kColumns, i % kColumns, new QTableWidgetItem(symbols.at(i)));
  if (!symbols.isEmpty()) VSfh->setCurrentCell(0, 0);
}

// Cells past the last symbol have no item and answer an empty string.
QString Frmfh::currentSymbol() const {
  const QTableWidgetItem* item = VSfh->currentItem();
  return item ? item->text() : QString();
}

// An empty cell leaves the dialog open. The clipboard is set before insertSymbol is asked, so the
// symbol is there even when the caller refuses it; with no callback set the dialog just hides.
void Frmfh::ok() {
  const QString symbol = currentSymbol();
  if (symbol.isEmpty()) return;
  QGuiApplication::clipboard()->setText(symbol);
  if (insertSymbol && !insertSymbol(symbol)) return;
  hide();
}

}  // namespace ostrel::sheet
