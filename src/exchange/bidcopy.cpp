/*
 * Turns a project database into a stripped copy for bidders. writeBidCopy exports the project to a
 * temporary file, strips that file and writes the target from it, so the stripping runs on the
 * copy. The stripping is a list of SQL statements: first the steps whose condition matches the
 * options, then the zeroing of the cost columns, and last a filter that drops statements for
 * tables the file lacks. stripForBid runs the list and the password change in one transaction.
 */
#include "exchange/bidcopy.h"

#include "base/compute.h"
#include "base/keys.h"
#include "document/files/saving.h"
#include "document/password.h"
#include "store/files.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace ostrel::exchange {

namespace {

using store::Database;
using store::StoreError;

QString S(const char* text) { return QString::fromUtf8(text); }

// Serves both as the suffix to add and as the text that shows a name is already marked.
const char* const kMark = "(投标文件)";

// One step of the stripping: its statements run when the options ask for it.
struct Step {
  // Asked with the options each time a statement list is built; true adds the step's statements in
  // their order.
  std::function<bool(const BidCopyOptions&)> applies;
  std::vector<const char*> statements;
  bool rates = false;  // also every rate column of fl set to 0
};

// The option steps in their order: sub-items and their details, market prices, conversions, fee
// rates and fee adjustments, the three material kinds, the pricing mode.
const std::vector<Step>& steps() {
  // The choices under subItems count only together with it: with subItems false and marketPrices
  // true, the price step still applies and sets scdj to dedj. The last step has no condition, so
  // it runs for every copy.
  static const std::vector<Step> table = {
      {[](const BidCopyOptions& o) { return !o.subItems; },
       {"DELETE FROM tjb WHERE lb IN ('子目','估价','人工','材料','机械')",
        "DELETE FROM hlb", "DELETE FROM hsb", "DELETE FROM gcf", "DELETE FROM gcl", "DELETE FROM cjhlb",
        "DELETE FROM rcjsl", "DELETE FROM rcjsl1"}},
      {[](const BidCopyOptions& o) { return o.subItems && !o.quantities; },
       {"UPDATE tjb SET gcl=0, jsgs='0' WHERE lbid>3 OR lb IN ('子目','估价','人工','材料','机械','主材','设备','配合比')",
        "UPDATE hlb SET gcl=0",
        "DELETE FROM gcl WHERE id IN (SELECT id FROM tjb WHERE lbid>3 OR lb IN "
        "('子目','估价','人工','材料','机械','主材','设备','配合比'))"}},
      {[](const BidCopyOptions& o) { return !(o.subItems && o.marketPrices); },
       {"UPDATE hlb SET scdj=dedj", "UPDATE cjb SET scdj=dedj", "UPDATE rcj SET scdj=dedj",
        "UPDATE cjhlb SET scdj=dedj",
        "UPDATE tjb SET zc=COALESCE((SELECT dedj FROM cjb WHERE cjb.cjid=tjb.deh), 0) WHERE zc<>0",
        "DELETE FROM 材料计算", "DELETE FROM 运费计算"}},
      {[](const BidCopyOptions& o) { return !(o.subItems && o.conversions); }, {"DELETE FROM hsb"}},
      {[](const BidCopyOptions& o) { return !(o.subItems && o.feeAdjustments); },
       {"UPDATE flset SET PValue=0", "DELETE FROM gcf"}, true},
      {[](const BidCopyOptions& o) { return !o.mainMaterials; },
       {"DELETE FROM cjb WHERE zc<>0", "DELETE FROM rcj WHERE zc<>0"}},
      {[](const BidCopyOptions& o) { return !o.bidMaterials; },
       {"DELETE FROM cjb WHERE zcf='评标材料'", "DELETE FROM rcj WHERE zcf='评标材料'"}},
      {[](const BidCopyOptions& o) { return !o.ownerMaterials; },
       {"DELETE FROM cjb WHERE zcf='甲供材'", "DELETE FROM rcj WHERE zcf='甲供材'"}},
      {[](const BidCopyOptions&) { return true; }, {"UPDATE xtxx SET nr='0' WHERE mc='计价方式'"}},
  };
  return table;
}

// The rate columns of fl: every column after the unit, the row id, the class code and its name.
QStringList rateColumns(const Database& db) { return db.columns(S("fl")).mid(4); }

}  // namespace

QString bidCopyPath(const QString& gcfile, const QString& folder) {
  QString base = getfname(gcfile);
  // The mark counts wherever it stands in the name: "A(投标文件)2" gets no second one.
  if (!base.contains(S(kMark))) base += S(kMark);
  return folder + QLatin1Char('/') + base + S(".qzgl");
}

QList<CostColumns> bidCostColumns(const Database& db) {
  QStringList tjb = {S("dj"), S("hj"), S("rgf"), S("clf"), S("jxf"), S("scrgf"), S("scclf"), S("scjxf"), S("zcf"), S("sbf")};
  // The named fee columns (djsg ... jadj) and the fee-program results f1 ... f60.
  const QStringList all = db.columns(S("tjb"));
  // The range follows the column order of the table, both ends included: djsg at position 12 and
  // jadj at 20 would add 9 names. If either is missing or they stand in reverse order, no range is
  // added.
  const int from = all.indexOf(S("djsg")), to = all.indexOf(S("jadj"));
  if (from >= 0 && to >= from) tjb += all.mid(from, to - from + 1);
  // toInt gives 0 for text that is not a number, so "f12" is taken while "fy" and "f0" are not.
  // There is no upper limit in the test: an "f61" would be cleared too.
  for (const QString& c : all)
    if (c.size() > 1 && c.front() == QLatin1Char('f') && c.mid(1).toInt() > 0) tjb << c;
  // A name can come from the fixed list and from the column range; it should appear once in the
  // SET list.
  tjb.removeDuplicates();
  const QStringList otherFees = {S("dj"), S("je"), S("rgf"), S("clf"), S("jxf"), S("glf"), S("lr")};
  // In gcxx the amounts are rows among other project information, so that entry needs a condition;
  // the other tables are cleared in all their rows.
  return {{S("tjb"), tjb, {}},
          {S("gcf"), {S("hj"), S("zj"), S("rgfhj"), S("clfhj"), S("jxfhj"), S("glfhj")}, {}},
          {S("csxmb"), otherFees, {}},
          {S("qtcsf"), otherFees, {}},
          {S("qtgzf"), otherFees, {}},
          {S("hzb"), {S("je")}, {}},
          {S("zjb"), {S("je")}, {}},
          {S("xtbl"), {S("je")}, {}},
          {S("gcxx"), {S("nr")}, S("syid='0107' OR bl IN ('zzj','zzjdx','jjzb','zjf','glf','gf','qtf','lxf','zj','xzzj','xzzjdx')")}};
}

QStringList bidCopyStatements(const Database& db, const BidCopyOptions& options) {
  QStringList out;
  for (const Step& step : steps()) {
    if (!step.applies(options)) continue;
    for (const char* sql : step.statements) out << S(sql);
    if (step.rates && db.hasTable(S("fl"))) {
      for (const QString& column : rateColumns(db))
        out << S("UPDATE fl SET %1=0").arg(store::quoteIdentifier(column));
    }
  }
  // Every amount of the tender base, in every unit project and both sheets.
  for (const CostColumns& cost : bidCostColumns(db)) {
    // All columns of a table go into one UPDATE: the hzb entry becomes an update of hzb setting je
    // to 0, with both names quoted.
    QStringList sets;
    for (const QString& c : cost.columns) sets << store::quoteIdentifier(c) + S("=0");
    out << S("UPDATE %1 SET %2%3").arg(store::quoteIdentifier(cost.table), sets.join(QLatin1Char(',')),
                                        cost.where.isEmpty() ? QString() : S(" WHERE ") + cost.where);
  }
  // A project file of an older layout may lack a table: there is nothing to strip in it.
  static const QRegularExpression table(QStringLiteral("^(?:UPDATE|DELETE FROM) (\\S+)"));
  // The pattern takes the word after UPDATE or DELETE FROM as the table name. Generated statements
  // quote it, so the quotes are cut off before hasTable is asked: "tjb" in quotes becomes tjb. A
  // new step must begin with one of these two forms, or its name is read as empty.
  QStringList present;
  for (const QString& sql : out) {
    QString name = table.match(sql).captured(1);
    if (name.startsWith(QLatin1Char('"'))) name = name.mid(1, name.size() - 2);
    if (db.hasTable(name)) present << sql;
  }
  return present;
}

void stripForBid(const Database& copy, const BidCopyOptions& options) {
  store::Transaction tx(copy);
  for (const QString& sql : bidCopyStatements(copy, options)) copy.execute(sql);
  if (!options.password.isEmpty()) document::ProjectPassword::write(copy, options.password);
  tx.commit();
}

void writeBidCopy(const Database& project, const QString& projectFile, const QString& target,
                  const BidCopyOptions& options) {
  // Both paths are made absolute first, so a relative and a full spelling of the same path compare
  // equal. An empty projectFile has nothing to protect and skips the test.
  if (!projectFile.isEmpty() && QFileInfo(target).absoluteFilePath() == QFileInfo(projectFile).absoluteFilePath())
    throw StoreError(S("投标文件不能覆盖工程文件[%1]!").arg(QFileInfo(projectFile).fileName()));
  const QString key = Keys::current().project;
  const QString work = store::temporaryPathFor(target);
  try {
    // The export and the reopening use the same key; with another one the work file could not be
    // opened for stripping.
    project.exportTo(work, key);
    Database copy = Database::open(work, key, store::OpenMode::ReadWrite);
    stripForBid(copy, options);
    document::writeProjectCopy(copy, target);
    // Closed before the removal below, since Windows does not delete a file that is still open.
    copy.close();
  } catch (...) {
    // copy is declared inside the try block, so it is already destroyed when this handler runs.
    // The work file goes and the error passes on to the caller unchanged.
    QFile::remove(work);
    throw;
  }
  QFile::remove(work);
}

}  // namespace ostrel::exchange
