#pragma once
// The rich-text pages of the project-information tab (封面, 填表说明, 总说明) with their command bar
// ABar1(4). In view mode a page shows the project's values in place of its markers "<#name#>"; in
// edit mode (新建, a toggle) the page shows its markers and can be formatted, given markers from
// the variable list, stored in the project (保存), saved as a template file (另存模板文件) or
// replaced by one (打开模板); template files are RTF, or the program's own rich text (.html).
// 导出WORD文档 writes the filled page as an ODF text document, which word processors open. Leaving
// edit mode or the page with unsaved edits asks whether to store them.

#include "document/docslot.h"

#include <QHash>
#include <QWidget>

class QAction;
class QComboBox;
class QFontComboBox;
class QTextEdit;
class QToolBar;

namespace ostrel::report {

class RichPageEditor : public QWidget {
  Q_OBJECT

 public:
  explicit RichPageEditor(DocSlot& doc, QWidget* parent = nullptr);

  // Fortb.loadgcxx for a rich-text page: shows that page in the current mode. False when the user
  // chose to stay on the page shown (unsaved edits, Cancel).
  bool showPage(const QString& name);
  // Asks about unsaved edits of the page shown; false when the user cancels.
  bool maySwitch();
  // Fills the variable list (butbl) from the project: bl + "—" + mc of the information rows of
  // groups 0103 and 0104 and of the project variables.
  void loadVariables();

  QString page() const { return page_; }
  bool editing() const;
  QTextEdit* box() const { return RBox1; }
  QAction* tool(const QString& name) const { return tools_.value(name); }
  QComboBox* variables() const { return butbl; }

  // Fortb.loadrtf: mode 0 the page with its markers, 1 with the values filled in.
  void loadrtf(int mode);
  // butsave: stores the page (gcxxtree.nr).
  bool savePage();
  // Writes the page shown to an ODF text file.
  bool exportOdf(const QString& path);
  // butopen: replaces the page shown by a template file (RTF, or the program's rich text) as an
  // unsaved edit.
  bool openTemplate(const QString& path);
  // butsaveas: writes the page shown as a template file, RTF unless the name ends in .html.
  bool saveTemplate(const QString& path);
  // Inserts the marker of an entry of the variable list ("bl—mc"); nothing for another text.
  void insertVariable(const QString& entry);

 private:
  QAction* addTool(const char* name, const char* text, const char* tip, bool checkable = false);
  void onTool(const QString& name);
  void setEditing(bool on);
  void showFormat();

  DocSlot& doc_;
  QString page_;
  QToolBar* bar_;
  QHash<QString, QAction*> tools_;
  QList<QAction*> editTools_;
  QFontComboBox* butfont;
  QComboBox* butsize;
  QComboBox* butbl;
  QTextEdit* RBox1;
};

}  // namespace ostrel::report
