#pragma once
// The import dialog Frmex ("导入Excel、dbf、mdb数据->清单或分项"): an outside table shown in the grid
// msex with its field names (row 0), the mapping row 设置 (row 1, a role per column chosen from a
// drop-down list) and the data rows (row 2 on) with their kind in column 0 and their outline
// level. OK imports the rows into the current sheet of the document it was shown for. The dialog
// is kept between uses: reopening it shows the last source.

#include "document/docslot.h"
#include "exchange/import/importgrid.h"
#include "exchange/import/importrows.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QToolButton;

namespace ostrel {
class GridModel;
class GridView;
}  // namespace ostrel

namespace ostrel::exchange {

class Frmex : public QDialog {
  Q_OBJECT

 public:
  explicit Frmex(QWidget* parent = nullptr);

  // The document the next import goes to, its sheet and current row; imported() runs after rows
  // were written (the caller rebuilds and recalculates the sheet).
  void setTarget(DocSlot* doc, int bg, qint64 currentId, std::function<void(const ImportResult&)> imported);

  // Opens a source file (button 3 without its file dialog); false when it could not be read (the
  // user was told).
  bool openSource(const QString& path);
  // Shows another sheet or table of the source: a click in Combo1 guesses the column roles and
  // classifies the rows; Enter there (guess false) shows the rows as they read, with the mapping row.
  void showTable(const QString& table, bool guess = true);
  // 格式: the rows classified again.
  void formatdata();
  // OK: the import; false when it was refused or failed (the user was told).
  bool importData();

  const ImportData& data() const { return data_; }
  ImportData& data() { return data_; }
  // The grid rewritten from the data.
  void refreshGrid();
  GridModel& grid() { return *model_; }

  GridView* msex;
  QComboBox* Combo1;     // 数据源: the sheets or tables of the source
  QCheckBox* Check1_1;   // 只导入选中行
  std::array<QToolButton*, 10> cmdex{};  // cmdex(0) … cmdex(9)

  // The question before the rows below the total row are replaced; tests may answer it.
  std::function<bool()> confirmReplace;
  // The question whether to go on without the source's unreadable cells (unreadableQuestion);
  // no leaves the table unshown. Tests may answer it.
  std::function<bool(const QStringList& cells)> confirmUnreadable;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void chooseSource();
  void setcol();
  void moveNode(int (*move)(ImportData&, int));
  void deleteRows();
  void toggleChapter();
  void fitOutlineColumn();
  int currentDataRow() const;
  bool isQuota(const QString& number) const;

  GridModel* model_;
  ImportData data_;
  QString path_;
  QString password_;
  DocSlot* doc_ = nullptr;
  int bg_ = 1;
  qint64 currentId_ = 0;
  std::function<void(const ImportResult&)> imported_;
};

}  // namespace ostrel::exchange
