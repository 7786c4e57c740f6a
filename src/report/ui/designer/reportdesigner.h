#pragma once
// 报表设计 (frmbbsj): the report designer. It edits a copy of the report's template on the report
// engine's own layout: boxes of every band are selected, moved, resized, aligned, added (text,
// field, parameter, page number, date, picture, line) and removed; the property panel edits a
// box's text, field, format, font, colours, alignment, word wrap and borders; groups of the detail
// rows are added with their header and footer bands and removed; columns of the detail grid are
// inserted before the column clicked and removed (also from the sheet's right-button menu); the
// top row sets the page,
// the column titles, the data format, the detail query and, for reports on the estimate rows,
// the section settings. Undo and redo cover every edit.
//
// 保存报表 stores the design in the report's row of the report table; 另存报表 writes a template
// file; 打开报表 loads one; 预览 shows the edited report generated for the project; closing asks to
// save unsaved changes.

#include "report/template/design.h"
#include "store/database.h"

#include <QDialog>

#include <functional>

class QAction;
class QPushButton;
class QScrollArea;
class QToolBar;

namespace ostrel::report {

class BoxEditor;
class DesignCanvas;

class Frmbbsj : public QDialog {
  Q_OBJECT

 public:
  Frmbbsj(const store::Database& db, const QString& reportName, Template tpl, QWidget* parent = nullptr);

  Design& design() { return design_; }
  DesignCanvas* canvas() const { return canvas_; }
  BoxEditor* editor() const { return editor_; }
  QPushButton* button(int index) const { return Cmdqd[index]; }
  // A tool of the designer's toolbar by its object name (addText, addField, undo, ...).
  QAction* tool(const QString& name) const;

  // Shows the edited report generated for the project (set by the report tab).
  std::function<void(const Template&)> preview;

  // frmbbsj.savebb: stores the design in the report's row; false (with a message) on failure.
  bool savebb();
  // Writes the design to a template file; false (with a message) on failure.
  bool saveAs(const QString& path);
  // Loads a template file into the designer; false (with a message) when it is no template.
  bool openFile(const QString& path);

  // Adds a box of that kind at the point last clicked; data is the text, field, parameter or
  // picture file (asked for when empty and needed).
  void addBox(NewBoxKind kind, const QString& data = {});
  // Adds a group on the field (asked for when empty).
  void addGroup(const QString& field = {});
  // Removes the group of the band last clicked (asks which when that is no group band).
  void removeGroup();
  // Inserts a column of the field (asked for when empty) before the column last clicked.
  void insertColumn(const QString& field = {});
  // Removes the column last clicked, after asking.
  void removeColumn();

  void done(int result) override;

 protected:
  // Return ends typing in the property panel; it does not close the designer.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildTools();
  void contextMenu(const QPoint& at);
  QStringList fieldNames() const;
  void redraw();
  void changed();
  void selectionChanged();
  void pageSetup();
  void columns(bool titles);
  void editQuery();
  void sectionSettings();
  QString askName(const QString& title, const QStringList& names);

  store::Database db_;
  QString name_;
  Design design_;
  DesignCanvas* canvas_;
  QScrollArea* scroll_;
  BoxEditor* editor_;
  QToolBar* tools_;
  QPushButton* Cmdqd[9];
};

}  // namespace ostrel::report
