#pragma once
// The guide-price window Frmzdj ("建设工程材料指导价"): the categories of a guide-price file on the
// left, the guide prices found on the right; the tool bar chooses the file and searches by name,
// model (规格) and maker; a double click shows the price's card with its maker. With a
// guide-price site configured and a small file, lookups open the site's page in the desktop's
// browser instead. Hidden, not destroyed, when closed.

#include "grid/gridmodel.h"
#include "library/prices/guideprices.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QTreeWidget;

namespace ostrel {

class GridView;

namespace library {

class Frmjgxx;

class Frmzdj : public QWidget {
  Q_OBJECT

 public:
  // site: the guide-price site's address (empty: every file is queried here).
  explicit Frmzdj(const QString& site, QWidget* parent = nullptr);
  ~Frmzdj() override;

  // Opens a web page (the desktop's browser unless a test sets it).
  std::function<void(const QUrl&)> openUrl;

  // Frmzdj.openzdj: opens a guide-price file, fills the categories and makers and lists the
  // category numbered 1.
  void openzdj(const QString& path);
  // Frmzdj.findjg: one lookup (kind 0 with the codes, 1 a name, 3 a category number).
  void findjg(int kind, const QString& text, const QStringList& codes = {});
  // The card of the result row.
  void showDetail(int row);
  bool webMode() const { return web_; }

  GridModel& results() { return grid_; }
  Frmjgxx* card() const { return card_; }

  QTreeWidget* Tree1 = nullptr;
  GridView* Grid1 = nullptr;
  QComboBox* combo1 = nullptr;   // guide-price files
  QComboBox* findName = nullptr; // findjg: 名称
  QComboBox* findgg = nullptr;   // 规格
  QComboBox* findcj = nullptr;   // 产家
  QAction* findAction = nullptr;
  QAction* butdown = nullptr;  // 下载: the inquiry-file download dialog (Frmdown1)
  // Refills combo1 with the guide-price files of 价格文件, keeping its text.
  void fillFiles();
  QLabel* webNote = nullptr;

 private:
  void search();
  void fillTree();

  QString site_;
  GuidePriceFile file_;
  GridModel grid_;
  Frmjgxx* card_ = nullptr;
  bool web_ = false;
  bool busy_ = false;
};

}  // namespace library
}  // namespace ostrel
