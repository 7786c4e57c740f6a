#pragma once
// The command bars of the main window: its bands (menu bar, menus, tool bars, status bar) and the
// named tools each holds, with captions and tool tips; and the dispatch rule for a tool name.

#include <QList>
#include <QString>

namespace ostrel {

struct ToolEntry {
  QString tool;     // tool name; "miSep" marks a separator
  QString caption;
  QString tooltip;  // empty: none beyond the caption
  QString submenu;  // band opened by this entry, empty for a plain button
};

struct Band {
  enum class Kind { MenuBar, Menu, ToolBar, StatusBar };
  QString name;
  QString caption;
  Kind kind;
  QList<ToolEntry> tools;
};

// Every band of the main window in layout order. The help-documents band "filelist" is not among
// them: it is filled from \帮助文件\ at start-up.
const QList<Band>& mainBands();

// How the dispatcher treats a tool name: recent projects (names beginning "fi"), help documents
// (names containing "gfwj"), separators (ignored), or the command of that exact name.
enum class DispatchRule { RecentProject, HelpDocument, Separator, Named };
DispatchRule dispatchRule(const QString& tool);

// The keyboard shortcut of a tool in portable text ("Ctrl+S", "F9"); empty when it has none.
QString toolShortcut(const QString& tool);

// Name of the tool of the i-th help document ("gfwj" + i).
QString helpDocumentTool(int i);

}  // namespace ostrel
