#pragma once
// The project's report table bb and the report tree shown from it. Each row is a folder (lb 2) or a
// report, placed by its outline code syid (two characters per level; codes of 2, 4 and 6 characters
// are shown) and shown when its kind jjlb is the document's pricing mode or 5 or 6. The tree takes
// its shape from the order of the rows: a code of 4 characters hangs below the last code of 2 read
// before it, a code of 6 below the last code of 4.
//
// The operations act on the exact row of a node (its rowid), so rows that share a name (one per
// pricing kind, or rows of a scheme) are told apart.

#include "store/database.h"

#include <QList>
#include <QString>

#include <optional>

namespace ostrel::report {

inline constexpr int kFolderRow = 2;      // bb.lb of a folder
inline constexpr int kNewReportRow = 1;   // bb.lb of a report made by the user

// True when a stored design counts: its text is longer than 10 characters.
bool isStoredDesign(const QString& text);

struct ReportRow {
  qint64 rowid = 0;
  QString syid;
  QString mc;
  int lb = 0;
  int jjlb = 0;
  QString path;
  QString bb;
  QString note;

  bool isFolder() const { return lb == kFolderRow; }
  bool hasDesign() const { return isStoredDesign(bb); }
};

struct ReportNode {
  ReportRow row;
  int parent = -1;  // index of the parent node in the list; -1 for a top node
  int level = 1;    // 1 to 3
};

// The rows a document of that pricing mode shows, in tree order (Fortb.loadbb): the rows of kind
// zblx, 5 and 6 ordered by kind and code; rows without a name or code, rows of another code length
// and rows whose parent level is missing are left out.
QList<ReportNode> loadReportTree(const store::Database& db, int zblx);

// The node selected when the tree has been loaded: the second node, the first of a tree of one
// node, -1 for an empty tree.
int initialSelection(const QList<ReportNode>& nodes);

std::optional<ReportRow> reportRow(const store::Database& db, qint64 rowid);

// True when some row of bb carries that name.
bool reportNameExists(const store::Database& db, const QString& name);

// The kind in a text such as "5-公路报表": the number before the first "-"; fallback when the text
// has no "-".
int kindFromText(const QString& text, int fallback);

enum class NewItem { Folder, Report };

struct NewReport {
  NewItem item = NewItem::Report;
  QString name;
  QString path;      // template file as stored
  QString kindText;  // "5-公路报表"; the document's pricing mode when it has no "-"
  QString note;
};

struct CreateResult {
  enum Status {
    Created,
    NoSelection,  // the selected row is gone: nothing is made
    EmptyName,    // nothing is made
    Exists,       // a row of that name exists: nothing is made
  };
  Status status = NoSelection;
  qint64 rowid = 0;  // the new row
};

// Adds a folder or report beside the selected row (Frmnew, new modes): a folder becomes the next
// sibling of the selected node; a report the last child of a selected folder, otherwise its next
// sibling (a folder on the third level takes reports as siblings, since a fourth level is never
// shown). The new row's code places it there on the next load. When its kind differs from the
// selected row's, it goes to the end of its kind's rows as a top node. Codes of the kind's rows
// are renumbered, in one transaction with the insert, when no free code lies between the
// neighbours.
CreateResult createReport(const store::Database& db, int zblx, qint64 selectedRowid, const NewReport& report);

// Frmnew, properties mode: the row takes name, template path, kind (3 when the kind text has no
// "-") and note; its stored design is dropped. False when the row is gone.
bool updateReport(const store::Database& db, qint64 rowid, const QString& name, const QString& path,
                  const QString& kindText, const QString& note);

// Deletes the row of a node (a folder's reports stay). False when the row is gone.
bool deleteReport(const store::Database& db, qint64 rowid);

}  // namespace ostrel::report
