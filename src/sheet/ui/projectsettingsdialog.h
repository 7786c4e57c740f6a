#pragma once
// Frmycl "工程设置": the options of the current project document: the thirty option switches, the
// thresholds of the unit-price analysis, the project password and the four row colours, and (on
// tabs not shown) the captions and visibility of the document window's tabs and other-fee tools.

#include "document/projectoption.h"
#include "sheet/settings/projectsettings.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ostrel::sheet {

class Frmycl : public QDialog {
  Q_OBJECT

 public:
  // slot: the current document.
  explicit Frmycl(int slot, QWidget* parent = nullptr);

  // What the settings call for in the document window; each may be left empty.
  std::function<void()> coloursChanged;   // Fortb.rexmb(0) of the sheets
  std::function<void()> switchesApplied;  // the report tools and, when the reports tab shows, its viewer
  std::function<void()> regenerated;      // the sheets show the regenerated work content

  QTabWidget* SSTab1 = nullptr;
  std::array<QCheckBox*, 30> Check1{};
  std::array<QLineEdit*, 2> Text2{};      // thresholds: material, machine
  std::array<QLineEdit*, 3> txtsj{};      // 1 password, 2 confirmation (0 unused)
  std::array<QPushButton*, 4> Label3{};   // row colours
  std::array<QListWidget*, 3> List1{};    // upper tabs, other-fee tools, lower tabs
  std::array<QLineEdit*, 3> Text1{};
  QPushButton* Command1 = nullptr;        // 默认设置
  std::array<QPushButton*, 3> cmdex{};    // 1 OK, 2 cancel (0 unused)

  // cmdex(1): writes the settings; false when the dialog stays open (differing passwords).
  bool save();

 private:
  void Check1_Click(int index);
  void Label3_Click(int index);
  void Command1_Click();
  void setColour(int index, unsigned colour);
  QWidget* switchTab(std::initializer_list<ProjectOption> shown, std::initializer_list<ProjectOption> hidden, QWidget* extra);
  QWidget* listTab(int index);

  int slot_;
  std::array<unsigned, 4> colours_{};
  bool coloursChanged_ = false;
  bool switchesChanged_ = false;
  std::array<bool, 3> listChanged_{};
  bool passwordEdited_ = false;
};

}  // namespace ostrel::sheet
