#pragma once
// The Excel estimate export (dcexcel): the chosen templates of the folder 导出格式/清单计价, each
// filled with the records of the document's unit project in use, as the sheets of one workbook in
// the order given. The workbook is written beside the target and put in its place only when every
// sheet is ready, so a failure leaves an earlier export as it was; the templates are only read.

#include "document/docslot.h"

#include <QList>
#include <QString>

#include <functional>

namespace ostrel::exchange {

struct ExcelTemplate {
  QString name;  // the file name without ".xlsx"
  QString path;
};

// The workbook the export proposes: 导出格式 of the program folder + the project file's base name +
// ".xlsx".
QString estimateWorkbookName(const QString& projectFile);

// The templates of the folder (*.xlsx), sorted by name.
QList<ExcelTemplate> excelTemplates(const QString& folder);

// Called before each template is filled (index from 0) and once more with index == count at the end.
using ExportProgress = std::function<void(int index, int count, const QString& name)>;

// The reason an export gives when keepRunning stopped it.
inline const QString kExportCancelled = QStringLiteral("导出已取消，没有写入文件。");

// Writes the workbook; false with the reason in error (nothing written then). keepRunning, when
// given, is asked now and then with the milliseconds the export has run, the templates' queries
// included; once it answers false the export stops before the workbook is written, with
// kExportCancelled as the reason.
bool exportEstimate(DocSlot& doc, const ProgramValues& app, const QList<ExcelTemplate>& chosen, const QString& target,
                    const ExportProgress& progress = {}, QString* error = nullptr,
                    const std::function<bool(qint64 elapsedMs)>& keepRunning = {});

}  // namespace ostrel::exchange
