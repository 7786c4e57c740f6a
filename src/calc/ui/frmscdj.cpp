/*
 * Builds a table with one row per price choice and a combo box in its last column, then reads the
 * picks back from those boxes. Rows keep the order of the choices passed in, so entry r of
 * chosen() belongs to choice r. Entry 0 of each box is keepText(), which shifts alternative i to
 * entry i + 1. chosen() does not look at the dialog's result, so the caller must check for OK
 * first.
 */
#include "calc/ui/frmscdj.h"

#include "store/values.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace ostrel::calc {

const QString& Frmscdj::keepText() {
  static const QString text = QStringLiteral("保持原价");
  return text;
}

Frmscdj::Frmscdj(const std::vector<PriceChoice>& choices, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmscdj"));
  setWindowTitle(QStringLiteral("选择市场价格"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("以下工料机在价格文件中有多个价格，请逐条选用："), this));
  list = new QTableWidget(int(choices.size()), 4, this);
  list->setObjectName(QStringLiteral("List1"));
  list->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("当前市场单价"), QStringLiteral("选用价格")});
  list->verticalHeader()->hide();
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < int(choices.size()); ++r) {
    const PriceChoice& c = choices[size_t(r)];
    list->setItem(r, 0, new QTableWidgetItem(c.code));
    list->setItem(r, 1, new QTableWidgetItem(c.name));
    auto* current = new QTableWidgetItem(numberText(c.current));
    current->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    list->setItem(r, 2, current);
    auto* box = new QComboBox(list);
    box->addItem(keepText());
    // Offered first: the alternative the project already uses, else the file's own price of the code.
    int inUse = 0;
    int own = 0;
    for (size_t i = 0; i < c.alternatives.size(); ++i) {
      box->addItem(alternativeText(c.alternatives[i]));
      // The first match within 1e-9 wins, and 0 means none found yet. With alternatives 10, 12 and
      // 15, a current price of 12 gives inUse 2 and a file price of 15 gives own 3, so entry 2 is
      // preselected. With neither matching, entry 0 keeps the price.
      if (inUse == 0 && std::abs(c.alternatives[i].scdj - c.current) < 1e-9) inUse = int(i) + 1;
      if (own == 0 && c.filePrice && std::abs(c.alternatives[i].scdj - *c.filePrice) < 1e-9) own = int(i) + 1;
    }
    box->setCurrentIndex(inUse != 0 ? inUse : own);
    list->setCellWidget(r, 3, box);
  }
  list->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
  list->resizeColumnsToContents();
  layout->addWidget(list, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(640, 420);
}

std::vector<std::optional<int>> Frmscdj::chosen() const {
  std::vector<std::optional<int>> result;
  for (int r = 0; r < list->rowCount(); ++r) {
    const auto* box = qobject_cast<const QComboBox*>(list->cellWidget(r, 3));
    const int i = box ? box->currentIndex() : 0;
    // Undoes the shift: entry 3 gives alternative 2, while entry 0, no selection (-1) or a missing
    // box gives none.
    result.push_back(i > 0 ? std::optional<int>(i - 1) : std::nullopt);
  }
  return result;
}

}  // namespace ostrel::calc
