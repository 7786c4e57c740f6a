/*
 * Builds the ConversionSetup the dialog works on and turns its choices back into text for hsb.
 * loadConversion reads the row, finds its quota in the library, lets RuleReader translate the rule
 * rows into auxiliary, option and soil rules, and finally puts the stored choices onto them.
 * encodeChoices writes what restoreChoices reads, so the two must agree on the record kinds 0, 1,
 * 2 and 4, on the rule keys and on the "key|value\" form. Items without a bar belong to a mix swap
 * and are handled by swapPart and optionPart.
 */
#include "content/conversion/conversionrules.h"

#include "library/quotalibrary.h"
#include "store/numbers/values.h"

#include <QHash>

namespace ostrel::content {

namespace {

using store::Row;

// Ends each item of an nr text and also divides the parts of the caption.
const QString kSeparator = QStringLiteral("\\");

// A text safe as a key or value of an hsb item: "|" and "\" separate items.
QString itemText(QString text) { return text.remove(QLatin1Char('|')).remove(QLatin1Char('\\')); }

// Keys built here start with "a:", "o:" or "s:" and so fail the conversion to a number; zero and
// negative numbers are refused because rows count from 1.
bool isRowNumber(const QString& key) {
  bool ok = false;
  return key.toInt(&ok) > 0 && ok;
}

// The items of an nr text as (key, value) pairs; items without "|" are not this dialog's.
std::vector<std::pair<QString, QString>> items(const QString& nr) {
  std::vector<std::pair<QString, QString>> out;
  for (const QString& item : nr.split(kSeparator, Qt::SkipEmptyParts)) {
    const qsizetype bar = item.indexOf(QLatin1Char('|'));
    // Split at the first bar. itemText has removed bars from keys and values, so an encoded item
    // has exactly one.
    if (bar >= 0) out.emplace_back(item.left(bar), item.mid(bar + 1));
  }
  return out;
}

// The rule of a list that a stored key names: by identity, or by row number (from 1) for keys of
// earlier versions.
template <typename Rule>
Rule* ruleOf(std::vector<Rule>& rules, const QString& key) {
  if (isRowNumber(key)) {
    const int n = key.toInt();
    // A number beyond the end of the list gives nothing, and the stored choice is dropped. The
    // answer points into the vector and is valid as long as no rule is added to it.
    return n <= int(rules.size()) ? &rules[size_t(n - 1)] : nullptr;
  }
  for (Rule& r : rules) {
    if (r.key == key) return &r;
  }
  return nullptr;
}

// Translates rows of the library's rule table, whose numbered columns hold several targets side by
// side, into the rules of the setup.
class RuleReader {
 public:
  explicit RuleReader(const DocSlot& doc) : doc_(doc) {}

  void auxiliary(const Row& r, ConversionSetup& s) const {
    for (int n = 1; n <= 3; ++n) {
      const QString target = text(r, "id", n);
      // A blank or zero id marks an unused slot; the slots after it are still read.
      if (target.isEmpty() || val(target) == 0) continue;
      AuxiliaryRule a;
      a.name = text(r, "AdjDesc", n);
      a.deh = getde(doc_, QStringLiteral("deb"), QStringLiteral("QuotaID"), target, QStringLiteral("deh"));
      // Slots 2 and 3 may leave out base and step and then share those of the first. With BaseVal1
      // = 15 and an empty BaseVal2, the second rule also starts from 15.
      a.base = val(text(r, "BaseVal", n)) == 0 ? val(text(r, "BaseVal", 1)) : val(text(r, "BaseVal", n));
      a.step = text(r, "AdjVal", n).isEmpty() ? text(r, "AdjVal", 1) : text(r, "AdjVal", n);
      a.key = QStringLiteral("a:") + itemText(a.deh);
      s.auxiliary.push_back(a);
    }
  }

  // One library row yields at most one option, gathered from up to six slots, and a soil rule for
  // each slot that has a base but no adjustment. The description shows names to the user, while
  // codes holds the same items with resource codes for applyConversion to carry out.
  void option(const Row& r, ConversionSetup& s, QHash<QString, int>& seen) const {
    OptionRule o;
    bool listed = false;
    for (int n = 1; n <= 6; ++n) {
      const QString target = text(r, "id", n);
      const QString value = text(r, "AdjVal", n);
      const QString baseVal = text(r, "BaseVal", n);
      if (!value.isEmpty()) {
        listed = true;
        static const QHash<QString, QString> categories{{QStringLiteral("0"), QStringLiteral("定额×")},
                                                       {QStringLiteral("-1"), QStringLiteral("人工×")},
                                                       {QStringLiteral("-2"), QStringLiteral("材料×")},
                                                       {QStringLiteral("-3"), QStringLiteral("机械×")}};
        const auto category = categories.find(QString::number(qint64(val(target))));
        // The numeric test is needed beside the lookup, since a target that is no number could
        // otherwise be converted to 0 and be taken for the whole quota.
        if (isNumeric(target) && category != categories.end()) {
          const QString item = *category + value + QLatin1Char(';');
          o.description += item;
          o.codes += item;
          continue;
        }
        const QString name = getde(doc_, QStringLiteral("cjb"), QStringLiteral("cjid"), target, QStringLiteral("mc"));
        const QString name2 = getde(doc_, QStringLiteral("cjb"), QStringLiteral("cjid"), baseVal, QStringLiteral("mc"));
        // getde answers "0" for a code it cannot find, so this asks whether BaseVal names a
        // resource. If it does, the slot is a replacement such as "1001->1002=1.05;", otherwise a
        // plain "1001=1.05;".
        if (isNumeric(value) && val(value) > 0 && name2 != QStringLiteral("0")) {
          o.description += name + QStringLiteral("->") + name2 + QLatin1Char('=') + value + QLatin1Char(';');
          o.codes += target + QStringLiteral("->") + baseVal + QLatin1Char('=') + value + QLatin1Char(';');
        } else {
          o.description += name + QLatin1Char('=') + value + QLatin1Char(';');
          o.codes += target + QLatin1Char('=') + value + QLatin1Char(';');
        }
      } else if (val(baseVal) != 0 && r.value(QStringLiteral("Adjcode")).toLongLong() != 69998) {
        SoilRule soil;
        soil.cjid = target;
        soil.mc = getde(doc_, QStringLiteral("cjb"), QStringLiteral("cjid"), target, QStringLiteral("mc"));
        // Both values start equal, which is how an untouched proportion is recognised later, in
        // encoding as well as in applying.
        soil.base = soil.adjusted = val(baseVal);
        soil.key = QStringLiteral("s:") + itemText(target);
        s.soil.push_back(soil);
      }
    }
    // A row that brought nothing but soil rules, or nothing at all, adds no option.
    if (!listed) return;
    o.name = text(r, "AdjDesc", 1);
    // Identity: whose rule it is and its caption; a second rule of the same identity is numbered.
    QString key = QStringLiteral("o:") + itemText(r.value(QStringLiteral("QuotaID")).toString() + QLatin1Char('/') +
                                                   r.value(QStringLiteral("QbsID")).toString() + QLatin1Char('/') + o.name);
    // The counter is shared by all rows of one load. The first rule keeps the plain key and the
    // next of the same identity gets "#2", so the numbers depend on the rows being read in the
    // same order each time.
    if (const int n = ++seen[key]; n > 1) key += QLatin1Char('#') + QString::number(n);
    o.key = key;
    s.options.push_back(o);
  }

 private:
  static QString text(const Row& r, const char* column, int n) {
    const QVariant v = r.value(QString::fromLatin1(column) + QString::number(n));
    return v.isNull() ? QString() : v.toString().trimmed();
  }

  const DocSlot& doc_;
};

// Needs the complete rule lists, as each stored key is looked up in them; a key without a rule is
// ignored.
void restoreChoices(const DocSlot& doc, ConversionSetup& s) {
  const auto records = doc.gcdb.query(QStringLiteral("SELECT lb, nr FROM hsb WHERE id = ? ORDER BY stid"), {s.rowId});
  if (records.empty()) return;
  // Any record switches to edit mode, even one that holds just a mix swap, and applyConversion
  // then rebuilds the content first.
  s.editMode = true;
  s.caption += QStringLiteral("修改");
  for (const Row& rec : records) {
    const int kind = rec[0].toInt();
    for (const auto& [key, value] : items(rec[1].toString())) {
      if (kind == 0) {
        if (AuxiliaryRule* a = ruleOf(s.auxiliary, key)) a->actual = value;
      } else if (kind == 1) {
        // A choice stays with its rule; a rule whose caption changed in the library is not ticked.
        OptionRule* o = ruleOf(s.options, key);
        // A row number alone could hit a different rule after the library changed, so the stored
        // caption has to agree. Newer keys contain the caption themselves.
        if (o && (!isRowNumber(key) || o->name == value)) o->ticked = true;
      } else if (kind == 2) {
        if (SoilRule* soil = ruleOf(s.soil, key)) soil->adjusted = val(value);
      } else if (kind == 4) {
        const int box = key.toInt();
        // Boxes are stored from 1 to 4 and kept from 0 to 3; the check keeps a stray key from
        // reaching outside the array.
        if (box >= 1 && box <= 4) s.coefficients[size_t(box - 1)] = value;
      }
    }
  }
}

}  // namespace

// Looks up one field of the library and answers "0" whenever the table, a column, the row or the
// value is missing. Callers compare with this text, so it is part of the contract.
QString getde(const DocSlot& doc, const QString& table, const QString& keyField, const QString& keyValue, const QString& field) {
  const library::QuotaLibrary lib(doc.dedb);
  const QString real = lib.realTable(table);
  if (real.isEmpty()) return QStringLiteral("0");
  const QStringList columns = lib.columns(real);
  const auto known = [&columns](const QString& c) { return columns.contains(c, Qt::CaseInsensitive); };
  if (!known(keyField) || !known(field)) return QStringLiteral("0");
  // Keys of deb are bound as numbers and those of other tables as text compared without regard to
  // case; a key for deb that is no number is refused beforehand.
  const bool numericKey = table.compare(QStringLiteral("deb"), Qt::CaseInsensitive) == 0;
  if (numericKey && !isNumeric(keyValue)) return QStringLiteral("0");
  const auto r = lib.db().queryOne(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                                       .arg(store::quoteIdentifier(field), store::quoteIdentifier(real), store::quoteIdentifier(keyField),
                                            numericKey ? QString() : QStringLiteral(" COLLATE NOCASE")),
                                   {numericKey ? QVariant(val(keyValue)) : QVariant(keyValue)});
  if (!r || (*r)[0].isNull()) return QStringLiteral("0");
  return (*r)[0].toString();
}

// Each early return hands back what was filled so far. found stays unset until the quota is
// located, and on those paths the stored choices are not read, so edit mode stays off as well.
ConversionSetup loadConversion(const DocSlot& doc, qint64 rowId) {
  ConversionSetup s;
  s.rowId = rowId;
  const auto row = doc.gcdb.queryOne(QStringLiteral("SELECT deh, mc, dw, debh FROM tjb WHERE id = ?"), {rowId});
  if (!row) return s;
  s.deh = (*row)[0].toString();
  s.mc = (*row)[1].toString();
  s.dw = (*row)[2].toString();
  s.debh = (*row)[3].toString();
  s.caption = QStringLiteral("子目换算[") + s.deh + kSeparator + s.mc + kSeparator + s.dw + QLatin1Char(']');
  if (!doc.dedb.isOpen()) return s;
  const library::QuotaLibrary lib(doc.dedb);
  const QString deb = lib.realTable(QStringLiteral("deb"));
  const QString rules = lib.realTable(QStringLiteral("BaseQuotaAI"));
  if (deb.isEmpty()) return s;
  const auto quota = lib.db().queryOne(
      QStringLiteral("SELECT QuotaID, sybh FROM %1 WHERE deh = ? COLLATE NOCASE").arg(store::quoteIdentifier(deb)), {s.debh});
  if (!quota) return s;
  s.found = true;
  const qint64 key = (*quota)[0].toLongLong();
  const QString sybh = (*quota)[1].toString();

  if (!rules.isEmpty()) {
    const RuleReader reader(doc);
    const QString table = store::quoteIdentifier(rules);
    if (key != 0) {
      for (const Row& r : lib.db().query(QStringLiteral("SELECT * FROM %1 WHERE QuotaID = ? AND CarryMode = 3 ORDER BY rowid").arg(table), {key})) {
        reader.auxiliary(r, s);
      }
    }
    QHash<QString, int> seen;
    // Takes the quota's own rules and the general ones with QuotaID 0, which apply to everything
    // or to the quota's sybh. The test for a non-zero key matters: with key 0 the first branch
    // would match every general rule, whatever its QbsID.
    const QString options = QStringLiteral(
                                "SELECT * FROM %1 WHERE CarryMode IS NULL AND ((? <> 0 AND QuotaID = ?) OR "
                                "(QuotaID = 0 AND (QbsID = '0' OR QbsID = ? COLLATE NOCASE))) ORDER BY rowid")
                                .arg(table);
    for (const Row& r : lib.db().query(options, {key, key, sybh})) reader.option(r, s, seen);
  }

  // The row's first mix line and the library's mixes it may be swapped for.
  if (const auto mix = doc.gcdb.queryOne(QStringLiteral("SELECT cjid, mc, dw, dedj FROM hlb WHERE id = ? AND cjlb = 4 ORDER BY stid LIMIT 1"),
                                         {rowId})) {
    s.currentMix = {(*mix)[0].toString(), (*mix)[1].toString(), (*mix)[2].toString(), val((*mix)[3])};
    if (const QString cjb = lib.realTable(QStringLiteral("cjb")); !cjb.isEmpty()) {
      // The unit is passed through coalesce because a comparison with NULL is not true in SQL, and
      // mixes without a unit would drop out of the list.
      for (const Row& r : lib.db().query(QStringLiteral("SELECT cjid, mc, dw, dedj FROM %1 WHERE cjlb = 4 AND coalesce(dw, '') <> '台' ORDER BY rowid")
                                             .arg(store::quoteIdentifier(cjb)))) {
        s.mixes.push_back({r[0].toString(), r[1].toString(), r[2].toString(), val(r[3])});
      }
    }
  }
  // Comes last because it searches the lists filled above and appends to the finished caption.
  restoreChoices(doc, s);
  return s;
}

// From "o:5/0/x|x\M1\M2" this takes "M1\M2", the items without a bar, in their order and with no
// separator at the end.
QString swapPart(const QString& nr) {
  QStringList swap;
  for (const QString& item : nr.split(kSeparator, Qt::SkipEmptyParts))
    if (!item.contains(QLatin1Char('|'))) swap << item;
  return swap.join(kSeparator);
}

// The counterpart of swapPart. Each item keeps its closing separator, which allows kindOneRecord
// to append a swap without adding one.
QString optionPart(const QString& nr) {
  QString options;
  for (const QString& item : nr.split(kSeparator, Qt::SkipEmptyParts))
    if (item.contains(QLatin1Char('|'))) options += item + kSeparator;
  return options;
}

QString kindOneRecord(const QString& options, const QString& swap) { return options + swap; }

std::vector<std::pair<int, QString>> encodeChoices(const ConversionSetup& s) {
  std::vector<std::pair<int, QString>> out;
  // A kind without items gets no record. If nothing was chosen at all the result is empty, and
  // such a row is not in edit mode when it is loaded again unless a swap was stored.
  const auto add = [&out](int kind, const QString& nr) {
    if (!nr.isEmpty()) out.emplace_back(kind, nr);
  };
  // The value is cleaned here and the key where it was built, so neither can break the item apart
  // when it is read back.
  const auto item = [](const QString& key, const QString& value) { return key + QLatin1Char('|') + itemText(value) + kSeparator; };
  QString nr;
  for (const AuxiliaryRule& a : s.auxiliary) {
    if (!a.actual.trimmed().isEmpty()) nr += item(a.key, a.actual.trimmed());
  }
  add(0, nr);
  nr.clear();
  for (const OptionRule& o : s.options) {
    if (o.ticked) nr += item(o.key, o.name);
  }
  add(1, nr);
  nr.clear();
  for (const SoilRule& soil : s.soil) {
    // Proportions equal to their base are left out, just as boxes still at "1" are below; on
    // loading, the defaults stand in for them.
    if (soil.adjusted != soil.base) nr += item(soil.key, numberText(soil.adjusted));
  }
  add(2, nr);
  nr.clear();
  for (int k = 0; k < 4; ++k) {
    if (s.coefficients[size_t(k)] != QStringLiteral("1")) nr += item(QString::number(k + 1), s.coefficients[size_t(k)]);
  }
  add(4, nr);
  return out;
}

// With exactly two soils the shares add up to 100: editing the first to 10 sets the second to 90
// and answers index 1. For any other count, or an index above 1, nothing is changed and there is
// no answer.
std::optional<size_t> soilComplement(std::vector<SoilRule>& soil, size_t edited) {
  if (soil.size() != 2 || edited > 1) return std::nullopt;
  const size_t other = edited == 0 ? 1 : 0;
  soil[other].adjusted = 100 - soil[edited].adjusted;
  return other;
}

}  // namespace ostrel::content
