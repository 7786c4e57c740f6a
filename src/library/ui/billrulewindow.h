#pragma once
// The bill-rule library window Frmqdk ("清单规则库"): the chapter tree of a library's bill rules,
// the bill items of the chosen chapter, and the outline of the current item (work contents,
// processes, linked quotas) with the explanation box. Its tools add items, work contents,
// processes and quota links, delete them with everything below them, and find items. An MDI child
// with its own connection to the library; closing it hides it.

#include "library/bills/billoutline.h"
#include "library/quotalibrary.h"
#include "library/ui/librarywindow.h"

#include <QWidget>

#include <vector>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

class GridModel;

namespace library {

class LibraryGrid;

class Frmqdk : public QWidget, public LibraryWindow {
  Q_OBJECT

 public:
  // Item grid columns (1 the hidden key) and outline grid columns (5 the hidden process id).
  static constexpr int kKeyCol = 1, kCodeCol = 2, kNameCol = 3, kUnitCol = 4, kRuleCol = 5;
  static constexpr int kKindCol = 1, kOutlineNameCol = 2, kProcessCol = 3, kQuotaUnitCol = 4, kProcessIdCol = 5;

  explicit Frmqdk(QWidget* parent = nullptr);

  // LibraryWindow
  QString libraryTag() const override { return tag_; }
  void setLibraryTag(const QString& name) override { tag_ = name; }
  void dkdek(const QString& path) override;
  void clearGrids() override;
  bool hasTree() const override;

  // Frmqdk.xsqd: shows the chapter of that ID, first saving a pending edit of the box.
  void xsqd(const QString& id);
  // The tools (the answers of their input boxes are asked for).
  void insertItem();     // butcr
  void addContent();     // butnr
  void addProcess();     // butgx
  void addQuotas();      // butde
  void remove();         // butsc
  void find();           // find, with the texts of findjg and findfh
  void toggleBox();      // butsm

  GridModel& items() const;
  GridModel& outline() const;
  LibraryGrid* grid(int i) const { return i == 0 ? items_ : outline_; }
  qint64 currentItem() const { return xmid_; }
  QString chapterShown() const { return chapter_; }
  // The outline row of a grid row (null outside the outline's rows).
  const BillOutlineRow* outlineRow(int row) const;
  bool boxShown() const;

  QTreeWidget* Tree1 = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  QAction* butcr = nullptr;
  QAction* butnr = nullptr;
  QAction* butgx = nullptr;
  QAction* butde = nullptr;
  QAction* butsc = nullptr;
  QAction* butcopy = nullptr;
  QComboBox* findfh = nullptr;
  QComboBox* findjg = nullptr;
  QAction* findAction = nullptr;
  QAction* butsm = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  enum class BoxTarget { None, Chapter, Item };
  void fillTree();
  void listItems(const std::vector<BillItem>& list);
  void rowChanged(int i);
  void buildOutline();
  void itemEdited(int row, int col, const QString& oldText);
  void outlineEdited(int row, int col, const QString& oldText);
  void chapterRenamed(QTreeWidgetItem* node);
  void ruleButton();
  void showBox(BoxTarget target, const QString& text, bool overBoth);
  void hideBox();
  void savePendingText();
  int outlineRowOf(BillOutlineRow::Kind kind, qint64 id) const;
  bool locate(const QString& text);
  QString ask(const QString& prompt);
  void failed(const store::StoreError& e);

  QuotaLibrary lib_;
  QString tag_;        // library name (the main window's library box)
  QString chapter_;    // ID of the chapter shown (Tree1.Tag)
  qint64 xmid_ = 0;    // the current item
  int lastGrid_ = 0;   // ABar1.Tag: the grid whose row changed last
  bool filling_ = false;
  bool listing_ = false;  // the row change of a new listing
  std::vector<BillOutlineRow> rows_;  // the outline's rows from grid row 1
  // The explanation box: what it shows, the chapter or item it belongs to, and an edit not saved.
  BoxTarget boxTarget_ = BoxTarget::None;
  QString boxChapter_;
  qint64 boxItem_ = 0;
  bool boxEdited_ = false;
  LibraryGrid* items_ = nullptr;
  LibraryGrid* outline_ = nullptr;
  QSplitter* grids_ = nullptr;
  QStackedWidget* lower_ = nullptr;
};

}  // namespace library
}  // namespace ostrel
