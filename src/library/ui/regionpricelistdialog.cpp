/*
 * Lets the user pick one of the price lists in the document's quota library: the constructor fills
 * the list, and accept hands the chosen name to choosePriceList.
 */
#include "library/ui/regionpricelistdialog.h"

#include "base/ui/dialogbuttons.h"
#include "library/documentlibrary.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace ostrel::library {

Frmxzjmb::Frmxzjmb(DocSlot& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
  setObjectName(QStringLiteral("Frmxzjmb"));
  setWindowTitle(QStringLiteral("选择地区价目表"));
  auto* layout = new QVBoxLayout(this);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  layout->addWidget(List1);
  layout->addWidget(okCancelButtons(this));
  for (const PriceList& list : QuotaLibrary(doc_.dedb).priceLists()) List1->addItem(list.demc);
  // The list the document uses is preselected.
  List1->setCurrentRow(0);
  for (const PriceList& list : QuotaLibrary(doc_.dedb).priceLists()) {
    // Table names are compared without regard to case; when none matches, the first row stays
    // current.
    if (quotaTableName(list.bh).compare(doc_.detable, Qt::CaseInsensitive) == 0) {
      const auto found = List1->findItems(list.demc, Qt::MatchExactly);
      if (!found.isEmpty()) List1->setCurrentItem(found.front());
    }
  }
  connect(List1, &QListWidget::itemDoubleClicked, this, &Frmxzjmb::accept);
}

void Frmxzjmb::accept() {
  if (QListWidgetItem* item = List1->currentItem()) choosePriceList(doc_, item->text());
  QDialog::accept();
}

void loaddeml(DocSlot& doc, QWidget* parent) {
  // An open library with at least one list is the precondition of the dialog, whose constructor
  // queries dedb without a check of its own.
  if (!doc.dedb.isOpen() || QuotaLibrary(doc.dedb).priceLists().empty()) return;
  Frmxzjmb dialog(doc, parent);
  dialog.exec();
}

}  // namespace ostrel::library
