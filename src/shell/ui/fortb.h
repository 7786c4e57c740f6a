#pragma once
// The document window: one open project document in its slot, an MDI child of the main window.
// This is its frame; the document's trees, grids, tabs and commands are added to it by the parts
// that build them.

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QMdiSubWindow;

namespace ostrel {

namespace report {
class ReportTab;
}

class MDIForm1;

class Fortb : public QWidget {
  Q_OBJECT

 public:
  explicit Fortb(MDIForm1* main);

  // The slot of the document as text ("0" to "3"), set when the window is loaded into the slot.
  QString Tag;
  int slot() const { return Tag.toInt(); }

  // The window's load into its slot (Tag set): a window loaded into slot 0 switches the document
  // tools on.
  void load();

  // Opens the working copy path as the document of this window's slot: 1 opened, 0 refused or the
  // password prompt given up (the window has then reported a refusal, closed and freed its slot; a
  // working copy this program made is deleted, a crash copy kept for recovery).
  int openfile(const QString& path);

  // Opens a quota library (.gde path) as the document's library; a file that is no library is
  // refused with the system's message and the document keeps its library.
  void opendek(const QString& path);

  // Frees the slot of the current document dqgc (the caller has made this window's slot current).
  void closegc();

  // Closes the window as the user would: closeQuery may refuse. Answers true when it closed.
  bool unload();

  // The MDI frame around the window (null before the window is placed in the client area).
  QMdiSubWindow* frame() const;

  // The report tab (report tree and viewer) of the document; made when the document opens.
  report::ReportTab* reportTab() const { return reportTab_; }

  // Abilities the document gains as its parts are built; an empty one is not there yet.
  // May the document close? (the save question); empty = yes.
  std::function<bool()> closeQuery;
  // The ids of the estimate grid's rows in grid order while the estimate tab is shown; empty
  // otherwise. The row-order job stores their order.
  std::function<std::optional<QList<qint64>>()> estimateRowIds;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MDIForm1* main_;
  report::ReportTab* reportTab_ = nullptr;
  bool failed_ = false;  // the open failed: close without asking
};

}  // namespace ostrel
