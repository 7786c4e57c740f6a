/*
 * Settles what a print or export covers and where its files go: the parts and pages asked for, the
 * file names, and the staged writing. StagedFiles carries the one shared state, a list of written
 * files with their targets. write() adds to it, and commit() or discard() empties it, so the
 * destructor only removes what was not put in place.
 */
#include "report/output/reportoutput.h"

#include "report/template/template.h"
#include "base/compute.h"
#include "base/programfolder.h"
#include "store/files.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ostrel::report {

// A dash anywhere makes the text a range, split at the first one; otherwise it is a list, whose
// order and duplicates are kept. Fractions are cut off.
PartChoice partsOfRange(const QString& text, int partCount) {
  PartChoice choice;
  if (text.isEmpty()) {
    choice.message = QStringLiteral("请指定输出页范围！");
    return choice;
  }
  const int dash = text.indexOf(QLatin1Char('-'));
  if (dash >= 0) {
    const QString a = text.left(dash);
    const QString b = text.mid(dash + 1);
    if (!isNumeric(a)) {
      choice.message = QStringLiteral("起始页输入有误！");
      return choice;
    }
    if (!isNumeric(b)) {
      choice.message = QStringLiteral("结束页输入有误！");
      return choice;
    }
    const int first = static_cast<int>(val(a));
    int last = static_cast<int>(val(b));
    if (first > last) {
      choice.message = QStringLiteral("结束页要大于起始页！");
      return choice;
    }
    // Limited after the order check: with 3 parts "2-9" gives 2 and 3, while "5-9" gives no parts
    // and no message, so callers must handle an empty list.
    if (last > partCount) last = partCount;
    for (int p = first; p <= last; ++p) choice.parts << p;
    return choice;
  }
  for (const QString& item : text.split(QLatin1Char(','))) {
    if (!item.isEmpty() && isNumeric(item)) choice.parts << static_cast<int>(val(item));
  }
  return choice;
}

// A template with grid columns is never held back, and one rich text with content is enough to let
// the form print. Boxes of other kinds do not count.
bool awaitsRichText(const Template& tpl) {
  if (!tpl.grid.columns.isEmpty()) return false;
  bool richText = false;
  for (const QList<Section>* sections : {&tpl.reportHeaders, &tpl.reportFooters}) {
    for (const Section& section : *sections) {
      for (const Box& box : section.boxes) {
        if (box.kind != BoxKind::RichText) continue;
        if (!box.richText.trimmed().isEmpty()) return false;
        richText = true;
      }
    }
  }
  return richText;
}

// For 5 pages, 0 and 0 give 1 to 5, 2 and 0 give 2 to 5, 4 and 9 give 4 to 5, and 7 and 9 give 7
// to 5, which is nothing.
PageSpan pageSpan(int pageCount, int fromPage, int toPage) {
  if (fromPage <= 0 && toPage <= 0) return {1, pageCount};
  return {std::max(1, fromPage), std::min(pageCount, toPage <= 0 ? pageCount : toPage)};
}

QString twoDigits(int n) { return n >= 1 && n <= 9 ? QStringLiteral("0%1").arg(n) : QString::number(n); }

QString fileSafe(const QString& name) {
  QString safe = name;
  static const QString bad = QStringLiteral("/\\:*?\"<>|");
  for (QChar& ch : safe) {
    if (bad.contains(ch) || ch.unicode() < 32) ch = QLatin1Char('_');
  }
  // These two would name a folder instead of a file.
  if (safe == QLatin1String(".") || safe == QLatin1String("..")) safe = QStringLiteral("_");
  return safe;
}

// Number 3 and part 2 of a report "A" as xlsx give "03A-02.xlsx".
QString batchFileName(const QString& folder, int number, const QString& name, int part, const QString& ext) {
  QString file = twoDigits(number) + fileSafe(name);
  if (part > 0) file += QLatin1Char('-') + twoDigits(part);
  return QDir(folder).filePath(file + QLatin1Char('.') + ext);
}

QString singleFileName(const QString& chosenPath, int part, const QString& ext) {
  const QFileInfo info(chosenPath);
  QString file = getfname(chosenPath);
  // Unlike in a batch, the part is not padded to two digits.
  if (part > 0) file += QLatin1Char('-') + QString::number(part);
  return info.dir().filePath(file + QLatin1Char('.') + ext);
}

QString mergedWorkbookName(const QString& projectFile) {
  return ProgramFolder::path(QStringLiteral("导出格式/") + fileSafe(getfname(projectFile)) + QStringLiteral("-报表.xlsx"));
}

StagedFiles::~StagedFiles() { discard(); }

bool StagedFiles::write(const QString& target, const std::function<bool(const QString&, QString*)>& writeTo, QString* error) {
  const QString temp = store::temporaryPathFor(target);
  QString reason;
  if (!writeTo(temp, &reason)) {
    QFile::remove(temp);
    // The writer knows only the temporary path, so it is swapped for the name the user chose.
    if (error) *error = reason.replace(temp, target);
    return false;
  }
  files_.append({temp, target});
  return true;
}

// The files are replaced one by one: a failure removes that written file and is reported, and the
// rest still go ahead.
QStringList StagedFiles::commit() {
  QStringList failures;
  for (const auto& [temp, target] : std::as_const(files_)) {
    try {
      store::replaceFile(temp, target);
    } catch (const store::StoreError& e) {
      QFile::remove(temp);
      failures << QStringLiteral("不能写入文件：") + target + QStringLiteral(" (") + store::userMessage(e) + QLatin1Char(')');
    }
  }
  files_.clear();
  return failures;
}

void StagedFiles::discard() {
  for (const auto& file : std::as_const(files_)) QFile::remove(file.first);
  files_.clear();
}

}  // namespace ostrel::report
