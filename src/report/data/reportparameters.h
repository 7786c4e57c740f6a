#pragma once
// The report parameters a project gives every report (Fortb.setbbcs): project information, amounts
// and their Chinese capital words, project variables, the figures of the current bill item (named
// here, filled per part), one amount and one rate parameter per fee line of the unit project, the
// basis of the estimate and the page counter "编页".

#include "report/template/template.h"
#include "store/database.h"

#include <QString>
#include <QStringList>

namespace ostrel::report {

// What the report data needs of the fee lines for the parts that follow.
struct FeeLineParameters {
  QString bbfyl;        // ",f1,f2,...": the fee-result columns of tjb, one per fee line
  QStringList bbfymc;   // the parameter name of each fee line, in line order
};

// Drops every parameter of the template and builds the set again from the project file for the
// unit project dqsy, in this order: information fields (gcxx group 0103, by their names), the
// second information group 0104 with a "g" prefix ("gsl1" first; "yddj" becomes "ggldj"), the
// numeric amounts of group 0107, the numeric 0104 values as rates (name + "费率"), "xzzj" and
// "xzzjdx" (the total and its capital words) unless the information defines "xzzj", "zjfdx", "编页",
// the variables of groups 02, 03 and 05 rounded to cents, the bill-item figures with their types
// and formats, "编制依据" (basis, the document's basis-of-estimate text) and the fee lines. A
// source that cannot be read leaves its parameters out.
FeeLineParameters setbbcs(Template& tpl, const store::Database& db, int dqsy, const QString& basis);

// The names of the bill-item parameters, in the order they are added.
const QStringList& billItemParameterNames();

}  // namespace ostrel::report
