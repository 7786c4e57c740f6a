#pragma once
// Printing and export of reports, the parts the windows share: the choice of parts in the print
// dialog and the names of exported files.

#include <QList>
#include <QString>

namespace ostrel::report {

// The parts a print range asks for: "a-b" (b limited to the part count) or a list "a,b,c" (items
// that are no number are skipped, numbers are not limited). message is the system's text when the
// range cannot be used (then parts is empty).
struct PartChoice {
  QList<int> parts;
  QString message;
};
PartChoice partsOfRange(const QString& text, int partCount);

// Two digits: "0" before 1 to 9, 10 and above as they are.
QString twoDigits(int n);

// File of a report in a numbered batch: folder + NN + name (+ "-" + PP for a part) + "." + ext.
// part 0: the report is not divided into parts.
QString batchFileName(const QString& folder, int number, const QString& name, int part, const QString& ext);

// File of a report exported alone: the chosen path reduced to its folder and base name (text
// before the first dot), + "-" + p for a part, + "." + ext.
QString singleFileName(const QString& chosenPath, int part, const QString& ext);

// The merged workbook of an Excel batch: 导出格式 of the program folder + the project file's base
// name + ".xlsx".
QString mergedWorkbookName(const QString& projectFile);

// A report or part name made safe as a file name (separators and characters files cannot carry).
QString fileSafe(const QString& name);

}  // namespace ostrel::report
