#pragma once
// The rich-text pages of a project (封面, 填表说明, 总说明): their text is Qt rich text (HTML) kept
// in gcxxtree.nr once the user stored it, else read from the page's template file below the
// program folder's 用户报表\<page>\. Markers "<#name#>" anywhere in the text, the very start
// included, are filled with the project's values: the first gcxx row of that variable name, else
// the project variable of xtbl. A marker of an unknown or empty variable leaves as many blanks as
// it had characters; "<#>" alone is removed.

#include "store/database.h"

#include <QString>
#include <QTextDocument>

#include <functional>

namespace ostrel::report {

// True for the query of a report that prints a page of gcxxtree: its text comes from the page,
// which the project-information tab edits, not from the report's design.
bool showsRichPage(const QString& querySql);

// The folder of the page templates (用户报表 of the program folder).
QString richPageFolder();

// The template file a page's path names: the file itself when it lies inside the program folder,
// else the file of that name in the page's subfolder of 用户报表 (the page kind from the page name
// or, for a report, from the path: 封面 or 总说明 in it, else 填表说明). Empty when there is none;
// paths outside the program folder or climbing out with ".." are refused.
QString richPageTemplate(const QString& path, const QString& pageName);

// A page template file's content as rich text: RTF converted, rich text as it is, plain text shown
// as such with its white space handled by plainText.
QString templateText(const QByteArray& data, Qt::WhiteSpaceMode plainText);

// The page's text as the project holds it: nr when it is not empty, else the template file's text
// (RTF, rich text, or plain text shown as such), else fallback.
QString richPageText(const QString& nr, const QString& path, const QString& pageName, const QString& fallback = {});

// The text with every marker filled through value (which answers "" for an unknown variable).
QString fillMarkers(const QString& html, const std::function<QString(const QString& name)>& value);

// A variable's value in the project: the first gcxx row of that name, else the xtbl variable.
QString projectVariable(const store::Database& db, const QString& name);

struct RichPageRow {
  bool found = false;
  QString path;
  QString nr;
};
// The page of that name in gcxxtree (the name is a bound parameter).
RichPageRow richPageRow(const store::Database& db, const QString& pageName);
// Stores the page's text (gcxxtree.nr); false when there is no such page.
bool storeRichPage(const store::Database& db, const QString& pageName, const QString& html);

}  // namespace ostrel::report
