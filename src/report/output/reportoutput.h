#pragma once
// Printing and export of reports, the parts the windows share: the choice of parts in the print
// dialog and the names of exported files.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace ostrel::report {

struct Template;

// A form that is only a rich-text page (封面, 总说明) while nothing fills its text: printed or
// exported it would be a blank page, so batches leave it out.
bool awaitsRichText(const Template& tpl);

// The note the report list and the batch's message give for such a form.
inline const QString kAwaitsRichTextNote = QStringLiteral("富文本页尚未提供，不随批量打印或导出");

// The parts a print range asks for: "a-b" (b limited to the part count) or a list "a,b,c" (items
// that are no number are skipped, numbers are not limited). message is the system's text when the
// range cannot be used (then parts is empty).
struct PartChoice {
  QList<int> parts;
  QString message;
};
PartChoice partsOfRange(const QString& text, int partCount);

// The pages printed of a report of pageCount pages (1-based, inclusive) when the print dialog
// asked for pages fromPage to toPage: both 0 means every page; the range is kept within the report.
// first > last when nothing remains to print.
struct PageSpan {
  int first = 1;
  int last = 0;
};
PageSpan pageSpan(int pageCount, int fromPage, int toPage);

// Two digits: "0" before 1 to 9, 10 and above as they are.
QString twoDigits(int n);

// File of a report in a numbered batch: folder + NN + name (+ "-" + PP for a part) + "." + ext.
// part 0: the report is not divided into parts.
QString batchFileName(const QString& folder, int number, const QString& name, int part, const QString& ext);

// File of a report exported alone: the chosen path reduced to its folder and base name (text
// before the first dot), + "-" + p for a part, + "." + ext.
QString singleFileName(const QString& chosenPath, int part, const QString& ext);

// The merged workbook of an Excel batch: 导出格式 of the program folder + the project file's base
// name + "-报表.xlsx", apart from the estimate workbook the Excel estimate export proposes there.
QString mergedWorkbookName(const QString& projectFile);

// A report or part name made safe as a file name (separators and characters files cannot carry).
QString fileSafe(const QString& name);

// What printing or an export stopped by 取消 tells the user.
inline const QString kExportStopped = QStringLiteral("导出已取消，没有写入文件。");
inline const QString kPrintStopped = QStringLiteral("打印已取消。");

// The files of one export, each written beside its target and put in place together at the end:
// an export stopped half way leaves no file of it, and the files it would have replaced stay as
// they were. What is not put in place is removed when the object goes.
class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  ~StagedFiles();

  // Writes target's content through writeTo (given the path to write) beside target; false, with
  // nothing left, when writeTo fails (its error names target, not the path written).
  bool write(const QString& target, const std::function<bool(const QString& path, QString* error)>& writeTo, QString* error);
  // Every file written renamed over its target; the reasons of those that could not be.
  QStringList commit();
  // Every file written removed.
  void discard();

 private:
  QList<std::pair<QString, QString>> files_;  // written path, target
};

}  // namespace ostrel::report
