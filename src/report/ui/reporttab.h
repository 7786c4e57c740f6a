#pragma once
// The report tab of the document window: the report toolbar ABar1(3), the report tree Tree1(6) of
// the project's report table and the report viewer GRPrintViewer1. Clicking a report shows it,
// generated with the document's page header and footer and the project's parameters; the toolbar
// manages the tree (new folder, new report, delete, properties), saves the shown template, pages
// through pages or parts, zooms, hides the tree and switches the page options, opens the designer,
// the header and footer settings, and saves and opens report schemes.
//
// The document window hosts one ReportTab per document and calls openDocument() when the
// document is opened, applyOptionSwitches() when a template was applied or the project settings
// were saved, loadbb() when the report table was replaced, and showSelected() when the report tab
// is chosen.

#include "report/reportsession.h"
#include "report/ui/reportpropertiesdialog.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel::report {

class Frmbbsj;
class Frmdy;
class ReportViewer;

class ReportTab : public QWidget {
  Q_OBJECT

 public:
  explicit ReportTab(int slot, QWidget* parent = nullptr);
  ~ReportTab() override;

  ReportSession& session() { return session_; }
  DocSlot& doc() { return session_.doc(); }
  QToolBar* toolBar() const { return bar_; }
  QTreeWidget* tree() const { return tree_; }
  ReportViewer* viewer() const { return viewer_; }
  Frmnew* frmnew();
  Frmdy* frmdy();
  // The printer reports are printed on (the system's default printer until the print dialog changes it).
  QPrinter& printer();
  // Shows an exported file or folder (the shell's open); replaceable for tests.
  std::function<void(const QString& path)> openFile;
  // The folder a batch of PDF files goes to, asked with a title and a folder proposed (empty:
  // cancelled); the folder dialog by default, replaceable for tests.
  std::function<QString(const QString& title, const QString& proposed)> chooseFolder;
  // Where exports are offered: the folder exported to last, else the project file's folder, else
  // 我的工程文件.
  QString exportFolder();
  // The watch of printing or exporting the checked reports or the parts of one, asked before each
  // report and each part with the reports (or parts) done: the work's progress dialog with the text
  // given and 取消 by default; replaceable for tests.
  std::function<std::function<bool(qint64 elapsedMs, int done, int total)>(const QString& text)> watchOutput;
  // The main window's progress bar while a report's rows become records (value, maximum).
  std::function<void(int value, int maximum)> progress;
  // A tool of the report toolbar by its name (butnew, butnext, ...); null for an unknown name.
  QAction* tool(const QString& name) const { return tools_.value(name); }
  // Runs a tool as a click would (ABar1_ToolClick of the report toolbar); false for an unknown name.
  bool toolClick(const QString& name);

  // The document was opened: nothing shown yet, page switches from the project options, tree loaded.
  void openDocument();
  // bold lines and blank rows from the project options 0 and 1.
  void applyOptionSwitches();
  // Reloads the report tree from the report table (Fortb.loadbb).
  void loadbb();
  // The report tab was chosen: the page counter restarts and the selected report is shown.
  void showSelected();
  // Shows a report of the project (Fortb.loadview): mode 1 when the user asked for it (messages
  // and the properties dialog may follow), 0 for a load without messages.
  void loadview(int mode, const QString& name);
  // Generates the report again for the part shown (the viewer's refresh).
  void refresh();

  // The designer on the selected report (butset), not yet shown; null for a folder or when the
  // report's design cannot be read. It deletes itself when closed.
  Frmbbsj* openDesigner();

  // The row of a tree node; 0 for none.
  static qint64 rowidOf(const QTreeWidgetItem* item);
  static bool isFolder(const QTreeWidgetItem* item);

 private:
  void buildToolBar();
  QAction* addTool(const char* name, const char* caption, const char* tip, int icon, bool checkable = false);
  void onTool(const QString& name);
  void openFrmnew(Frmnew::Mode mode);
  bool acceptFrmnew();
  void deleteSelected();
  void saveTemplate();
  void stepPart(int delta);
  // butset: the designer, modal; afterwards the report is shown as stored.
  void design();
  // butym: the header and footer settings; after OK the report is shown with them.
  void headerFooter();
  // butbcfa and butdkfa: report schemes.
  void saveScheme();
  void openScheme();
  void toggleTree();
  void setIcon(QTreeWidgetItem* item);
  void showPageNumber(int index, int count);
  // Printing and export (butprint, butexcel, butpdf).
  void printCommand();
  void exportCommand(bool excel);
  // Loads a report for output without messages (Fortb.loadview with 0) and generates its first
  // part; false when it has no template.
  bool loadForOutput(const QString& name);
  // A loaded report of a batch that would print blank (a rich-text page with no text yet): its
  // list entry gets the note and the batch passes it over.
  bool leftOutOfBatch(QTreeWidgetItem* item);
  // The checked reports of the tree, in tree order.
  QList<QTreeWidgetItem*> checkedReports() const;
  LaidOutReport generatePart(int part);

  ReportSession session_;
  QToolBar* bar_;
  QSplitter* splitter_;
  QTreeWidget* tree_;
  ReportViewer* viewer_;
  QLabel* pageLabel_;
  Frmnew* frmnew_ = nullptr;
  Frmdy* frmdy_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  // While reports print or export, their queries are watched by that work's dialog: its 取消 stops
  // the query under way too.
  std::function<bool(qint64 elapsedMs)> outputQueryWatch_;
  QString lastExportFolder_;
  QHash<QString, QAction*> tools_;
};

}  // namespace ostrel::report
