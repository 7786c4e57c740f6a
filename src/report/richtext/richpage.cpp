/*
 * Finds, reads, fills and stores the text of a project's rich-text pages. richPageRow fetches a
 * page's path and stored text, richPageText prefers such text over the template file that
 * richPageTemplate finds, and fillMarkers replaces markers through a callback, for which
 * projectVariable can look up values. Lookups by name take the lowest rowid, so duplicate names
 * resolve to the same row when read and when stored.
 */
#include "report/richtext/richpage.h"

#include "base/programfolder.h"
#include "report/richtext/rtfreader.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

namespace ostrel::report {

namespace {

const QString kMarkerOpen = QStringLiteral("<#");
const QString kMarkerClose = QStringLiteral("#>");

// Links and ".." are resolved first; a missing file resolves to nothing and fails. The added "/"
// keeps a sibling such as 用户报表2 from matching 用户报表.
bool insideFolder(const QString& file, const QString& folder) {
  const QString canonical = QFileInfo(file).canonicalFilePath();
  const QString root = QFileInfo(folder).canonicalFilePath();
  return !canonical.isEmpty() && !root.isEmpty() && canonical.startsWith(root + QLatin1Char('/'));
}

// A page text file elsewhere on the machine (judged by the file a link leads to): rich text, HTML
// or plain text, never another kind of file.
bool isPageFile(const QString& file) {
  const QString suffix = QFileInfo(QFileInfo(file).canonicalFilePath()).suffix().toLower();
  return suffix == QLatin1String("rtf") || suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix == QLatin1String("txt");
}

// An exact page name decides; otherwise the path does, and 总说明 wins when 封面 is in it too.
QString pageKind(const QString& path, const QString& pageName) {
  for (const QString& kind : {QStringLiteral("封面"), QStringLiteral("填表说明"), QStringLiteral("总说明")}) {
    if (pageName == kind) return kind;
  }
  QString kind = QStringLiteral("填表说明");
  if (path.contains(QStringLiteral("封面"))) kind = QStringLiteral("封面");
  if (path.contains(QStringLiteral("总说明"))) kind = QStringLiteral("总说明");
  return kind;
}

}  // namespace

bool showsRichPage(const QString& querySql) { return querySql.contains(QStringLiteral("gcxxtree")); }

QString richPageFolder() { return ProgramFolder::path(QStringLiteral("用户报表")); }

QString richPageTemplate(const QString& path, const QString& pageName) {
  const QString stored = normalizePath(path);
  if (stored.isEmpty()) return {};
  if (QDir::isAbsolutePath(stored) && QFileInfo(stored).isFile() && (insideFolder(stored, richPageFolder()) || isPageFile(stored))) {
    return QFileInfo(stored).canonicalFilePath();
  }
  // Any other path gives only its file name and page kind: without a page name, old/封面/a.rtf is
  // looked for as 封面/a.rtf below the template folder.
  const QString name = QFileInfo(stored).fileName();
  if (!isSafeFileName(name)) return {};
  const QString file = richPageFolder() + QLatin1Char('/') + pageKind(stored, pageName) + QLatin1Char('/') + name;
  // The folder is checked on the resolved file, because a link inside it may lead out.
  return QFileInfo(file).isFile() && insideFolder(file, richPageFolder()) ? file : QString();
}

QString templateText(const QByteArray& data, Qt::WhiteSpaceMode plainText) {
  if (isRtf(data)) return rtfToHtml(data);
  const QString text = QString::fromUtf8(data);
  return Qt::mightBeRichText(text) ? text : Qt::convertFromPlainText(text, plainText);
}

QString richPageText(const QString& nr, const QString& path, const QString& pageName, const QString& fallback) {
  if (!nr.isEmpty()) return nr;
  const QString file = richPageTemplate(path, pageName);
  if (file.isEmpty()) return fallback;
  QFile f(file);
  // The fallback serves a file that is not found or cannot be opened; an empty file does not use
  // it.
  if (!f.open(QIODevice::ReadOnly)) return fallback;
  return templateText(f.readAll(), Qt::WhiteSpaceNormal);
}

QString fillMarkers(const QString& html, const std::function<QString(const QString& name)>& value) {
  // A marker shows as "&lt;#" in rich text and as "<#" in plain text.
  if (!html.contains(QStringLiteral("&lt;#")) && !html.contains(kMarkerOpen)) return html;
  // Markers are sought in the document's text, where formatting tags inside one cannot split it.
  QTextDocument doc;
  doc.setHtml(html);
  QTextCursor at(&doc);
  for (;;) {
    const QTextCursor open = doc.find(kMarkerOpen, at);
    if (open.isNull()) break;
    QTextCursor probe(&doc);
    // Searching from the opening's start, not its end, lets "<#>" find "#>" within itself.
    probe.setPosition(open.selectionStart());
    const QTextCursor close = doc.find(kMarkerClose, probe);
    // An opening without a closing stays as written, and the search ends.
    if (close.isNull()) break;
    QTextCursor marker(&doc);
    marker.setPosition(open.selectionStart());
    // "<#>" alone: the closing "#" is the opening one's.
    const int end = close.selectionEnd();
    marker.setPosition(end, QTextCursor::KeepAnchor);
    const int length = end - open.selectionStart();
    QString replacement;
    if (length > 3) {
      // "<#name#>" has length 8, so mid(2, 4) gives "name".
      const QString name = marker.selectedText().mid(2, length - 4);
      replacement = value(name);
      if (replacement.isEmpty()) replacement = QString(length, QLatin1Char(' '));
    }
    marker.insertText(replacement);
    // The search goes on after the inserted text, so a value holding markers is not filled again.
    at = marker;
  }
  return doc.toHtml();
}

QString projectVariable(const store::Database& db, const QString& name) {
  if (const auto row = db.queryOne(QStringLiteral("SELECT nr FROM gcxx WHERE bl=? ORDER BY rowid LIMIT 1"), {name})) {
    const QString text = (*row)[0].toString();
    // An empty nr counts as no value and falls through to xtbl.
    if (!text.isEmpty()) return text;
  }
  if (db.hasTable(QStringLiteral("xtbl"))) {
    if (const auto row = db.queryOne(QStringLiteral("SELECT je FROM xtbl WHERE bl=? ORDER BY rowid LIMIT 1"), {name})) {
      if (!(*row)[0].isNull()) return numberText((*row)[0].toDouble());
    }
  }
  return {};
}

RichPageRow richPageRow(const store::Database& db, const QString& pageName) {
  RichPageRow page;
  if (const auto row = db.queryOne(QStringLiteral("SELECT path, nr FROM gcxxtree WHERE mc=? ORDER BY rowid LIMIT 1"), {pageName})) {
    page.found = true;
    page.path = (*row)[0].toString();
    page.nr = (*row)[1].toString();
  }
  return page;
}

bool storeRichPage(const store::Database& db, const QString& pageName, const QString& html) {
  // This is the row richPageRow reads. Storing an empty text makes richPageText turn to the
  // template file again.
  const auto row = db.queryOne(QStringLiteral("SELECT rowid FROM gcxxtree WHERE mc=? ORDER BY rowid LIMIT 1"), {pageName});
  if (!row) return false;
  db.execute(QStringLiteral("UPDATE gcxxtree SET nr=? WHERE rowid=?"), {html, (*row)[0]});
  return true;
}

}  // namespace ostrel::report
