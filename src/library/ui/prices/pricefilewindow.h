#pragma once
// The price-file window Frmjgwj ("价格文件-" + path): one price file against the materials of its
// quota library. Market prices are typed in the material grid (column 6) and kept in the file at
// once, the alternative prices of the current material in the grid beside it, the compilation basis
// below; the tool bar opens another file, exports the changed prices, imports a workbook, adds and
// deletes alternatives, searches, and switches between all materials and the changed ones. An MDI
// child of the main window.

#include "grid/gridmodel.h"
#include "library/prices/pricefileedit.h"
#include "library/workbooks/workbook.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLineEdit;

namespace ostrel {

class GridView;

namespace library {

class Frmjgwj : public QWidget {
  Q_OBJECT

 public:
  // Material grid columns (column 0 fixed).
  enum Column { kCode = 1, kName, kSpec, kUnit, kQuotaPrice, kMarketPrice, kColumns };

  // readXlsx reads .xlsx workbooks (the application's xlsx reader); .xls files are read here.
  explicit Frmjgwj(WorkbookReader readXlsx, QWidget* parent = nullptr);
  ~Frmjgwj() override;

  // Opens a price file into the window (mode 1 all materials, 0 the changed ones). A file that
  // cannot be opened or whose library is missing is reported; the window then stays as it was.
  bool loadjgwj(const QString& path, int mode);
  // Refills the material grid from the library overlaid by the file.
  void loadjgcj(int mode);
  QString path() const { return file_.path(); }

  void openFile();                      // butopen
  void exportPrices();                  // butdc
  void exportTo(const QString& target); // butdc after the file dialog
  void importPrices();                  // butdr
  void importFrom(const QString& path); // butdr after the file dialog
  void insertAlternative();             // butcr
  void deleteAlternative();             // butsc
  void find(const QString& text);       // find
  void toggleShowAll();                 // butxs

  GridModel& materials() { return grid0_; }
  GridModel& alternativesGrid() { return grid1_; }
  GridView* msjg[2] = {};
  QAction* butopen = nullptr;
  QAction* butdc = nullptr;
  QAction* butdr = nullptr;
  QAction* butcr = nullptr;
  QAction* butsc = nullptr;
  QAction* findAction = nullptr;
  QAction* butxs = nullptr;
  QComboBox* findjg = nullptr;
  QLineEdit* Text1 = nullptr;  // 编制依据

 private:
  void showAlternatives();
  void materialEdited(int row, int col, const QString& oldText);
  void alternativeEdited(int row, int col, const QString& oldText);
  QString currentCode() const;
  void warn(const QString& text);

  WorkbookReader readXlsx_;
  PriceFileSession file_;
  GridModel grid0_;
  GridModel grid1_;
  bool filling_ = false;
};

}  // namespace library
}  // namespace ostrel
