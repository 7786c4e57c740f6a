#pragma once
// The project manager "建设项目快速向导": the new-project wizard (tab 新建), the project folders
// with their file commands (tab 现存) and the recent projects (tab 最新). Loaded once at start-up
// and hidden rather than closed until the program ends; it keeps the settings database open for the
// whole run and opens every project file through its working copy.

#include "document/docslot.h"
#include "shell/manager/projectcontent.h"
#include "shell/ui/projectmanager/projectmanageraccess.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

namespace manager {
struct FileCommandResult;
}

class Frmcopy;
class MDIForm1;

class Frmxd : public QDialog, public ProjectManager {
  Q_OBJECT

 public:
  explicit Frmxd(MDIForm1* main);

  // ProjectManager.
  void load(bool commandLineGiven) override;
  void opengcfile(const QString& path) override;
  void recordRecent(const QString& path) override;
  bool isShown() const override;
  void showModal(QWidget* owner) override;
  void hideWindow() override;
  void unload() override;

  // The ways the main window's commands show the window.
  void showNew();      // miFnew: the wizard for a new construction project
  void showOpen();     // miFopen: the folder and recent tabs
  void showNewUnit();  // miFnewdb: the wizard for a further unit of the current document

  // Reloads the recent list and the File-menu entries.
  void loadfilelist();
  // Lists the project files of a folder.
  void listgcfile(const QString& folder);
  // Refills the template and item-table boxes for the category, pricing mode and library.
  void loadmb();

  // Where new content comes from: the standards and settings databases and the fee sheets.
  manager::ContentSources contentSources() const;

  QTabWidget* SSTab1 = nullptr;
  QCheckBox* Check1 = nullptr;  // 打开文件时先备份
  QPushButton* Cmdsd0 = nullptr;  // OK
  QPushButton* Cmdsd1 = nullptr;  // cancel
  // 新建
  std::array<QRadioButton*, 6> Optsz{};  // pricing modes 0..5
  QTreeWidget* ListV1_1 = nullptr;       // quota libraries
  QComboBox* Combo1_0 = nullptr;         // 工程类别
  QComboBox* Combo1_4 = nullptr;         // 计价模板
  QComboBox* Combo1_1 = nullptr;         // 项目表
  QLineEdit* Text1_0 = nullptr;          // 建设项目
  QLineEdit* Text1_1 = nullptr;          // 工程名称
  // 现存
  QComboBox* Drive1 = nullptr;
  QTreeView* Dir1 = nullptr;
  QTreeWidget* ListV1_0 = nullptr;
  QComboBox* Combo2 = nullptr;  // 文件位置
  QPushButton* Command1_0 = nullptr;  // 新建(&N)
  QPushButton* Command1_1 = nullptr;  // 删除(&D)
  QPushButton* Command1_2 = nullptr;  // 更名(&R)
  QPushButton* Command1_4 = nullptr;  // 复制(&C)
  // 最新
  QTreeWidget* ListV1_2 = nullptr;

  int jjlb() const { return jjlb_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void buildNewTab(QWidget* page);
  void buildFolderTab(QWidget* page);
  void buildRecentTab(QWidget* page);
  void loadLibraries(const QString& saved);
  void setMode(int mode);
  // A further unit starts from the choices its project was made with: category, library, template
  // and item table.
  void presetFromProject(const DocSlot& doc);
  void showTabs(std::initializer_list<int> tabs, int current, const QString& caption);
  void writeSettings();
  void tabChanged(int index);

  // 新建
  void createOrAdd();
  void createProject();
  void addUnit();
  manager::UnitRequest request() const;
  QString selectedLibrary() const;

  // 现存 and 最新
  void openSelected();
  QString currentFolder() const;
  void pointAt(const QString& folder);
  // A message of a command over the window: a warning, or else an information (none when empty).
  void inform(const QString& text, bool warning);
  // The outcome of a folder command: the list shows the folder it made or renamed, or the message.
  void afterFolderCommand(const manager::FileCommandResult& r);
  void newFolder();
  void deleteSelected();
  void renameSelected();
  void copySelected();
  QTreeWidgetItem* selectedFile() const;

  MDIForm1* main_;
  QFileSystemModel* dirs_ = nullptr;
  Frmcopy* copyDialog_ = nullptr;  // keeps its texts from one copy to the next
  int jjlb_ = 2;
  int saveCounter_ = 0;
  bool recentReload_ = false;
  bool folderMarked_ = false;  // 删除 and 更名 act on the folder (else on the selected file)
  bool loaded_ = false;
};

}  // namespace ostrel
