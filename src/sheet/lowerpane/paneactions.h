#pragma once
// Actions of the lower pane on the current estimate row: bringing a sub-item back to its library
// quota (还原定额, also the rows the review marked), deleting a content line, and adopting a bill
// item's proposed work content.

#include "content/contentsnapshot.h"
#include "content/rowfill.h"
#include "document/docslot.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/review/review.h"

#include <QString>

#include <vector>

namespace ostrel::sheet {

class SheetGrid;

QString restoreQuotaQuestion();
QString missingQuotaMessage();

// Rebuilds row id of sheet bg from the library quota stored with it (its library number debh), in
// replace mode: its conversions and content changes are dropped; its quantity and quantity formula
// stay. Answers false, changing nothing, when the row has no record or no library number
// (missingQuotaMessage()). One transaction.
bool restoreQuota(DocSlot& doc, int bg, qint64 id, const content::FillHooks& hooks = {});

// The undo of a restore: the rows of the snapshot (read before with readRows) put back as they
// were on sheet bg, their records and detail lines replaced, in one transaction; each is marked to
// be costed.
void putRowsBack(DocSlot& doc, int bg, const RowSnapshot& before);
// The undo of a command that added rows for a row of sheet bg (相关定额, 相关主材, 主材设备分离):
// the rows added deleted with their lines, the row put back (its snapshot, or its content), the
// sheet marked to be computed whole.
void dropAddedRows(DocSlot& doc, int bg, const std::vector<qint64>& added, const RowSnapshot& before);
void dropAddedRows(DocSlot& doc, int bg, const std::vector<qint64>& added, const content::ContentSnapshot& before);

// Rebuilds every marked review row from its quota as restoreQuota does, from the last to the
// first; answers the ids of the rows restored (those still in the project).
std::vector<qint64> restoreReviewed(DocSlot& doc, const std::vector<ReviewRow>& rows, const content::FillHooks& hooks = {});

// The question before a content line of the given code is deleted.
QString deleteContentLineQuestion(const QString& code);

// Deletes content line stid of row id of a sheet (1 or 10): a mix's components are taken out of
// the row first and the remaining mixes expanded again afterwards; a row left without lines gets
// unit price and total 0. The row is marked to be costed.
void deleteContentLine(DocSlot& doc, int sheet, qint64 id, qint64 stid);

// Stores text as the work content of the bill item in grid row `row` of the sheet.
void adoptWorkContent(DocSlot& doc, SheetGrid& sheet, int row, const QString& text);

}  // namespace ostrel::sheet
