#pragma once
// The lower detail pane of the document window (SSTab1(1)): the contents of its ten tabs for the
// current row of the current estimate sheet. settabmc shows the tabs a row of that kind has;
// seletab fills the tab that is selected. The tab strip itself is the document window's; the pane
// puts its contents into the strip's pages.
//
// Tab 0, the library pane, is filled by the library pane itself: syncLibrary, when set, keeps it in
// step with the current row.

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QWidget;

namespace ostrel {

class GridModel;
class GridView;
namespace store {
class StoreError;
}

namespace sheet {

class SheetGrid;

class LowerPane : public QObject {
  Q_OBJECT

 public:
  // slot: the document's slot; strip: the lower tab strip with its ten pages; setPage puts the
  // content of a page into it.
  LowerPane(int slot, QTabWidget* strip, const std::function<void(int page, QWidget* content)>& setPage,
            QObject* parent = nullptr);
  ~LowerPane() override;

  QTabWidget* strip() const { return strip_; }

  // Fortb.settabmc: the tabs and captions for a row of this kind ("类别" when no data row is current).
  void settabmc(const QString& kind);
  // Fortb.seletab: fills the selected tab for the current row of the sheet.
  void seletab(const SheetGrid& sheet);
  // Shows the notes of a kind (0 子目说明, 1 章节说明, 2 附注说明, 3 斟误说明) for the last row shown.
  // A store failure is raised.
  void showNotes(int kind);

  // The pane's grids by their index in the document window: 3 characteristics, 4 content, 5 the
  // components of the current content line (a mix or a machine), 6 fee
  // program, 8 adjustment items, 9 quantity lines, 16 price adjustment, 17 review results; null for
  // any other index.
  GridModel* grid(int index) const;
  GridView* view(int index) const;

  QTextEdit* Text1_0 = nullptr;  // notes
  QTextEdit* Text1_1 = nullptr;  // work content of a bill item
  std::array<QRadioButton*, 4> Option1{};  // kinds of notes
  QCheckBox* Check1_4 = nullptr;           // 显示主材
  QCheckBox* Check1_1 = nullptr;           // 按市场价: adjustment bases at market price
  QCheckBox* Check1_2 = nullptr;           // 还原为定额单价
  QCheckBox* Check1_3 = nullptr;           // 还原为系数1

  // The pane's buttons by their index in the document window (Command1 and cmdqd); null where the
  // pane has none.
  std::array<QPushButton*, 24> Command1{};
  std::array<QPushButton*, 10> cmdqd{};
  // Price adjustment: Opttj(0) adjusts by amount, Opttj(1) by percentage.
  std::array<QRadioButton*, 2> Opttj{};
  // Fills the component grid (5) with the composition of the content grid's current line.
  void showComponents();
  // Fortb.Opttj: the input column of the price-adjustment grid marked (2 by amount, 3 by percentage).
  void markPriceInput();
  // Review settings: range (kind), thresholds of unit price, quantity and total, and the analyses.
  QComboBox* Combo1_2 = nullptr;
  std::array<QLineEdit*, 3> Text3{};
  std::array<QCheckBox*, 3> Check2{};

  // Keeps the library pane in step with the current row (row id, kind).
  std::function<void(qint64 id, const QString& kind)> syncLibrary;

 signals:
  // A grid of the pane became the active grid (its index).
  void gridActivated(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Grid;
  QWidget* gridPage(int index, QWidget* below = nullptr);
  QPushButton* addCommand1(int index, const QString& caption, const QString& toolTip, QHBoxLayout* layout);
  QPushButton* addCmdqd(int index, const QString& caption, const QString& toolTip, QHBoxLayout* layout);
  void readFailed(const store::StoreError& e);

  int slot_;
  QTabWidget* strip_;
  std::array<std::unique_ptr<Grid>, 20> grids_;
  qint64 id_ = 0;     // the row shown
  QString kind_;      // its kind
  int shownLine_ = -1;  // the content line whose components grid 5 shows
  qint64 contentRowId_ = 0;  // the row the content grid shows
  const SheetGrid* sheet_ = nullptr;
};

}  // namespace sheet
}  // namespace ostrel
