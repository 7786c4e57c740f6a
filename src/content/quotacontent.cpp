/*
 * Fills an empty row with the resource lines of a quota and, when the option asks for it, adds
 * lines that close the gap to the quota's published costs. taode prices each line from the
 * project's list where the code is known and sums labour, material and machinery on the way; the
 * balances are computed from those sums, so they come after the loop. All writes share one
 * transaction, joined to the caller's if there is one.
 */
#include "content/quotacontent.h"

#include "content/composites.h"
#include "document/projectoption.h"
#include "library/quotas/quotatables.h"
#include "store/numbers/values.h"

#include <cmath>

namespace ostrel::content {

using ostrel::library::ConsumptionLine;
using ostrel::library::QuotaLibrary;
using ostrel::store::Database;

namespace {

// Quantity 1 with the same amount as library and market price makes the line cost exactly that
// amount either way.
void insertFeeLine(const Database& gc, qint64 id, int unit, const QString& code, const QString& name, int category, double amount) {
  gc.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, cjlb, xs) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, 1)"),
             {id, unit, code, name, QStringLiteral("元"), amount, amount, category});
}

}  // namespace

void taode(DocSlot& doc, qint64 id, const QString& deh) {
  const Database& gc = doc.gcdb;
  // A single existing line stops the fill, so a caller that replaces content must delete the old
  // lines first, as writeQuota does.
  if (gc.queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = ?"), {id})) return;
  const QuotaLibrary lib(doc.dedb);
  const std::vector<ConsumptionLine> lines = ostrel::library::ConsumptionTable(lib).lines(deh, doc.cjtable);
  if (lines.empty()) return;

  ostrel::store::Transaction tx(gc, ostrel::store::Transaction::Nesting::Join);
  // Sums at library prices of the lines the engine costs. A mix line is not costed (its components
  // are), so it is in no sum: counting it would take its price off the material balance a second time.
  double labour = 0, material = 0, machinery = 0;
  for (const ConsumptionLine& l : lines) {
    double scdj = l.scdj;
    bool ownerSupplied = false;
    // Only the market price comes from the project. dedj stays the library's, and the sums below
    // use it, so market changes do not shift the balances.
    if (const auto p = gc.queryOne(QStringLiteral("SELECT scdj, zcf FROM cjb WHERE cjid = ? COLLATE NOCASE"), {l.cjid})) {
      scdj = val((*p)[0]);
      ownerSupplied = (*p)[1].toString() == QStringLiteral("甲供材");
    }
    gc.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, xhgg, dw, dedj, scdj, shl, cjlb, xs, sc, note) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
               {id, doc.dqsy, l.cjid, l.mc, l.xhgg, l.dw, l.dedj, scdj, l.sl, l.cjlb, l.sc,
                ownerSupplied ? QVariant(QStringLiteral("甲供材")) : QVariant()});
    if (l.cjlb == 3 || l.cjlb == 4) ostrel::content::copyBreakdown(doc, l.cjid);
    if (l.cjlb == 1) labour += l.dedj * l.sl;
    if (l.cjlb == 2) material += l.dedj * l.sl;
    if (l.cjlb == 3) machinery += l.dedj * l.sl;
  }

  if (doc.xtcs[kZeroDifferences]) {
    const QString table = lib.realTable(doc.detable);
    const std::optional<ostrel::library::Quota> quota =
        table.isEmpty() ? std::nullopt : ostrel::library::QuotaTable(lib, table).find(deh);
    if (quota) {
      const struct {
        const char* code;
        const char* name;
        int category;
        double balance;
      } balances[] = {{"rgtz", "A 人工调整", 1, quota->dergf - labour},
                      {"cltz", "B 材料调整", 2, quota->declf - material},
                      {"jxtz", "C 机械调整", 3, quota->dejxf - machinery}};
      for (const auto& b : balances) {
        // Published labour of 50 against lines of 49.987 leaves 0.013, rounded to 0.01, and a line
        // is written; 49.996 leaves 0.004, which rounds to 0 and writes none. Negative balances
        // are written too. The 1e-9 keeps a rounded 0.01 from failing through binary error.
        const double amount = roundHalfAway(b.balance, 2);
        if (std::abs(amount) >= 0.01 - 1e-9) {
          insertFeeLine(gc, id, doc.dqsy, QString::fromUtf8(b.code), QString::fromUtf8(b.name), b.category, amount);
        }
      }
      const double fee = quota->subItemFee(doc.gclb);
      // This test also sees the lines inserted above, so a quota with its own category 8 line gets
      // no second fee.
      if (fee > 0 && !gc.queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = ? AND cjlb = 8"), {id})) {
        insertFeeLine(gc, id, doc.dqsy, QStringLiteral("glf"), QStringLiteral("管理费"), 8, fee);
      }
    }
  }
  tx.commit();
}

}  // namespace ostrel::content
