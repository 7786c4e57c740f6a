/*
 * Fills chosen spreadsheet templates with one unit's data and writes them as the sheets of one
 * workbook. exportEstimate marks the unit's resources, then reads each template, loads the records
 * its active sheet asks for and fills the sheet in memory; the target is written after the last
 * one. The loop and the record queries share one cancel flag.
 */
#include "exchange/excel/estimateexport.h"

#include "calc/summary/rcj.h"
#include "exchange/excel/templatedata.h"
#include "exchange/excel/templatefill.h"
#include "exchange/excel/templatemacros.h"
#include "exchange/import/xlsxreader.h"
#include "base/compute.h"
#include "base/programfolder.h"
#include "report/output/reportoutput.h"
#include "store/fileerrors.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>

namespace ostrel::exchange {

QString estimateWorkbookName(const QString& projectFile) {
  return ProgramFolder::path(QStringLiteral("导出格式/") + report::fileSafe(getfname(projectFile)) + QStringLiteral(".xlsx"));
}

QList<ExcelTemplate> excelTemplates(const QString& folder) {
  QList<ExcelTemplate> list;
  const QDir dir(folder);
  for (const QString& file : dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files)) {
    if (file.startsWith(QStringLiteral("~$"))) continue;  // the lock file of a workbook open in a spreadsheet program
    // Drops the five characters of ".xlsx"; the name is also what error messages and the filled
    // sheet use.
    list.append({file.left(file.size() - 5), dir.filePath(file)});
  }
  // Sorts by Chinese collation rules instead of by code point.
  QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  std::sort(list.begin(), list.end(), [&collator](const ExcelTemplate& a, const ExcelTemplate& b) { return collator.compare(a.name, b.name) < 0; });
  return list;
}

bool exportEstimate(DocSlot& doc, const ProgramValues& app, const QList<ExcelTemplate>& chosen, const QString& target,
                    const ExportProgress& progress, QString* error, const std::function<bool(qint64)>& keepRunning) {
  // Returns false itself, so a caller can return its result directly; the reason is dropped when
  // error is null.
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (chosen.isEmpty()) return fail(QStringLiteral("请选择要导出的格式！"));
  QElapsedTimer clock;
  clock.start();
  // Once cancelled, every later ask answers false too.
  bool cancelled = false;
  // The argument is ignored: keepRunning gets the time since the export began, even when a query
  // asks with a time of its own.
  const auto running = [&](qint64) {
    if (!cancelled && keepRunning && !keepRunning(clock.elapsed())) cancelled = true;
    return !cancelled;
  };
  // The resources the unit uses are marked as the report tab marks them, whichever was shown first.
  try {
    calc::markUnitResources(doc.gcdb, doc.dqsy);
  } catch (const store::StoreError& e) {
    return fail(store::userMessage(e));
  }
  MacroValues values(doc.gcdb, doc.dqsy);
  // The lambda refers to values, which must therefore outlive the loop; one object serves all
  // templates.
  const MacroLookup macros = [&values](const QString& key) { return values.value(key); };
  QList<report::ReportSheet> sheets;
  for (int i = 0; i < chosen.size(); ++i) {
    const ExcelTemplate& t = chosen[i];
    if (progress) progress(i, static_cast<int>(chosen.size()), t.name);
    if (!running(0)) return fail(kExportCancelled);
    QString why;
    const std::optional<XlsxBook> book = readXlsx(t.path, &why);
    if (!book || book->sheets.isEmpty()) return fail(QStringLiteral("导出格式[%1]不能读取：%2").arg(t.name, why));
    const XlsxSheet& sheet = book->sheets[book->activeSheet];
    report::WorkTable records;
    // A sheet that names no record source skips loading and is filled with an empty table.
    if (const QString source = recordSource(sheet); !source.isEmpty() && !loadbbsj(doc, app, t.name, source, records, &why, running)) {
      // A cancelled query also comes back as false, so the flag is tested first; otherwise a
      // cancel would be reported as a query error.
      if (cancelled) return fail(kExportCancelled);
      return fail(QStringLiteral("导出格式[%1]的查询不能执行：%2").arg(t.name, why));
    }
    if (!running(0)) return fail(kExportCancelled);
    sheets.append(fillTemplate(sheet, t.name, records, macros));
  }
  if (progress) progress(static_cast<int>(chosen.size()), static_cast<int>(chosen.size()), QString());
  // The last point at which a cancel still leaves the target untouched.
  if (!running(0)) return fail(kExportCancelled);
  QString why;
  if (!report::writeWorkbook(sheets, target, &why)) return fail(why);
  return true;
}

}  // namespace ostrel::exchange
