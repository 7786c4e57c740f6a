/*
 * Checks a typed factor and applies it to the quantities of estimate rows, or divides it out
 * again. checkFactor changes nothing and only returns a verdict. adjustQuantities rewrites jsgs
 * and gcl and returns old and new values for each row, from which revertQuantities can put the old
 * ones back.
 */
#include "content/uniform/quantityadjust.h"

#include "base/compute.h"
#include "store/numbers/values.h"

namespace ostrel::content {

namespace {

bool skippedKind(const QString& kind) {
  return kind == QStringLiteral("分部") || kind == QStringLiteral("合计") || kind == QStringLiteral("工程");
}

// A computed quantity without the binary tail of the multiplication (13.5806, not 13.580600000000002).
double shortDecimal(double value) { return val(numberText(value)); }

}  // namespace

// The verdict starts as Refused, so the refusing branches only set a message.
FactorCheck checkFactor(const QString& typed, bool restore) {
  using V = FactorCheck::Verdict;
  const QString text = typed.trimmed();
  FactorCheck c;
  if (text.isEmpty()) {
    c.message = QStringLiteral("调整系数不能为空!");
    return c;
  }
  // Compares text, not value: "1.0" passes this test.
  if (text == QStringLiteral("1")) {
    c.message = QStringLiteral("调整系数为1不能调整?");
    return c;
  }
  const bool numeric = isNumeric(text);
  c.factor = numeric ? val(text) : 0;
  // Text that is no number also has factor 0, hence the numeric test; it is refused further down.
  if (numeric && c.factor == 0) {
    if (restore) {
      c.message = QStringLiteral("调整系数为0不能还原工程量!");
      return c;
    }
    c.verdict = V::AskZero;
    c.message = QStringLiteral("是否把工程量全部调整为0?");
    return c;
  }
  if (!numeric) {
    c.message = QStringLiteral("调整系数需为数字!");
    return c;
  }
  if (c.factor > 2) {
    c.message = QStringLiteral("调整系数可能太大!");
    return c;
  }
  c.verdict = V::Accepted;
  return c;
}

std::vector<AdjustedRow> adjustQuantities(const DocSlot& doc, const std::vector<AdjustTarget>& targets, const QString& typed,
                                          double factor, bool restore) {
  const store::Database& gc = doc.gcdb;
  const QString k = typed.trimmed();
  std::vector<AdjustedRow> out;
  store::Transaction tx(gc);
  for (const AdjustTarget& t : targets) {
    if (skippedKind(t.kind)) continue;
    // A row that is missing or has a nonzero gf yields no result and is skipped; a null gf counts
    // as 0.
    const auto r = gc.queryOne(QStringLiteral("SELECT dw, jsgs, gcl FROM tjb WHERE id = ? AND coalesce(gf, 0) = 0"), {t.id});
    if (!r) continue;
    AdjustedRow a;
    a.id = t.id;
    a.oldJsgs = (*r)[1];
    a.oldGcl = (*r)[2];
    double q = val((*r)[2]);
    const double f = dwxs((*r)[0].toString());
    if (!restore) {
      if (f == 1) {
        // Rounding comes before both uses so that formula and quantity agree: 12.3456 with factor
        // 1.1 gives "12.346*1.1" and 13.5806.
        q = roundHalfEven(q, 3);
        a.newJsgs = numberText(q) + QLatin1Char('*') + k;
      } else {
        // With f = 10, q = 2.5 and factor 1.1 the formula is "(25*1.1)/10" and the quantity 2.75.
        a.newJsgs = QLatin1Char('(') + numberText(f * q) + QLatin1Char('*') + k + QStringLiteral(")/") + numberText(f);
      }
      a.newGcl = shortDecimal(factor * q);
    } else {
      // The factor must not be 0 here; checkFactor refuses that for a restoration. With f = 10,
      // 2.75 / 1.1 gives 2.5 and "(25)/10".
      a.newGcl = shortDecimal(q / factor);
      a.newJsgs = f == 1 ? numberText(a.newGcl) : QLatin1Char('(') + numberText(f * a.newGcl) + QStringLiteral(")/") + numberText(f);
    }
    gc.execute(QStringLiteral("UPDATE tjb SET jsgs = ?, gcl = ? WHERE id = ?"), {a.newJsgs, a.newGcl, a.id});
    out.push_back(a);
  }
  tx.commit();
  return out;
}

// The old values are kept as QVariant, so a null formula or quantity goes back as null rather than
// as empty text or 0.
void revertQuantities(const DocSlot& doc, const std::vector<AdjustedRow>& rows) {
  store::Transaction tx(doc.gcdb);
  for (const AdjustedRow& a : rows) {
    doc.gcdb.execute(QStringLiteral("UPDATE tjb SET jsgs = ?, gcl = ? WHERE id = ?"), {a.oldJsgs, a.oldGcl, a.id});
  }
  tx.commit();
}

}  // namespace ostrel::content
