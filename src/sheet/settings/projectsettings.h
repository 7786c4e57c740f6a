#pragma once
// The project settings the settings dialog (Frmycl) edits: the thirty option switches (报表设置),
// the thresholds of the unit-price analysis (单价分析), the captions and visibility of the document
// window's tabs and other-fee tools (选项页, 分项选项页, 其他项目), the row colours of 设置.ini, and
// what a change of switches calls for: a recalculation, or the regeneration of the bill items'
// work content (Frmycl.scgznr).

#include "document/docslot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace ostrel::sheet {

using Switches = std::array<bool, 30>;

// The value of 报表设置: each switch "1" or "0" followed by "\".
QString switchesText(const Switches& switches);

// 单价分析: the material and the machine threshold of the unit-price analysis, as typed.
struct Thresholds {
  QString material = QStringLiteral("3");
  QString machine = QStringLiteral("1");
};
// The stored thresholds: the parts before and after the first "|" of a value holding "|"; the
// defaults otherwise.
Thresholds readThresholds(const store::Database& db);
QString thresholdsText(const Thresholds& thresholds);

// A tab-strip value: each caption followed by "\", "|", each flag "True"/"False" followed by "\".
QString tabStripText(const QStringList& captions, const QList<bool>& visible);

// 设置.ini: the four row colours as decimal numbers, one a line, each line ended by CR LF.
QString rowColoursText(const std::array<unsigned, 4>& colours);
// Writes 设置.ini of the program folder. Answers false when the file cannot be written.
bool writeRowColours(const std::array<unsigned, 4>& colours);
// The colours "默认设置" restores.
std::array<unsigned, 4> defaultRowColours();

enum class SettingsFollowUp { None, Recalculate, Regenerate };
// What changing the switches calls for: a change of switch 18 regenerates the work content (and
// nothing else); otherwise a change of switch 12, 21 or 25 recalculates the unit project.
SettingsFollowUp followUp(const Switches& before, const Switches& after);

// The switches a project opens with when it stores none (5, 7, 12, 21 and 25 on).
Switches defaultSwitches();

// The edits of the dialog's OK, each applied when present (a list the user did not touch is left
// out).
struct SettingsChange {
  std::optional<Switches> switches;
  Thresholds thresholds;
  std::optional<QString> password;  // the new project password ("" removes it); none: unchanged
  std::optional<std::pair<QStringList, QList<bool>>> mainTabs;   // 选项页
  std::optional<std::pair<QStringList, QList<bool>>> lowerTabs;  // 分项选项页 (flags: shown)
  std::optional<std::pair<QStringList, QList<bool>>> otherFees;  // 其他项目 (flags: shown)
};

// Writes the settings rows of the change into the project (one transaction) and takes them into the
// document (xtcs, fxym, the tab-strip settings). The password is stored as a
// hash, and only when the project has its 密码 row. Answers what the change of switches calls for:
// a recalculation marks the figures of every unit stale (calc/staleness.h), the caller's operation
// computing them; a regeneration the caller runs (regenerateWorkContent).
SettingsFollowUp applySettings(DocSlot& doc, const SettingsChange& change);

// Frmycl.scgznr: the work content (nr) of every bill and section item of the project whose code is a
// bill item of the document's library: with switch 18 on its work contents numbered "k.name" each
// followed by CR LF, with it off an empty text. Other rows stay as they are. Answers the rows
// written.
int regenerateWorkContent(DocSlot& doc);

}  // namespace ostrel::sheet
