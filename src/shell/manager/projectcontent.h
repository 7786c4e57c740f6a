#pragma once
// The content of a new unit project (Frmxd.newfile): its node in the project tree, its fee programs
// and measure fees from the template's fee sheets, its fee summary and other-fee tables from the
// template file, the top rows of its estimate from the standard
// item table, its fee classes, rate parameters and rates, and its project-information rows. Every
// row comes from data: the standards database, the settings database and the fee sheets under
// 费用文件 named after the template.

#include "store/database.h"

#include <QHash>
#include <QString>

#include <functional>

namespace ostrel::manager {

// What the wizard asks for.
struct UnitRequest {
  int jjlb = 2;            // pricing mode 0..5
  QString category;        // project category (工程类别)
  qint64 parent = 0;       // 0: a new construction project; else the construction project's xmb.id
  QString projectName;     // construction-project name
  QString unitName;        // unit-project name
  QString library;         // quota-library name
  QString templateName;    // text of the template box: the base name of the fee sheets, or a template path
  QString itemTable;       // standard item table (项目表类别.note)
  QString sgdw;            // default contractor
  QString bzr;             // default compiler
};

// Fills the rates (fl) of a unit from its rate parameters (flset).
using RateDerivation = std::function<void(const store::Database& db, int unit)>;

// The rates of a unit derived from its rate parameters under the standards of the program's
// standards database (AppState's xtdb), every parameter in turn.
RateDerivation standardRates();

// Where the content comes from.
struct ContentSources {
  store::Database xtdb;       // standards database st.stk
  store::Database setdb;      // settings database glzj.sys (may be closed: region class 99)
  QString feeFolder;          // folder of the fee sheets (费用文件 of the program folder)
  RateDerivation deriveRates; // rates of a unit that gets them neither from its project nor from a fee-rate file
};

// Creates the content of a new unit project in db, in one transaction: on any failure nothing is
// written and store::StoreError is raised. Answers the new unit's id.
//
// Rates: a further unit (parent given) takes the rates of the project's first unit project, column
// by column, where classes and parameters match; a new construction project takes the rows of the
// template's fee-rate file (<template>.qzfl, its rows of unit 2). When neither gives rates, they
// are derived from the parameters (deriveRates). The project's settings row 取费参数 ("bl=value|"
// items, carried over from the template) declares fee-parameter values that replace those of the
// standards in the unit's information rows; profit (lr), tax (sj) and equipment (jszb) values also
// set that rate column of every fee class of the unit.
qint64 newfile(const store::Database& db, const UnitRequest& request, const ContentSources& sources);

// Fee-parameter values a project declares in its settings row 取费参数, by variable name.
QHash<QString, QString> declaredFeeParameters(const store::Database& db);

// blz of a rate parameter: the option code before ")", "999" for any other value, empty for none.
QString parameterCode(const QString& pvalue);

}  // namespace ostrel::manager
