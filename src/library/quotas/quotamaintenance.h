#pragma once
// Maintenance of a library's quotas (DEB, decjb, dePAG, hsxx): supplementary quotas "BC-" +
// number, deletion with everything keyed to the quota, edits of the quota list, the resources of a
// quota's consumption, the recomputation of its costs, merging quotas by an expression and
// importing another library's supplementary quotas. Every multi-statement change is one
// transaction; every value is bound.

#include "library/maintenance.h"
#include "library/materials/materialpick.h"
#include "library/quotas/quotatables.h"

#include <QString>

#include <optional>

namespace ostrel::library {

// Adds the next supplementary quota ("BC-001" after none) to a chapter; its nrid is its number, so
// its texts are found by either key. Answers the number.
QString addSupplementaryQuota(const QuotaLibrary& lib, const QString& chapterSyid);

// Why the quota (or a consumption line of it) may not be deleted in that mode; empty when it may.
// In user maintenance only quotas whose number begins with "B" may be changed so.
QString quotaDeletionRefusal(const QString& deh, MaintenanceMode mode);

// Deletes a quota with its consumption, its texts (dePAG) and its conversion information (hsxx):
// a later quota given the same number starts clean.
void deleteQuota(const QuotaLibrary& lib, const QString& deh);

// The DEB columns of the quota list that are stored as numbers.
bool isQuotaNumberColumn(const QString& column);
// Stores one column of a quota typed in the quota list. A number column takes a number (an empty
// text stores 0). A new quota number carries the quota's consumption, texts and nrid with it; an
// empty number or one another quota has is refused. Answers the refusal; empty when stored.
QString editQuota(const QuotaLibrary& lib, const QString& deh, const QString& column, const QString& text);

// Frmdek.bcjg: puts a resource into the quota's consumption. The resource enters the library's cjb
// first when that lacks its code. Mode 2 removes the line of `replaced` first. The line of the code
// is updated or added; it takes `quantity` when one is given (the consumption of the grid's current
// line), else a new line has none.
void setQuotaResource(const QuotaLibrary& lib, const QString& deh, int mode, const QString& replaced, const PickedMaterial& picked,
                      std::optional<double> quantity);

// Costs of a quota from its consumption lines (jsde): price × consumption added to labour
// (category 1), material (2 and 4: mixes count) or machinery (3); main material, equipment and other
// categories add nothing. Each running sum is rounded to two decimals after every addition.
struct QuotaCosts {
  double dergf = 0, declf = 0, dejxf = 0;
  double total() const { return dergf + declf + dejxf; }
};
QuotaCosts computeQuotaCosts(const std::vector<ConsumptionLine>& lines);
// Stores the three costs of the quota; its management fees stay.
void storeQuotaCosts(const QuotaLibrary& lib, const QString& deh, const QuotaCosts& costs);

// Merging (合成): the quota `target` made from the quotas of a merge expression (quotaexpression.h;
// "-" and "," end a number, every term counts). Costs: labour × j × a, material × j × b, machinery
// × j × c and each of the four management fees × j, summed over the terms; consumption: each code
// of the terms' quotas known to the library's cjb, sl × the term's factor for its category, summed.
// Everything is evaluated before anything is written; then, in one transaction, an existing target
// loses its old consumption and takes the new costs and chapter (its name and unit stay), a new one
// is added (nrid = its number). Answers false, writing nothing, when no term names a quota.
bool mergeQuotas(const QuotaLibrary& lib, const QString& expression, const QString& target, const QString& chapterSyid);

// Importing the supplementary quotas of another library into a chapter of this one.
struct QuotaImportResult {
  int offered = 0;  // quotas in the other library's supplementary chapter
  int added = 0;    // of them, numbers this library did not have
};
// Every quota of the other library's supplementary chapter (fourth column of its xtb's first row)
// whose number this library lacks is added to the chapter with its costs and fees (nrid = its
// number) and its consumption lines; a resource this library's cjb lacks is copied from the other's
// cjb by column name. One transaction.
QuotaImportResult importSupplementaryQuotas(const QuotaLibrary& lib, const QuotaLibrary& other, const QString& chapterSyid);
QString quotaImportMessage(const QuotaImportResult& result);

}  // namespace ostrel::library
