#pragma once
// The project manager's settings: the settings database glzj.sys of the program folder, kept open
// for the whole run (setdb), the user settings of its table set, the folder history of the folder
// box and the chapter-name list of the estimate grid.

#include "shell/appstate.h"

#include <QString>
#include <QStringList>

namespace ostrel::manager {

// The user settings the project manager reads at load and writes back when it closes.
struct ManagerSettings {
  int jjlb = 2;            // 计价方式: pricing mode 0..5 of the wizard
  QString dekmc;           // 定额库: the wizard's library
  QString gclb;            // 工程类别: the wizard's category
  int saveCounter = 0;     // 保存编号: the id of the next recent-list row
  QStringList history;     // 浏览: folder history, newest first
  QString sgdw;            // 施工单位: default contractor of new projects
  QString bzr;             // 编制人: default compiler of new projects
  bool xp = false;         // XP: the XP menu style
  int backupsKept = 10;    // 备份份数: backups of "close without saving" kept per project (1 or more)
};

// Opens glzj.sys of the program folder as app.setdb when the file exists; a missing file leaves
// setdb closed (the settings keep their defaults). Raises store::StoreError when the file is there
// but cannot be opened.
bool openSettingsDatabase(AppState& app);

// Reads the user settings from table set. Rows whose value is empty are passed over, as is a pricing
// mode outside 0..5; other rows of the table are not interpreted. A closed database gives the
// defaults.
ManagerSettings readSettings(const store::Database& setdb);

// Writes the user settings back in one transaction: rows for 施工单位, 编制人 and XP are added when
// missing, the other keys are written only into rows that exist.
void writeSettings(const store::Database& setdb, const ManagerSettings& settings);

// The folder history of a 浏览 value: cut at each "|", an empty entry ends it, and an entry is left
// out when the entries taken before it (each followed by "|") already contain its text.
QStringList parseHistory(const QString& value);
// The 浏览 value of the folder box: its current text followed by "|", then every other item the
// value built so far does not contain, each followed by "|".
QString historyValue(const QString& current, const QStringList& items);
// The folder the project manager starts in: the first history entry when it is a path, else the
// program folder's 我的工程文件 (then added to the history, which *history receives).
QString startFolder(QStringList* history);

// The master region list dqlist (offered when an empty chapter name is edited): the second column of
// dqmc in syid order, each followed by "|", built only when the first row's second column is
// "建筑工程" (a settings file of building works); empty otherwise, as for the shipped file.
QString regionList(const store::Database& setdb);

}  // namespace ostrel::manager
