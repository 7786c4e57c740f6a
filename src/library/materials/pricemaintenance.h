#pragma once
// Maintenance of a library's price library (cjb, cjphb): supplementary materials "BCL" + number,
// deletion with its usage checks, the components of a composite, and importing the supplementary
// materials of another library. Multi-statement changes run in one transaction.

#include "library/maintenance.h"
#include "library/materials/materialtables.h"

#include <QString>

#include <optional>

namespace ostrel::library {

// Why a material may not be deleted in that mode; empty when it may. Only user maintenance checks:
// a material a quota consumes (decjb) gives "警告！本材料已被定额使用,不能删除"; a composite (it has
// components) or a component of another composite gives "警告！本材料已被使用,不能删除".
QString deletionRefusal(const QuotaLibrary& lib, const QString& code, MaintenanceMode mode);

// Deletes a material with its own composition lines (a composite leaves no orphan components).
void deleteMaterial(const QuotaLibrary& lib, const QString& code);

// A material's code changed in place: an empty code or one another material has is refused with
// the message returned; otherwise the material, the quota lines that consume it and the
// composition lines that hold it (as composite or component) take the new code, in one
// transaction. Empty when stored.
QString editMaterialCode(const QuotaLibrary& lib, const QString& code, const QString& text);

// Adds a supplementary material (next "BCL" code, category 2) to a chapter; answers its code.
QString addSupplementaryMaterial(const QuotaLibrary& lib, const QString& chapterSybid);

// Frmjgk.bcjg: puts component code into the composite: mode 2 first removes the component
// `replaced` (the line that was current); the composite's line of code is updated or added, with
// the quantity when one is given (a replacement keeps the replaced line's quantity, an insertion
// copies that of the line that was current), else 0 for a new line.
void setComponent(const QuotaLibrary& lib, const QString& composite, int mode, const QString& replaced, const QString& code,
                  std::optional<double> quantity);

// Importing the supplementary materials of another library into a chapter of this one.
struct ImportResult {
  int offered = 0;  // materials in the other library's supplementary chapter
  int added = 0;    // of them, codes this library did not have
};
// Copies by column name every material of the other library's supplementary chapter (the fifth
// column of its xtb's first row) whose code this library lacks, into the chapter; codes already
// present are left as they are, composition lines are not copied. One transaction.
ImportResult importSupplementaryMaterials(const QuotaLibrary& lib, const QuotaLibrary& other, const QString& chapterSybid);
// The message that reports an import.
QString importMessage(const ImportResult& result);

}  // namespace ostrel::library
