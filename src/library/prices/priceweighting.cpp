/*
 * Combines several price files into one by a typed formula. parseWeightFormula turns the text into
 * terms that point at listed files by position. weightPriceFiles first sums the weighted prices in
 * memory, then writes the averages into a temporary copy of the first term's file, which finally
 * replaces the target. A refused formula carries no terms, so weightPriceFiles returns without
 * writing anything.
 */
#include "library/prices/priceweighting.h"

#include "base/keys.h"
#include "library/prices/pricefiles.h"
#include "store/database.h"
#include "store/files.h"
#include "store/numbers/values.h"

#include <QFile>
#include <QHash>
#include <QSet>

namespace ostrel::library {

namespace {

// Running weighted total of one code and the number of terms that contributed to it.
struct Sum {
  double total = 0;
  int files = 0;
};

// jgk of a price file in stored order.
std::vector<std::pair<QString, double>> readPrices(const QString& path) {
  const store::Database db = store::Database::open(path, Keys::current().price, store::OpenMode::ReadOnly);
  std::vector<std::pair<QString, double>> prices;
  // The row order matters: it decides the order of codes in the result and which of two rows with
  // the same code counts.
  store::Statement st = db.prepare(QStringLiteral("SELECT cjid, scdj FROM jgk WHERE cjid IS NOT NULL ORDER BY rowid"));
  while (st.next()) {
    double price = 0;
    if (st.numberAt(1, &price) != store::Statement::Kind::Number) price = val(st.value(1));
    prices.emplace_back(st.value(0).toString(), price);
  }
  return prices;
}

}  // namespace

// Results carry "加权指导价" or "合并指导价" in their names, so this filter keeps them from being offered as
// input again.
QStringList weightingFiles(const QString& folder) {
  QStringList names;
  for (const QString& name : priceFilesIn(folder)) {
    if (name.contains(QStringLiteral("价")) && !name.contains(QStringLiteral("加权")) && !name.contains(QStringLiteral("合并"))) names << name;
  }
  return names;
}

QString appendFileToken(const QString& formula, int k) {
  const QString token = QStringLiteral("jgk") + QString::number(k);
  if (formula.contains(token)) return formula;
  if (formula.isEmpty()) return token;
  if (formula.endsWith(QLatin1Char('+'))) return formula + token;
  return formula + QLatin1Char('+') + token;
}

// "jgk1*1.2+jgk2" gives item 1 with weight 1.2 and item 2 with weight 1. Empty terms, such as a
// trailing "+" leaves, are skipped, and the "k" is sought only left of the star.
WeightFormula parseWeightFormula(const QString& formula, int listed) {
  WeightFormula result;
  for (const QString& raw : formula.split(QLatin1Char('+'))) {
    const QString term = raw.trimmed();
    if (term.isEmpty()) continue;
    const int star = term.indexOf(QLatin1Char('*'));
    const QString name = star < 0 ? term : term.left(star);
    const QString weightText = star < 0 ? QString() : term.mid(star + 1).trimmed();
    const int k = name.indexOf(QLatin1Char('k'), 0, Qt::CaseInsensitive);
    if (k < 0) continue;
    bool ok = false;
    const int item = name.mid(k + 1).trimmed().toInt(&ok);
    if (!ok || item < 1 || item > listed) {
      result.refusal = QStringLiteral("公式中的[%1]没有对应的价格文件！").arg(term);
      result.terms.clear();
      return result;
    }
    WeightTerm t;
    t.item = item;
    if (isNumeric(weightText)) {
      t.weight = val(weightText);
      t.weightText = weightText;
    } else {
      t.weightText = QStringLiteral("1");
    }
    result.terms.push_back(t);
  }
  return result;
}

QString weightingKindWord(bool merged) { return merged ? QStringLiteral("合并指导价") : QStringLiteral("加权指导价"); }

QString weightingResultPath(const QString& folder, const QString& firstName, bool merged) {
  return folder + QLatin1Char('/') + firstName + weightingKindWord(merged) + QStringLiteral(".qzjg");
}

QString weightingDoneQuestion(bool merged) { return weightingKindWord(merged) + QStringLiteral("价格文件成功！是否打开？"); }

// The divisor is the number of contributing terms, not the sum of the weights. With
// "jgk1*1.2+jgk2", a code priced 10 in the first file and 14 in the second gets (12 + 14) / 2 =
// 13; a code held by the first file alone gets 12 / 1 = 12.
void weightPriceFiles(const QStringList& files, const WeightFormula& formula, bool merged, const QString& target) {
  if (formula.terms.empty()) return;
  // Codes in the result's order: the first file's, then (merged) the later files' new codes.
  std::vector<QString> order;
  QHash<QString, Sum> sums;  // by code without regard to case
  QHash<QString, QString> firstSpelling;
  bool first = true;
  for (const WeightTerm& term : formula.terms) {
    QSet<QString> seen;  // a code counted once per term
    for (const auto& [code, price] : readPrices(files.at(term.item - 1))) {
      const QString key = code.toLower();
      if (seen.contains(key)) continue;
      seen.insert(key);
      auto it = sums.find(key);
      if (it == sums.end()) {
        // Without merging, later terms only add to codes that the first term brought in.
        if (!first && !merged) continue;
        it = sums.insert(key, {});
        order.push_back(key);
        firstSpelling.insert(key, code);
      }
      it->total += term.weight * price;
      it->files += 1;
    }
    first = false;
  }
  const QString temp = store::temporaryPathFor(target);
  try {
    // The base is the file of the first term, not the first listed file: "jgk2+jgk1" starts from
    // file 2.
    copyPriceFile(files.at(formula.terms.front().item - 1), temp);
    {
      // The inner block ends the statements, the transaction and this database object before the
      // file is synced and moved into place.
      const store::Database db = store::Database::open(temp, Keys::current().price, store::OpenMode::ReadWrite);
      store::Transaction tr = db.transaction();
      store::Statement add = db.prepare(QStringLiteral("INSERT OR IGNORE INTO jgk (cjid, scdj) VALUES (?, ?)"));
      store::Statement set = db.prepare(QStringLiteral("UPDATE jgk SET scdj = ? WHERE cjid = ?"));
      for (const QString& key : order) {
        const Sum& s = sums[key];
        // files is at least 1 here, because an entry is counted in the same pass that inserts it.
        const double price = s.total / s.files;
        const QString& code = firstSpelling[key];
        // A code already in the copy makes the insert return 0, and the update then sets its
        // price. For the first term's codes the spelling is the one read from that same file, so
        // the WHERE matches the copied row.
        if (add.bind(1, code).bindNumber(2, price).execute() == 0) set.bindNumber(1, price).bind(2, code).execute();
      }
      // The first file's alternative prices are that file's alone: applying the result would offer
      // them before the weighted price. Only the auxiliary-material coefficients (cjid1 "tz" and one
      // character) stay.
      db.execute(QStringLiteral("DELETE FROM jgsy WHERE coalesce(cjid1, '') NOT LIKE 'tz_'"));
      tr.commit();
    }
    store::syncFile(temp);
    // The target is touched only here, after the commit and the sync; a failure before this point
    // leaves just the temporary file to remove.
    store::replaceFile(temp, target);
  } catch (...) {
    QFile::remove(temp);
    throw;
  }
}

}  // namespace ostrel::library
