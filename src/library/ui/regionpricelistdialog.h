#pragma once
// The regional price-list dialog Frmxzjmb ("选择地区价目表"): the entries of the library's catalogue
// 定额目录; OK makes the chosen list's quota and material tables the document's (detable, cjtable).

#include "document/docslot.h"

#include <QDialog>

class QListWidget;

namespace ostrel::library {

class Frmxzjmb : public QDialog {
  Q_OBJECT

 public:
  Frmxzjmb(DocSlot& doc, QWidget* parent = nullptr);
  QListWidget* List1;

  void accept() override;

 private:
  DocSlot& doc_;
};

// MDIForm1.loaddeml: lets the user choose the price list of the document's library, when its
// catalogue has entries; the document keeps its tables when the user cancels.
void loaddeml(DocSlot& doc, QWidget* parent);

}  // namespace ostrel::library
