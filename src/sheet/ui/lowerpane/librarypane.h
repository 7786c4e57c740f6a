#pragma once
// The library pane of the document window (the first page, "项目指引", of its lower detail pane):
// four sources browsed beside the estimate sheet, one at a time: the bill templates of the program
// folder (kbtab 1), the chapter tree of the document's quota library (2), its material catalogue
// (3) and the standard project items (4, shown first). What a node holds, what the search finds or
// the guide of a bill item is listed in the look-up list (grid 2); the entries ticked there and its
// current entry are what the sheet takes (takeRequested). Ticked standard items are inserted into
// the current sheet by a double click on their tree.

#include "sheet/library/lookupgrid.h"
#include "sheet/library/librarytrees.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

class GridView;

namespace sheet {

class EstimateSheetView;

class LibraryPane : public QWidget {
  Q_OBJECT

 public:
  explicit LibraryPane(int slot, QWidget* parent = nullptr);
  ~LibraryPane() override;

  DocSlot& doc() const;

  // The document opened: the template tree (Fortb.openqdk), the trees of its library, the
  // standard-item category box (the item tables offered for its pricing mode and category, the
  // current one chosen) and the standard items (Fortb.loadbzxm).
  void documentOpened(const QStringList& itemTables, int currentItemTable);
  // The document's library was opened (Fortb.opendek): its chapter tree, material catalogue and
  // regional price lists are shown again.
  void libraryOpened();
  // Fortb.openqdk.
  void openqdk();
  // Fortb.loadbzxm for the document's item table (xmdl, xmxl); a table without items keeps the tree.
  void loadbzxm();

  // The library shown (kbtab) and the header tools that choose it: butqd 1, butde 2, butjg 3,
  // butzc 4. showSource does what a click on that tool does.
  int kbtab() const;
  void showSource(int kbtab);

  // Fortb.find: lists what the selected node of a source's tree holds.
  void find(int source);
  // Fortb.listde / Fortb.listcj with a condition.
  void listde(const library::Filter& condition);
  void listcj(const library::Filter& condition);
  // The search button (查询): searches the keyword of the search box in the library shown.
  void search();
  // Fortb.loadqdzy: the guide of a bill item in the look-up list.
  void loadqdzy(const QString& code);
  // Selects the first standard-item node whose text holds the name (opening it and closing the
  // opened nodes passed on the way) and lists what it holds; nothing happens for an empty name.
  void selectStandardItem(const QString& name);

  // Fortb.seletab on the library page: follows the current sheet row (its id, kind and name). Quota
  // and resource listings show and select the row's library number; the standard items select the
  // first item holding the row's name (a 子目 row looks among the quotas instead).
  void followRow(qint64 id, const QString& kind, const QString& name);

  // MDIForm1.dwzm: the chapter of the shown tree that the sheet row (kind, number, id) comes from
  // becomes the selected node and is listed; a refusal or a miss is told with its message.
  void dwzm(const QString& kind, const QString& number, qint64 id);

  // What taking entries into the sheet reads.
  bool addMode() const;  // "增加子目" chosen (else "替换子目")
  void setAddMode(bool add);
  QStringList checkedCodes() const { return lookup_.checkedCodes(); }
  QString currentCode() const { return lookup_.currentCode(); }
  LookupGrid& lookup() { return lookup_; }

  // The sheet the pane works on (the document's current sheet); set by the document window.
  std::function<EstimateSheetView*()> currentSheet;
  // Refreshes the lower detail pane after the source changed (Fortb.seletab); may be empty.
  std::function<void()> seletab;
  // An installation library (its path holds "安装") was opened for the document; may be empty.
  std::function<void()> installationOpened;

  // Controls, under the names the document window gives them.
  QToolBar* ABar1_0 = nullptr;
  QAction* butzc = nullptr;
  QAction* butde = nullptr;
  QAction* butqd = nullptr;
  QAction* butjg = nullptr;
  QRadioButton* Opttz_2 = nullptr;  // 增加子目
  QRadioButton* Opttz_3 = nullptr;  // 替换子目
  QComboBox* Combo2 = nullptr;      // search box
  QPushButton* Command1_19 = nullptr;
  QLabel* Label2_12 = nullptr;      // "地区价目表:"
  QComboBox* Combo1_6 = nullptr;    // regional price lists
  QComboBox* Combo3 = nullptr;      // standard-item categories
  QTreeWidget* Tree1_1 = nullptr;   // bill templates
  QTreeWidget* Tree1_2 = nullptr;   // quota chapters
  QTreeWidget* Tree1_3 = nullptr;   // material catalogue
  QTreeWidget* Tree1_4 = nullptr;   // standard items
  GridView* mstj2 = nullptr;        // the look-up list
  QPlainTextEdit* Text5 = nullptr;  // chapter note shown over the look-up list

  QTreeWidget* tree(int source) const;

 signals:
  // A double click or Enter on the look-up list: its entries are to be taken into the sheet.
  void takeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildTree(QTreeWidget* tree, const LibraryTree& nodes, bool checkable);
  void toolClicked(QAction* tool);
  void nodeClicked(QTreeWidget* tree, QTreeWidgetItem* item);
  void standardItemChanged(QTreeWidgetItem* item, int column);
  void insertStandardItems();
  void categoryChosen(int index);
  void priceListChosen(int index);
  void showNote(const QString& note);
  void searchHistory(const QString& keyword);

  int slot_;
  LookupGrid lookup_;
  QStackedWidget* listStack_ = nullptr;
  QString history_;  // the keywords searched, the search box's memory
  bool filling_ = false;
};

}  // namespace sheet
}  // namespace ostrel
