/*
 * Prices one period by recalculating a throwaway copy of the project. The copy's estimate
 * quantities are overwritten with the period's, then the engine brings each unit up to date in
 * turn, and the unit totals are read back and summed. The copy lives in a temporary folder that
 * disappears on return, so its database is closed first and the file is copied out beforehand if
 * the caller wants to keep it.
 */
#include "progress/periodcost.h"

#include "base/compute.h"
#include "calc/rates/feerates.h"
#include "calc/uptodate.h"
#include "calc/estimate/projectfee.h"
#include "document/documentsettings.h"
#include "progress/periodquantities.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ostrel::progress {

namespace {

// The period's quantities written into the copy: each row of the progress file gets its quantity of
// the period (none entered: empty); rows the project gained after the division keep their own.
void applyQuantities(const ProgressFile& progress, int period, const store::Database& copy) {
  // Loaded once as a map, so the loop needs no query per row to find its quantity.
  const QHash<qint64, double> amounts = quantities(progress, period);
  store::Transaction tx = copy.transaction();
  store::Statement set = copy.prepare(QStringLiteral("update tjb set gcl=? where id=? and sy=?"));
  for (const ProgressRow& row : progressRows(progress, false)) {
    const auto it = amounts.constFind(row.id);
    // A null clears the project's own quantity; left alone, a row without an entry would be priced
    // at its full project amount.
    set.bindAll({it == amounts.constEnd() ? QVariant() : QVariant(*it), row.id, row.sy});
    set.execute();
    set.reset();
  }
  tx.commit();
}

}  // namespace

PeriodCost periodCost(const ProgressFile& progress, int period, const QString& projectKey, const ProgramValues* program,
                      const QString& keepAs) {
  const QString projectPath = progress.projectPath();
  if (!fileexist(projectPath)) throw store::StoreError(QStringLiteral("工程文件不存在,请重新选择文件!"));
  if (!progress.period(period)) throw store::StoreError(QStringLiteral("没有这个工期。"));
  // Checked before the copy and the recalculation, so that an occupied target fails at once.
  if (!keepAs.isEmpty() && QFileInfo::exists(keepAs))
    throw store::StoreError(QStringLiteral("文件已存在：") + QDir::toNativeSeparators(keepAs));

  QTemporaryDir folder;
  if (!folder.isValid()) throw store::StoreError(QStringLiteral("不能建立临时文件夹。"));
  const QString copyPath = folder.filePath(QStringLiteral("period.qzgl"));
  store::copyDatabase(projectPath, projectKey, copyPath, projectKey);

  PeriodCost cost;
  {
    DocSlot doc;
    doc.program = program;
    doc.gcfile = copyPath;
    doc.gcdb = store::Database::open(copyPath, projectKey, store::OpenMode::ReadWrite);
    document::applyOpeningDefaults(doc);
    document::applySettings(doc.gcdb, doc);
    applyQuantities(progress, period, doc.gcdb);

    const auto units = doc.gcdb.query(QStringLiteral(
        "select distinct t.sy, (select mc from xmb where xmb.id=t.sy) from tjb t where t.sy is not null order by t.sy"));
    for (const store::Row& u : units) {
      UnitCost unit;
      unit.unit = u[0].toInt();
      unit.name = u[1].toString();
      // The engine calls below work on doc, so the current unit has to be set before them.
      doc.dqsy = unit.unit;
      calc::rereadRates(doc);
      // The quantities were written by plain SQL, so the material sheet is marked stale explicitly
      // before the unit is brought up to date.
      calc::markStale(doc, unit.unit, calc::Derived::MaterialSheet);
      calc::bringUpToDate(doc, unit.unit, false);
      // The unit's project-fee adjustments follow the period's quantities.
      calc::jsgcftz(doc, true);
      // Read only after the fee adjustment. A unit without a total is still listed, with its total
      // empty, and adds nothing to the sum.
      const QVariant total =
          doc.gcdb.scalar(QStringLiteral("select nr from gcxx where sy=? and bl='zzj' limit 1"), {unit.unit});
      if (!total.isNull()) {
        unit.total = val(total);
        cost.total += *unit.total;
      }
      cost.units.push_back(unit);
    }
    // Closed inside the block, before the file is copied to keepAs and before the temporary folder
    // is removed.
    doc.gcdb.close();
  }
  // Only the sum is rounded, not the unit totals, so two units of 0.004 make 0.01 rather than 0.
  cost.total = roundHalfAway(cost.total, 2);
  if (!keepAs.isEmpty() && !copyfile(copyPath, keepAs))
    throw store::StoreError(QStringLiteral("不能保存工程文件：") + QDir::toNativeSeparators(keepAs));
  return cost;
}

// The total is stored only after periodCost has returned; if that raises, the period's gq is left
// as it was.
PeriodCost computeAndStore(const ProgressFile& progress, int period, const QString& projectKey, const ProgramValues* program) {
  PeriodCost cost = periodCost(progress, period, projectKey, program);
  progress.setField(period, QStringLiteral("gq"), numberText(cost.total));
  return cost;
}

}  // namespace ostrel::progress
