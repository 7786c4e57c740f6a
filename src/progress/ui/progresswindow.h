#pragma once
// 项目进度管理: the progress window. It keeps one progress file open: its periods in the tree, the
// figures of the selected period on 进度信息, the period quantities of the estimate rows on 进度设置
// and the running sums of the periods as a chart on 进度分析.

#include "progress/progressfile.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {
class GridModel;
class GridView;
}  // namespace ostrel

namespace ostrel::progress {

class ProgressChart;

class Frmjdgl : public QWidget {
  Q_OBJECT
 public:
  explicit Frmjdgl(QWidget* parent = nullptr);
  ~Frmjdgl() override;

  // Field indexes of Text1 and the columns they edit ("" for none).
  static constexpr int kFieldCount = 13;
  static QString fieldColumn(int index);

  // The file dialog: open or save, a proposed name, caption, filter "name|*.ext|" and the accepted
  // extensions; answers the path or "" when cancelled. xzwj unless a test replaces it.
  std::function<QString(bool open, const QString& name, const QString& title, const QString& filter,
                        const QString& ext1, const QString& ext2)>
      chooseFile;
  // Opens a project file as a document of the main window (the kept copy of 工期修改).
  std::function<void(const QString& path)> openProject;

  // The buttons' operations.
  void newjdgl();     // 4 新建进度管理
  void openjd();      // 5 打开进度管理
  void newjd();       // 1 工期划分
  void tzjd();        // 6 工期调整
  void jsgq(int mode);  // 0 工期计算 (mode 0), 2 工期修改 (mode 1)
  void exportChart();   // 7 导出图表
  void chooseProject();  // 3 "..."

  // Opens a progress file as the window's file (the previous one is closed first).
  bool openFile(const QString& path);
  const ProgressFile& file() const { return file_; }
  int currentPeriod() const { return period_; }
  // Selects the tree node of a period (0: the root).
  void selectPeriod(int syid);
  // Redraws the chart from the periods.
  void loadjdtb();

  QTreeWidget* Tree1;
  QTabWidget* SSTab1;
  std::array<QWidget*, kFieldCount> Text1{};
  std::array<QPushButton*, 8> Command1{};
  GridModel* vs1;
  GridView* VS1;
  std::array<QRadioButton*, 2> Option2{};  // 按章节调整, 按所有子目调整
  std::array<QRadioButton*, 2> Option1{};  // 按进度分析, 按成本分析
  QComboBox* Combo1;
  ProgressChart* MSChart1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing the window closes its progress file; the window starts again without one.
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildInfoTab();
  void buildGridTab();
  void buildChartTab();
  void loadjdtree();
  void loadtjb();
  void showPeriod();
  void fieldEdited(int index);
  void quantityEdited(int row, int col);
  void refreshQuantities(const std::vector<qint64>& ids);
  int periodColumn(int syid) const;
  QString fieldText(int index) const;
  void setFieldText(int index, const QString& text);
  void fail(const QString& text);
  // Asks for the password of the progress file's project before it is read, once per project while
  // the window lives: false when the user gave up.
  bool projectUnlocked();

  ProgressFile file_;
  QStringList unlocked_;  // projects whose password was typed
  int period_ = 0;
  std::vector<int> periodIds_;  // period number of each period column, from the first period column
  bool filling_ = false;
};

}  // namespace ostrel::progress
