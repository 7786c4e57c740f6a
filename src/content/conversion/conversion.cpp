/*
 * Applies the answers of the conversion dialog to one row of tjb and its content lines in hlb.
 * applyConversion drives it: it refuses bad input first, then inside one transaction optionally
 * rebuilds the content, stores the choices in hsb, and changes lines step by step before updating
 * the row's number, description and name. The order matters, because a rebuild discards line
 * changes and later steps calculate from values that earlier ones left. The Applier class works on
 * the same row through references to the document and the setup. The small functions before it
 * save and restore manual edits, and those after it look up mixes and rewrite names.
 */
#include "content/conversion/conversion.h"

#include "calc/expression/evalgs.h"
#include "content/combination/combination.h"
#include "content/composites.h"
#include "content/conversion/adjvalue.h"
#include "content/lineprices.h"
#include "content/quotacontent.h"
#include "content/uniform/aggregateswap.h"
#include "document/projectoption.h"
#include "library/quotalibrary.h"
#include "store/numbers/values.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ostrel::content {

namespace {

using store::Database;
using store::Row;

// Categories a whole-quota coefficient applies to: not the engine's own lines (0), mixes (4, costed
// through their components), main material (5) and equipment (6).
const QString kQuotaLines = QStringLiteral(" AND cjlb NOT IN (0, 4, 5, 6)");

// The columns of a content line that a kept manual edit carries.
const QString kLineColumns = QStringLiteral("cjid, mc, xhgg, dw, dedj, scdj, shl, xs, cjlb, sc, note");

// A content line the user changed by hand, as it stood before the rebuild.
struct ManualLine {
  // Read by position, so the indexes below and in writeLine depend on the order of kLineColumns: 0
  // is the code, 1 the name, 10 the note.
  Row line;  // kLineColumns
  QString note() const { return line[10].toString(); }
  QString code() const { return line[0].toString(); }
};

// Manual edits are recognised by the prefix of their note, so a line with any other note is lost
// in a rebuild. Must run before hlb is cleared, as the rows are copied out here.
std::vector<ManualLine> manualLines(const Database& gc, qint64 id) {
  std::vector<ManualLine> out;
  for (const Row& r : gc.query(QStringLiteral("SELECT %1 FROM hlb WHERE id = ? AND (note LIKE '增加%' OR note LIKE '替换:%' OR "
                                              "note LIKE '原消耗量:%') ORDER BY stid")
                                   .arg(kLineColumns),
                               {id})) {
    out.push_back({r});
  }
  return out;
}

// The code is compared without regard to case; when the row holds it more than once, the line with
// the lowest stid answers.
std::optional<qint64> lineOf(const Database& gc, qint64 id, const QString& code) {
  const auto r = gc.queryOne(QStringLiteral("SELECT stid FROM hlb WHERE id = ? AND cjid = ? COLLATE NOCASE ORDER BY stid LIMIT 1"), {id, code});
  return r ? std::optional<qint64>((*r)[0].toLongLong()) : std::nullopt;
}

// Overwrites the content columns in place; stid, id and lb stay, so the line keeps its position
// among the row's lines. The note is written back too, which lets the next rebuild recognise the
// edit again.
void writeLine(const Database& gc, qint64 stid, const Row& l) {
  gc.execute(QStringLiteral("UPDATE hlb SET cjid = ?, mc = ?, xhgg = ?, dw = ?, dedj = ?, scdj = ?, shl = ?, xs = ?, cjlb = ?, sc = ?, note = ? "
                            "WHERE stid = ?"),
             {l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10], stid});
}

// Puts the manual edits back on the rebuilt content; answers the lines it carried over.
QStringList restoreManualLines(const DocSlot& doc, qint64 id, const std::vector<ManualLine>& manual) {
  const Database& gc = doc.gcdb;
  QStringList kept;
  for (const ManualLine& m : manual) {
    const QString note = m.note();
    // The line's own code is tried first, so an added line whose code the rebuilt content already
    // has overwrites that line instead of appearing twice.
    std::optional<qint64> target = lineOf(gc, id, m.code());
    // The rebuilt content holds the resource from before the replacement. Its code follows the
    // three characters of the prefix, so "替换:1001" looks for 1001.
    if (!target && note.startsWith(QStringLiteral("替换:"))) target = lineOf(gc, id, note.mid(3));
    if (target) {
      writeLine(gc, *target, m.line);
    } else if (note.startsWith(QStringLiteral("增加"))) {
      gc.execute(QStringLiteral("INSERT INTO hlb (id, lb, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kLineColumns),
                 {id, doc.dqsy, m.line[0], m.line[1], m.line[2], m.line[3], m.line[4], m.line[5], m.line[6], m.line[7], m.line[8],
                  m.line[9], m.line[10]});
    } else {
      continue;  // the line it changed is no longer in the content
    }
    kept << m.code() + QLatin1Char(' ') + m.line[1].toString();
  }
  return kept;
}

// xs of the row's lines of a category condition, changed by an item value.
void applyCoefficient(const Database& gc, qint64 id, const QString& condition, const AdjValue& v) {
  // The condition is appended as SQL text and has to start with " AND"; an empty one would change
  // every line of the row. The new value is worked out here from the old xs, hence one update per
  // line.
  for (const Row& r : gc.query(QStringLiteral("SELECT stid, xs FROM hlb WHERE id = ?") + condition, {id})) {
    gc.execute(QStringLiteral("UPDATE hlb SET xs = ? WHERE stid = ?"), {applyAdjValue(v, val(r[1])), r[0]});
  }
}

// An empty answer means the item names no category, which optionItem takes as the sign to read it
// as "code=value".
QString categoryCondition(const QString& item) {
  if (item.contains(QStringLiteral("人工×"))) return QStringLiteral(" AND cjlb = 1");
  if (item.contains(QStringLiteral("材料×"))) return QStringLiteral(" AND cjlb = 2");
  if (item.contains(QStringLiteral("机械×"))) return QStringLiteral(" AND cjlb = 3");
  return QString();
}

// Carries out option items and mix swaps on the setup's row. It keeps references, so the document,
// the setup and the question function must outlive it; applyConversion uses it as a local.
class Applier {
 public:
  Applier(DocSlot& doc, const ConversionSetup& s, const ParaQuestion& ask) : doc_(doc), gc_(doc.gcdb), s_(s), ask_(ask) {}

  // Options, in row order.
  QString options() {
    QStringList described;
    for (const OptionRule& o : s_.options) {
      if (!o.ticked) continue;
      described << o.description;
      // Codes hold several items, each closed by ";", and they are applied from left to right. A
      // later item therefore sees the lines an earlier one has replaced or added.
      for (const QString& item : o.codes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) optionItem(o, item.trimmed());
    }
    return described.join(QString());
  }

  // The mix swap: the row's mix line becomes the new mix, whose components replace the old ones.
  QString swapMix(const QString& oldCode, const Row& mix) {
    // zkphb runs before the line is looked up and addphb after the line carries the new code, so
    // the new mix's components are added to a row already prepared for them.
    zkphb(doc_, s_.rowId, 0);
    if (const auto line = lineOf(gc_, s_.rowId, oldCode)) {
      // shl and xs are left out on purpose of the swap: the new mix takes over the consumption and
      // coefficient of the line it replaces.
      gc_.execute(QStringLiteral("UPDATE hlb SET cjid = ?, mc = ?, xhgg = ?, dw = ?, dedj = ?, scdj = ?, cjlb = ? WHERE stid = ?"),
                  {mix[0], mix[1], mix[2], mix[3], mix[4], mix[5], mix[6], *line});
    } else {
      gc_.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, xhgg, dw, dedj, scdj, cjlb) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {s_.rowId, doc_.dqsy, mix[0], mix[1], mix[2], mix[3], mix[4], mix[5], mix[6]});
    }
    addphb(doc_, mix[0].toString(), s_.rowId);
    return mix[1].toString();
  }

 private:
  void optionItem(const OptionRule& o, const QString& item) {
    const qint64 id = s_.rowId;
    if (item.contains(QStringLiteral("定额×"))) {
      // The three characters of "定额×" are cut off, so "定额×1.2" hands "1.2" to the parser. An item
      // that cannot be parsed changes nothing.
      if (const auto v = parseAdjValue(item.mid(3))) applyCoefficient(gc_, id, kQuotaLines, *v);
      return;
    }
    if (const QString condition = categoryCondition(item); !condition.isEmpty()) {
      QString text = item.mid(3).trimmed();
      // A bare number is turned into a multiplication: "人工×1.2" gives "1.2" and then "*1.2". Text
      // that is not a plain number goes to the parser as it stands.
      if (isNumeric(text)) text.prepend(QLatin1Char('*'));
      if (const auto v = parseAdjValue(text)) applyCoefficient(gc_, id, condition, *v);
      return;
    }
    // What remains is "code=value" or "old->new=value". For "1001->1002=1.05" the code part is
    // "1001->1002" and the value "1.05"; an item without "=" is passed over.
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    if (eq < 0) return;
    QString code = item.left(eq).trimmed();
    QString value = item.mid(eq + 1).trimmed();
    // The answer has to be put in before parsing, because parseAdjValue below is given the
    // finished value.
    if (value.contains(QStringLiteral("para"), Qt::CaseInsensitive)) value = paraValue(o, value);
    if (const qsizetype arrow = code.indexOf(QStringLiteral("->")); arrow >= 0) {
      const QString oldCode = code.left(arrow);
      code = code.mid(arrow + 2);
      // The replacement comes first and code now holds the new resource, so the value that follows
      // is applied to the line under its new code.
      replaceResource(oldCode, code);
    }
    const std::optional<AdjValue> v = parseAdjValue(value);
    if (!v) return;
    // Every op other than "x" calculates from the line's own shl. All lines with the code are
    // changed, each from its own old value.
    if (v->op != QLatin1Char('x')) {
      for (const Row& r : gc_.query(QStringLiteral("SELECT stid, shl FROM hlb WHERE id = ? AND cjid = ? COLLATE NOCASE"), {id, code})) {
        gc_.execute(QStringLiteral("UPDATE hlb SET shl = ? WHERE stid = ?"), {applyAdjValue(*v, val(r[1])), r[0]});
      }
      return;
    }
    // The consumption of another line, times a factor; the target line is added when missing.
    const auto source = gc_.queryOne(QStringLiteral("SELECT shl FROM hlb WHERE id = ? AND cjid = ? COLLATE NOCASE ORDER BY stid LIMIT 1"),
                                     {id, v->source});
    // Without the source line there is no consumption to derive from, so the item ends before a
    // target line is added.
    if (!source) return;
    if (!lineOf(gc_, id, code)) {
      const auto m = libraryResource(code);
      if (!m) return;
      // The new line gets no shl here; the update below gives it one, calculated from the source's
      // consumption.
      gc_.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, doc_.dqsy, (*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5], (*m)[6], (*m)[7]});
    }
    gc_.execute(QStringLiteral("UPDATE hlb SET shl = ? WHERE id = ? AND cjid = ? COLLATE NOCASE"), {applyAdjValue(*v, val((*source)[0])), id, code});
  }

  // "para" in a value: the user's answer takes its place, the rest evaluated; no answer = "*1".
  QString paraValue(const OptionRule& o, const QString& value) const {
    const std::optional<QString> answer = ask_ ? ask_(o.name) : std::nullopt;
    // A cancelled, blank or non-numeric answer ends in the neutral factor, so the item still
    // parses but multiplies by one.
    if (!answer || answer->trimmed().isEmpty() || !isNumeric(*answer)) return QStringLiteral("*1");
    QString rest = value;
    const QChar op = rest.isEmpty() ? QChar() : rest[0];
    // The leading operator is set aside because it belongs to the adjustment, not to the formula.
    // With "*(1+0.1*para)" and the answer 3, "(1+0.1*(3))" is evaluated to 1.3 and "*1.3" is
    // returned. The brackets around the answer keep a negative number in one piece.
    if (QStringLiteral("*/+-").contains(op)) rest = rest.mid(1);
    rest.replace(QStringLiteral("para"), QLatin1Char('(') + answer->trimmed() + QLatin1Char(')'), Qt::CaseInsensitive);
    const QString computed = calc::evalgs(rest);
    if (computed.isEmpty()) return QStringLiteral("*1");
    return QStringLiteral("*/+-").contains(op) ? op + computed : computed;
  }

  // The first line of the old resource becomes the library's new resource.
  void replaceResource(const QString& oldCode, const QString& newCode) {
    const auto line = lineOf(gc_, s_.rowId, oldCode);
    const auto m = libraryResource(newCode);
    // Both the old line and the library's new resource must exist; otherwise the old line stays as
    // it is. shl and xs are not touched by the update, so the replacement starts with the old
    // consumption.
    if (!line || !m) return;
    gc_.execute(QStringLiteral("UPDATE hlb SET cjid = ?, mc = ?, xhgg = ?, dw = ?, dedj = ?, scdj = ?, cjlb = ?, sc = ? WHERE stid = ?"),
                {(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5], (*m)[6], (*m)[7], *line});
  }

  // The order of the selected columns is a contract with the callers, which copy them by position,
  // sc being the eighth. No answer means the library has no cjb table or no such code.
  std::optional<Row> libraryResource(const QString& code) const {
    const library::QuotaLibrary lib(doc_.dedb);
    const QString cjb = lib.realTable(QStringLiteral("cjb"));
    if (cjb.isEmpty()) return std::nullopt;
    return lib.db().queryOne(QStringLiteral("SELECT cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc FROM %1 WHERE cjid = ? COLLATE NOCASE")
                                 .arg(store::quoteIdentifier(cjb)),
                             {code});
  }

  DocSlot& doc_;
  const Database& gc_;
  const ConversionSetup& s_;
  const ParaQuestion& ask_;
};

// Selects the first seven columns of libraryResource in the same order, without sc, as swapMix
// expects them. An empty code is refused before the query.
std::optional<Row> libraryMix(const DocSlot& doc, const QString& code) {
  const library::QuotaLibrary lib(doc.dedb);
  const QString cjb = lib.realTable(QStringLiteral("cjb"));
  if (cjb.isEmpty() || code.isEmpty()) return std::nullopt;
  return lib.db().queryOne(
      QStringLiteral("SELECT cjid, mc, xhgg, dw, dedj, scdj, cjlb FROM %1 WHERE cjid = ? COLLATE NOCASE").arg(store::quoteIdentifier(cjb)), {code});
}

// The name with its measured value replaced: "厚度15cm水泥稳定碎石", unit cm, 20 → "厚度20cm水泥稳定碎石".
QString renamed(const QString& name, const QString& unit, const QString& actual) {
  const qsizetype at = unit.isEmpty() ? -1 : name.indexOf(unit);
  if (at < 0) return name;
  QString head = name.left(at);
  // Strips at most five digits or points directly before the first occurrence of the unit:
  // "厚度15cm" loses "5" and "1", then 20 is put in front of "cm". Where no digits stand there, the
  // value is simply inserted before the unit.
  for (int i = 0; i < 5 && !head.isEmpty() && (head.back().isDigit() || head.back() == QLatin1Char('.')); ++i) head.chop(1);
  return head + actual + name.mid(at);
}

// The strength grade at the head of a mix's name: "C25" of "C25水泥混凝土", "M7.5" of "M7.5水泥砂浆".
QString gradeOf(const QString& mixName) {
  // Anchored at the start, so a mix whose name has its grade elsewhere gives an empty text and
  // mixRenamed falls back to the whole name.
  static const QRegularExpression grade(QStringLiteral("^[A-Za-z]+\\d+(?:\\.\\d+)?"));
  return grade.match(mixName.trimmed()).captured(0);
}

// The row's name once its mix changed from one to another: the old mix's grade in the name becomes the
// new one's ("C25混凝土基础" → "C30混凝土基础"), or the old mix's whole name the new one's; a name
// that names neither stays.
QString mixRenamed(const QString& name, const QString& oldMix, const QString& newMix) {
  const QString from = gradeOf(oldMix);
  const QString to = gradeOf(newMix);
  if (!from.isEmpty() && !to.isEmpty()) {
    // The look-around conditions make a grade match as a whole: C25 is not found inside "AC25" or
    // "C25.5", which are read as tokens of their own and then differ in the comparison.
    static const QRegularExpression token(QStringLiteral("(?<![A-Za-z0-9.])([A-Za-z]+\\d+(?:\\.\\d+)?)(?![0-9.])"));
    for (auto it = token.globalMatch(name); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      if (m.captured(1).compare(from, Qt::CaseInsensitive) != 0) continue;
      // Just the first matching grade is replaced; other grades in the name, such as that of a
      // second material, remain.
      return name.left(m.capturedStart(1)) + to + name.mid(m.capturedEnd(1));
    }
  }
  const qsizetype at = oldMix.isEmpty() ? -1 : name.indexOf(oldMix);
  return at < 0 ? name : name.left(at) + newMix + name.mid(at + oldMix.size());
}

}  // namespace

int auxiliaryMultiple(double quotient) {
  const double t = roundHalfAway(std::abs(quotient), 1);
  // The small allowance keeps a value that is a hair above a whole number through floating-point
  // error from being raised to the next one. A quotient of 0.04 is rounded to 0 and gives 0, which
  // the caller treats as no auxiliary quota at all.
  const int n = int(std::ceil(t - 1e-9));
  return quotient < 0 ? -n : n;
}

ConversionOutcome applyConversion(DocSlot& doc, const ConversionSetup& s, const ParaQuestion& askPara) {
  ConversionOutcome out;
  const Database& gc = doc.gcdb;
  const qint64 id = s.rowId;
  // debh is the number used to fetch content from the library and to build the combination; deh is
  // the row's own number, which may receive the mark "换".
  const auto row = gc.queryOne(QStringLiteral("SELECT debh, deh, mc FROM tjb WHERE id = ?"), {id});
  if (!row) {
    out.error = QStringLiteral("要取消的定额不存在！请选择正确的定额");
    return out;
  }
  const QString debh = (*row)[0].toString();
  const QString deh = (*row)[1].toString();
  const QString name = (*row)[2].toString();
  std::optional<Row> newMix;
  // Checked ahead of the transaction, so a refusal returns with the row, its lines and its stored
  // choices untouched.
  if (!s.pickedMix.isEmpty()) {
    newMix = libraryMix(doc, s.pickedMix);
    if (!newMix) {
      out.error = QStringLiteral("定额库中没有配合比[") + s.pickedMix + QStringLiteral("]，换算未执行。");
      return out;
    }
  }

  store::Transaction tx(gc);
  // Manual lines and the uniform swap are both read now, because the deletes from hlb and hsb
  // below remove their sources.
  const std::vector<ManualLine> manual = manualLines(gc, id);
  // A uniform mix swap of the whole unit rides in the row's kind-1 record after its options.
  QString uniformSwap;
  for (const Row& r : gc.query(QStringLiteral("SELECT nr FROM hsb WHERE id = ? AND lb = 1 ORDER BY stid"), {id}))
    if (uniformSwap.isEmpty()) uniformSwap = swapPart(r[0].toString());
  const bool uniform = !uniformSwap.isEmpty();
  bool rebuilt = false;
  // Adjustments multiply what is in the lines, so a second edit has to start from the library's
  // content again. Without the rebuild, a factor of 1.1 confirmed twice would end as 1.21.
  if (s.editMode) {
    for (const char* table : {"hlb", "gcf", "cjhlb"}) gc.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id});
    taode(doc, id, debh);
    rebuilt = true;
  }

  // The stored choices are replaced as a whole, so a choice taken back in the dialog leaves no
  // record behind.
  gc.execute(QStringLiteral("DELETE FROM hsb WHERE id = ?"), {id});
  bool swapKept = false;
  for (const auto& [kind, nr] : encodeChoices(s)) {
    swapKept = swapKept || kind == 1;
    // The uniform swap does not come from the dialog and encodeChoices knows nothing of it, so it
    // is appended to the new kind-1 record here.
    gc.execute(QStringLiteral("INSERT INTO hsb (id, lb, nr) VALUES (?, ?, ?)"), {id, kind, kind == 1 ? kindOneRecord(nr, uniformSwap) : nr});
    out.changed = true;
  }
  // With no option ticked there is no kind-1 record to append to, so the swap gets one of its own.
  // This does not count as a change of the row.
  if (uniform && !swapKept) gc.execute(QStringLiteral("INSERT INTO hsb (id, lb, nr) VALUES (?, 1, ?)"), {id, uniformSwap});

  // Pieces of the description in their fixed order: auxiliary quota, coefficient boxes, options,
  // soil proportions, mix.
  std::array<QString, 5> parts;
  // Auxiliary quota: the first rule with an actual value counts.
  const AuxiliaryRule* used = nullptr;
  for (const AuxiliaryRule& a : s.auxiliary) {
    if (!a.actual.trimmed().isEmpty() && a.actual.trimmed() != a.step) {
      used = &a;
      break;
    }
  }
  if (used && isNumeric(used->actual) && val(used->step) != 0) {
    // With base 15, step 1 and an actual value of 20 the quotient is 5 and the expression ends in
    // "*j5"; an actual value of 12 gives "*j-3". The test above has ruled out a step of zero.
    const double quotient = (val(used->actual) - s.auxiliary.front().base) / val(used->step);
    if (const int n = auxiliaryMultiple(quotient); n != 0) {
      const QString expression = debh + QLatin1Char('+') + used->deh + QStringLiteral("*j") + QString::number(n);
      saveCombination(doc, id, deh, combine(doc, expression, deh));
      parts[0] = QStringLiteral("×") + QString::number(n);
      rebuilt = true;
    } else {
      // A multiple of zero clears the rule, which also keeps the measured value in the name as it
      // was; the rename further down depends on this pointer.
      used = nullptr;
    }
  } else {
    used = nullptr;
  }
  // Waits until both possible rebuilds, the one from the library and the combination, are done.
  // Restored earlier, the edits could be overwritten by the combination.
  if (rebuilt) out.keptLines = restoreManualLines(doc, id, manual);

  static const char* const kBoxConditions[] = {" AND cjlb NOT IN (0, 4, 5, 6)", " AND cjlb = 1", " AND cjlb = 2", " AND cjlb = 3"};
  static const char* const kBoxNames[] = {"定额*", "人工*", "材料*", "机械*"};
  for (int k = 0; k < 4; ++k) {
    const QString text = s.coefficients[size_t(k)].trimmed();
    if (text == QStringLiteral("1") || !isNumeric(text)) continue;
    // The value is assigned, not multiplied, and the boxes run from general to specific. With 1.1
    // for the quota and 1.2 for labour, labour lines end at 1.2, while material and machine lines
    // stay at 1.1.
    gc.execute(QStringLiteral("UPDATE hlb SET xs = ? WHERE id = ?") + QLatin1String(kBoxConditions[k]), {val(text), id});
    parts[1] += QString::fromUtf8(kBoxNames[k]) + text;
  }

  // Options come after the boxes because they calculate from the current xs; in the reverse order
  // the boxes would overwrite their result.
  Applier applier(doc, s, askPara);
  parts[2] = applier.options();

  QStringList proportions;
  for (const SoilRule& soil : s.soil) {
    // Unchanged proportions are listed as well, so the description shows the full ratio, for
    // example "10:90", once at least one of them differs.
    proportions << numberText(soil.adjusted);
    if (soil.adjusted == soil.base || soil.base == 0) continue;
    // Consumption is scaled by the ratio of the proportions: from 12 to 10, a shl of 102 becomes
    // 85. A base of zero was skipped above, as it cannot be divided by.
    gc.execute(QStringLiteral("UPDATE hlb SET shl = shl * ? WHERE id = ? AND cjid = ? COLLATE NOCASE"), {soil.adjusted / soil.base, id, soil.cjid});
  }
  if (std::any_of(s.soil.begin(), s.soil.end(), [](const SoilRule& r) { return r.adjusted != r.base; })) parts[3] = proportions.join(QLatin1Char(':'));

  // This is the mix from when the setup was loaded. After a rebuild the line may carry another
  // code, which the second case below has to allow for.
  const QString oldMix = s.currentMix.cjid;
  if (newMix && !oldMix.isEmpty()) {
    parts[4] = applier.swapMix(oldMix, *newMix);
    out.changed = true;
  } else if (uniform && rebuilt && !oldMix.isEmpty()) {
    // The rebuilt content carries the library's variant again: the swap goes back onto that line.
    const QStringList swap = uniformSwap.split(QLatin1Char('\\'));
    // The first part of the stored swap is the code of the mix to put back. The line to change is
    // sought through familyVariantOf, then under the setup's code; if neither leads to a line,
    // zkphb runs as it does for a row without a swap.
    const auto mix = libraryMix(doc, swap.value(0));
    const QString rebuiltMix = familyVariantOf(doc, id, swap.value(0));
    if (mix && !rebuiltMix.isEmpty()) applier.swapMix(rebuiltMix, *mix);
    else if (mix && lineOf(gc, id, oldMix)) applier.swapMix(oldMix, *mix);
    else zkphb(doc, id, 1);
  } else {
    zkphb(doc, id, 1);
  }

  if (out.changed) {
    // The mark is added once: a number that already contains "换" is left alone, and the project
    // setting can suppress it.
    if (!doc.xtcs[kNoConversionMark] && !deh.contains(QStringLiteral("换"))) {
      gc.execute(QStringLiteral("UPDATE tjb SET deh = ? WHERE id = ?"), {deh + QStringLiteral("换"), id});
    }
    QString description;
    for (const QString& p : parts) {
      if (!p.isEmpty()) description += p + QStringLiteral(", ");
    }
    // Every piece was followed by a comma and a space. Trimming removes the last space, so that
    // the comma is the final character and can be cut off.
    description = description.trimmed();
    if (description.endsWith(QLatin1Char(','))) description.chop(1);
    gc.execute(QStringLiteral("UPDATE tjb SET nr = ? WHERE id = ?"), {description, id});
  }
  // The name follows the row's mix when the conversion changed it (a swap, or a rebuild that took
  // an earlier swap back), then the measured value of the auxiliary quota.
  QString newName = name;
  // Read from the finished content, so a swap, a rebuild and a mix put back are all covered by one
  // comparison with the mix at loading.
  const auto mixAfter = gc.queryOne(QStringLiteral("SELECT cjid, mc FROM hlb WHERE id = ? AND cjlb = 4 ORDER BY stid LIMIT 1"), {id});
  if (mixAfter && !oldMix.isEmpty() && (*mixAfter)[0].toString().compare(oldMix, Qt::CaseInsensitive) != 0) {
    newName = mixRenamed(newName, s.currentMix.mc, (*mixAfter)[1].toString());
  }
  // The last two characters of the first auxiliary rule's caption serve as the unit to look for in
  // the name.
  if (used) newName = renamed(newName, s.auxiliary.front().name.right(2), used->actual.trimmed());
  if (newName != name) gc.execute(QStringLiteral("UPDATE tjb SET mc = ? WHERE id = ?"), {newName, id});
  // The lines rebuilt from the library carry the project's market prices, as every other line
  // does, and cost the row again.
  rowFilled(doc, gc.scalar(QStringLiteral("SELECT bg FROM tjb WHERE id = ?"), {id}).toInt() == 10 ? 10 : 1, id);
  // The changes to the lines, the stored choices, the row's texts and the costing mark are
  // committed together; applied is set after that.
  tx.commit();
  out.applied = true;
  return out;
}

}  // namespace ostrel::content
