#pragma once
// Typing codes into an estimate sheet: Enter in the code cell of a row fills the row from the
// library by the code typed, a quota number, a material code, a standard-item code or a combined
// quota expression; while a quota number is typed the library pane lists the quotas that begin
// with it; Enter after the quantity goes on to the next sub-item.
//
// What a typed code means:
// - A code holding "+" or "*" is a combined quota expression: the row becomes its main quota (the
//   text before the first "+", or before the first "*" when there is no "+"), its content the
//   combination of the expression, and its code the whole expression.
// - Otherwise the code is a quota number. A numeric code that is no quota number of the document's
//   quota table is a material code; one that is a quota number is put after the chapter part (the
//   text up to and including the first "-") of the nearest dashed 子目 code above the row, when
//   there is one.
// - A row whose kind holds "子目" is filled from the quota or the material; any other row reads the
//   code as a standard-item code.

#include "content/rowfill.h"
#include "library/filter.h"
#include "document/docslot.h"

#include <QString>

#include <optional>

namespace ostrel::sheet {

class SheetGrid;

bool isCombinedCode(const QString& code);
QString mainQuotaOf(const QString& code);

// The question before a typed code replaces a row's content: asked when the row had a code before
// the edit and has a name. "当前[" + old code + kind + "]已存在,是否替换".
bool asksToReplace(const QString& oldCode, const QString& name);
QString replaceQuestion(const QString& oldCode, const QString& kind);
// The refusal of a code typed into a sub-item that the library does not have.
QString unknownCodeMessage(const QString& code);

// How a single code typed into grid row `row` is applied: the fill kind of content::setxm (a
// standard item, a quota or a library material) and the code it is applied with.
struct TypedCode {
  content::FillKind kind = content::FillKind::Quota;
  QString code;
};
TypedCode resolveCode(const DocSlot& doc, const SheetGrid& sheet, int row, const QString& code);

// Fills grid row `row` from a typed code (the meanings above); replace: the row's content is
// replaced (the user answered the replace question). A combined expression is stored as the row's
// code through savecell. The row is marked to be costed with the rows above it
// (calc/staleness.h). Answers whether the library knew the code; a code it does not know leaves
// the row as it was.
bool applyTypedCode(DocSlot& doc, SheetGrid& sheet, int row, const QString& code, bool replace,
                    const content::FillHooks& hooks = {});

// The quotas listed while a number is typed: those whose number begins with the text typed so far
// (blanks at its ends ignored), once it holds a "-"; none before.
std::optional<library::Filter> typedAheadFilter(const QString& typed);

// Enter after the quantity of grid row `row`: where the cursor goes and whether a new sub-item row
// follows. marked: the row was filled from a typed code in add mode (the typed-row marker), with
// "增加子目" chosen.
struct AfterQuantity {
  int row = -1;         // the row to make current before anything is inserted
  bool insert = false;  // insert a new 子目 row there (sheet::insrow kind 5)
};
AfterQuantity afterQuantity(const SheetGrid& sheet, int row, bool marked);

// A material code typed into the code cell of a content grid: the library resource of that code
// (document's material table), or none.
struct TypedMaterial {
  QString mc, xhgg, dw;
  double dedj = 0, scdj = 0;
  int cjlb = 0;  // category: 1 labour, 2 material, 3 machinery, 4 mix, 5 main material, 6 equipment
};
std::optional<TypedMaterial> typedMaterial(const DocSlot& doc, const QString& code);

// The sub-item row that Enter after a quantity opened (its id), once the cursor has left it: when
// it is still empty (no code, no name, no quantity, no resource lines) it goes again, its record in
// one transaction and its grid row, and the row above it, left without rows below it, is marked
// to be rebuilt, the rows above summed again. Answers whether the row went.
bool dropOpenedRow(DocSlot& doc, SheetGrid& sheet, qint64 id);

}  // namespace ostrel::sheet
