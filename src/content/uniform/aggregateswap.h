#pragma once
// 统一配合比换算: every mix of the whole project file swapped from one aggregate variant (碎石,
// 卵石, 细砂) to another, by the families of the library's table jlb.

#include "content/contentsnapshot.h"
#include "document/docslot.h"

#include <QString>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace ostrel::content {

// The jlb column of an aggregate: "碎石" cjid, "卵石" cjid1, any other text cjid2.
QString aggregateColumn(const QString& aggregate);

// The refusal of a choice: an empty "from", an empty "to", the same aggregate twice.
std::optional<QString> aggregateRefusal(const QString& from, const QString& to);

// A family of jlb whose "from" variant the project uses.
struct AggregateFamily {
  QString fromCode, fromName;  // the variant the project uses, its name and model (规格)
  QString toCode, toName;      // the variant it becomes (toName empty when the library lacks it)
  int lines = 0;               // content lines of the project file with the "from" code
  bool complete() const { return !toName.isEmpty(); }  // the library's material table holds "to"
};

// The families a swap from one aggregate to another finds, in the order of jlb; an incomplete family
// is left as it is by the swap.
std::vector<AggregateFamily> aggregateFamilies(const DocSlot& doc, const QString& from, const QString& to);

// The code of the row's first mix line that is another variant of code's jlb family; empty when the
// row has none. A rebuilt row finds by it the line a uniform swap had changed.
QString familyVariantOf(const DocSlot& doc, qint64 rowId, const QString& code);

// The settings row that keeps the last "to" aggregate.
inline const QString kAggregateSetting = QStringLiteral("更换集料");

struct AggregateSwap {
  int lines = 0;                         // content lines swapped
  std::set<std::pair<int, int>> sheets;  // (unit, sheet) of the rows they belong to
  ContentSnapshot before;                // the content of those rows as it was
  QString oldSetting;                    // the 更换集料 row before (hadSetting: it existed)
  bool hadSetting = false;
  std::vector<std::pair<qint64, QString>> marked;  // rows whose quota number took 换, with the number before
};

// Swaps the mixes. For each jlb family whose "from" variant some content line uses and whose "to"
// variant the document's material table holds: the row's mixes are taken off their components,
// the line takes the new variant's code, name, model (规格), unit, prices and category (keeping
// consumption, coefficient and note), the new variant's breakdown comes into the project and the
// row's mixes are expanded again; the row's uniform-swap record (hsb kind 1, "code\name\unit\quota
// price", the form the conversion dialog reads) is rewritten, and its quota number takes the mark
// 换 when it has none (unless option 24 says 换算子目时不加换字). The "to" aggregate is stored in the
// settings when a line changed. Then every touched sheet of every unit is computed whole. One
// command (calc/operation.h): on failure nothing is changed and store::StoreError is raised.
AggregateSwap swapAggregates(DocSlot& doc, const QString& from, const QString& to);

// Undoes a swap: the rows' content, their quota numbers and the setting put back, the same sheets
// computed, as one command.
void undoAggregateSwap(DocSlot& doc, const AggregateSwap& swap);

}  // namespace ostrel::content
