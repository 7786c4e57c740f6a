/*
 * Clears a report template's parameters and refills them for one unit project from the tables
 * gcxx, xtbl and zjb. The template is the only state the steps share: later steps look up by name
 * what earlier ones added, so the totals in capital words must follow the gcxx groups. Each table
 * is read in a guarded step of its own, so a failed read does not stop the rest. The fee lines
 * come last, and their names and column list are handed back to the caller.
 */
#include "report/data/reportparameters.h"

#include "base/compute.h"
#include "store/numbers/values.h"

namespace ostrel::report {

namespace {

using store::Database;

// Runs one step; a step whose source cannot be read leaves its parameters out.
template <typename Step>
void attempt(Step&& step) {
  // Only store errors are swallowed; any other exception still leaves setbbcs. Parameters a step
  // added before its error stay in the template.
  try {
    step();
  } catch (const store::StoreError&) {
  }
}

void setText(Template& tpl, const QString& name, const QString& text) {
  if (name.isEmpty()) return;
  tpl.addParameter(name).setText(text);
}

bool sameName(const QString& a, const char* b) { return a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0; }

const QString kRate = QStringLiteral("费率");

}  // namespace

// Built on the first call and kept, so the returned reference stays valid. setbbcs looks up
// several of these names without a null check, so removing or renaming one here means changing it
// there too.
const QStringList& billItemParameterNames() {
  static const QStringList names = {
      QStringLiteral("清单编码"),   QStringLiteral("清单名称"),   QStringLiteral("清单单位"),     QStringLiteral("清单工程量"),
      QStringLiteral("清单单价"),   QStringLiteral("清单工料机"), QStringLiteral("清单合价"),     QStringLiteral("清单人工费"),
      QStringLiteral("清单材料费"), QStringLiteral("清单机械费"), QStringLiteral("清单主材费"),   QStringLiteral("清单设备费"),
      QStringLiteral("清单管理费"), QStringLiteral("清单利润"),   QStringLiteral("清单备注"),     QStringLiteral("页数"),
      QStringLiteral("总页数"),     QStringLiteral("综合费"),     QStringLiteral("不可预见费"),   QStringLiteral("清单工作内容"),
      QStringLiteral("清单项目特征"), QStringLiteral("清单定额号"), QStringLiteral("建筑面积"),   QStringLiteral("编制依据")};
  return names;
}

FeeLineParameters setbbcs(Template& tpl, const Database& db, int dqsy, const QString& basis) {
  tpl.clearParameters();

  const QString infoSql = QStringLiteral("SELECT bl, nr FROM gcxx WHERE syid=? AND bl IS NOT NULL AND sy=? ORDER BY rowid");
  attempt([&] {
    for (const store::Row& r : db.query(infoSql, {QStringLiteral("0103"), dqsy})) {
      setText(tpl, r[0].toString(), r[1].toString());
    }
  });

  // Added ahead of the query so that it exists even when the group has no such row or cannot be
  // read.
  tpl.addParameter(QStringLiteral("gsl1"));
  attempt([&] {
    for (const store::Row& r : db.query(infoSql, {QStringLiteral("0104"), dqsy})) {
      const QString bl = r[0].toString();
      // Tested here because the "g" prefix would hide an empty name from the check in setText.
      if (bl.isEmpty()) continue;
      // gyddj is shown as ggldj; a second gsl1 is not made, its value goes to the first.
      setText(tpl, sameName(bl, "yddj") ? QStringLiteral("ggldj") : QStringLiteral("g") + bl, r[1].toString());
    }
  });

  const QString numericSql = QStringLiteral("SELECT bl, nr FROM gcxx WHERE syid=? AND sy=? ORDER BY rowid");
  attempt([&] {
    for (const store::Row& r : db.query(numericSql, {QStringLiteral("0107"), dqsy})) {
      const QString bl = r[0].toString();
      // A value that is not numeric adds no parameter at all, rather than a zero.
      if (bl.isEmpty() || !isNumeric(r[1])) continue;
      tpl.addParameter(bl).setNumber(val(r[1]));
    }
  });
  attempt([&] {
    // Second reading of group 0104: a row "x" with value 5 gave the text parameter "gx" above and
    // gives the number "x费率" here. The yddj renaming does not apply to rates.
    for (const store::Row& r : db.query(numericSql, {QStringLiteral("0104"), dqsy})) {
      const QString bl = r[0].toString();
      if (bl.isEmpty() || !isNumeric(r[1])) continue;
      tpl.addParameter(bl + kRate).setNumber(val(r[1]));
    }
  });

  // The total for the report and its capital words, unless the information gives its own.
  if (!tpl.parameter(QStringLiteral("xzzj"))) {
    tpl.addParameter(QStringLiteral("xzzj"));
    tpl.addParameter(QStringLiteral("xzzjdx"));
    // Only the gcxx groups can have supplied zzj at this point, as the xtbl variables are added
    // further down. Without it both parameters exist but are given no value.
    if (const Parameter* zzj = tpl.parameter(QStringLiteral("zzj"))) {
      const double amount = zzj->asFloat();
      tpl.parameter(QStringLiteral("xzzj"))->setNumber(amount);
      // The words name the amount the report shows, to the cent (words of the unrounded total
      // would read 柒角叁分 under a total printed as …0.74).
      tpl.parameter(QStringLiteral("xzzjdx"))->setText(dxje(roundHalfAway(amount, 2)));
    }
  }
  tpl.addParameter(QStringLiteral("zjfdx"));
  if (const Parameter* zjf = tpl.parameter(QStringLiteral("zjf"))) {
    tpl.parameter(QStringLiteral("zjfdx"))->setText(dxje(roundHalfAway(zjf->asFloat(), 2)));
  }
  tpl.addParameter(QStringLiteral("编页"));

  // One guarded query per group, so a failure in one still leaves the variables of the others.
  for (const char* group : {"02*", "03*", "05*"}) {
    attempt([&] {
      for (const store::Row& r : db.query(QStringLiteral("SELECT bl, je FROM xtbl WHERE syid LIKE ? ESCAPE '\\' ORDER BY rowid"),
                                          {store::likeFromJet(QString::fromLatin1(group))})) {
        const QString bl = r[0].toString();
        if (bl.isEmpty()) continue;
        tpl.addParameter(bl).setNumber(roundHalfAway(val(r[1]), 2));
      }
    });
  }

  for (const QString& name : billItemParameterNames()) tpl.addParameter(name);
  // Must follow the loop that adds the names, since the look-ups here and below are dereferenced
  // unchecked.
  for (const char* name : {"清单工程量", "清单单价", "清单工料机", "清单合价", "清单管理费", "清单利润"}) {
    tpl.parameter(QString::fromUtf8(name))->type = ParameterType::Float;
  }
  tpl.parameter(QStringLiteral("清单工程量"))->format = QStringLiteral("0.000;;#");
  for (const char* name : {"清单单价", "清单工料机", "清单合价", "清单人工费", "清单材料费", "清单机械费", "清单主材费",
                           "清单设备费", "清单管理费", "清单利润"}) {
    tpl.parameter(QString::fromUtf8(name))->format = QStringLiteral("0.00;;#");
  }
  tpl.parameter(QStringLiteral("编制依据"))->setText(basis);

  FeeLineParameters fees;
  attempt([&] {
    const auto lines = db.query(QStringLiteral("SELECT \"row\", mc, fl, fl1 FROM zjb WHERE fy=? ORDER BY \"row\""),
                                {QString::number(dqsy)});
    int k = 0;
    for (const store::Row& r : lines) {
      ++k;
      QString name = r[1].toString();
      // The number in the substitute name counts from 0 while the columns count from 1: an unnamed
      // second line becomes "未命名1", with the rate "未命名1费率" and the column f2.
      if (name.isEmpty()) name = QStringLiteral("未命名") + QString::number(k - 1);
      tpl.addParameter(name);
      // The rate chosen for the project class when the line has one, else its fixed rate.
      const double classRate = val(r[3]);
      Parameter& rate = tpl.addParameter(name + kRate, ParameterType::Float);
      // A class rate of zero counts as none: fl1 = 0 with fl = 3.5 gives 3.5.
      rate.setNumber(classRate != 0 ? classRate : val(r[2]));
      fees.bbfymc.append(name);
      // The column number is the line's position in the result, not its "row" value, so lines with
      // rows 3 and 7 take f1 and f2. Name and column are appended together, which keeps entry i of
      // bbfymc matched to column f(i+1).
      fees.bbfyl += QStringLiteral(",f") + QString::number(k);
    }
  });
  return fees;
}

}  // namespace ostrel::report
