/*
 * Evaluates text formulas with named constants, built-in functions and a pow{a,b} form, and keeps
 * compiled texts for reuse. A text goes from ParseExpression to parse, which rewrites pow, then to
 * compile, which makes tokens, and Run walks the tokens to a number. Constants live in numbered
 * slots and tokens hold the slot number, not the value, so a cached formula follows later changes
 * of its constants. Failures go into a single last-error record while a number is still returned,
 * so only the error tells whether that number counts.
 */
#include "calc/expression/expressionparser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "store/numbers/values.h"

namespace ostrel::calc {

namespace {

// The value of PI the evaluator has always used, also for degrees in SIN and COS.
constexpr double kPi = 3.14159265358979;

// Deeper nesting of parentheses or calls is refused rather than risking the stack.
constexpr int kMaxDepth = 200;
// pow{a,b} rewrites may nest in b; deeper texts are read unchanged.
constexpr int kMaxPowDepth = 32;
// Distinct formula texts kept read; the cache starts afresh beyond this.
constexpr qsizetype kCacheLimit = 4096;

// The order must match kReservedWords: reservedIndex returns a place in that array and
// callBuiltinFunction switches on it as a Function.
enum Function { Sin, Cos, Abs, Tan, Atn, Exp, Log, Int, Fix, Sqrt, Sqr };
constexpr std::array<const char16_t*, 11> kReservedWords = {
    u"SIN", u"COS", u"ABS", u"TAN", u"ATN", u"EXP", u"LOG", u"INT", u"FIX", u"SQRT", u"SQR"};

// The order must match Operator, whose values start at 1: compile stores the place plus one, so
// "*" at place 2 becomes 3, Times.
constexpr char16_t kOperators[] = u"+-*/()";
enum Operator { Plus = 1, Minus, Times, Divide, Open, Close };

// Expects the key in upper case, as the comparison is exact. The -1 for other names travels in the
// token and becomes FunctionMissing only if the name is called.
int reservedIndex(const QString& key) {
  for (std::size_t i = 0; i < kReservedWords.size(); ++i) {
    if (key == QStringView(kReservedWords[i])) return int(i);
  }
  return -1;
}

// Other white space, such as a line break, is not skipped and ends the scan as an unknown
// character.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isIdentifierChar(QChar c) { return isLetter(c) || isDigit(c) || c == u'_'; }

// Trims spaces at both ends (tabs stay, as names are compared).
QString trimSpaces(const QString& text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && text.at(from) == u' ') ++from;
  while (to > from && text.at(to - 1) == u' ') --to;
  return text.mid(from, to - from);
}

}  // namespace

// Walks the tokens of one formula with the levels of the grammar: sum, product, signed value,
// atom. A failing sum yields 0 and does not pass the failure up; a failing product passes it to
// its sum; a failing value or atom yields 0. Scanning goes on from where the failure left it.
class clsExpressionParser::Run {
 public:
  // Parser and formula are held by reference, so both must outlive the run.
  Run(clsExpressionParser& parser, const Formula& formula) : p_(parser), f_(formula) {}

  double expression() {
    double value = parseNumExp();
    // Leftover tokens replace an earlier error: 1/0 reports DivisionByZero, while 1/0+2 stops
    // before the "+" and reports SyntaxError. The value is not cleared, so 1+2) returns 3 with the
    // error set.
    if (token().kind != Token::End) p_.fail(SyntaxError);
    p_.lastPosition_ = token().position;
    return value == 0 ? 0.0 : value;  // no negative zero
  }

 private:
  // Needs no bounds check: compile closes the list with End or Stop, and at_ is never moved past
  // either.
  const Token& token() const { return f_.tokens[at_]; }
  bool isOperator(int op) const {
    const Token& t = token();
    return t.kind == Token::Operator && t.op == op;
  }

  double parseNumExp() {
    // The formula itself takes the first level, so 199 nested parentheses are evaluated and the
    // 200th is refused.
    if (depth_ >= kMaxDepth) {
      p_.fail(OutOfStackSpace);
      return 0;
    }
    ++depth_;
    double value = sum();
    --depth_;
    return value;
  }

  double sum() {
    double value;
    if (!parseTerm(value)) return 0;
    for (;;) {
      const Token& t = token();
      if (t.kind == Token::End) return value;
      if (t.kind != Token::Operator) {
        p_.fail(SyntaxError);
        return 0;
      }
      // A parenthesis ends the sum without an error here; the caller decides whether it belongs
      // there.
      if (t.op != Plus && t.op != Minus) return value;
      const bool add = t.op == Plus;
      ++at_;
      double term;
      if (!parseTerm(term)) return 0;
      value = add ? value + term : value - term;
      if (!std::isfinite(value)) {
        p_.fail(Overflow);
        return 0;
      }
    }
  }

  // False when the product failed; the failure is recorded and the enclosing sum becomes 0.
  bool parseTerm(double& out) {
    double value = parseValue();
    for (;;) {
      const Token& t = token();
      if (t.kind == Token::End) break;
      if (t.kind != Token::Operator) {
        p_.fail(SyntaxError);
        return false;
      }
      // Works from left to right, so 8/4*2 is 4.
      if (t.op == Times) {
        ++at_;
        value *= parseValue();
      } else if (t.op == Divide) {
        ++at_;
        const double divisor = parseValue();
        // A divisor that failed also arrives as 0, so 1/X with X undefined ends as DivisionByZero
        // in place of ConstantMissing.
        if (divisor == 0) {
          p_.fail(DivisionByZero);
          return false;
        }
        value /= divisor;
      } else {
        break;
      }
      if (!std::isfinite(value)) {
        p_.fail(Overflow);
        return false;
      }
    }
    out = value;
    return true;
  }

  // Takes one sign at most, also after another operator: 2*-3 is -6, while the second "-" of --2
  // reaches parseAtom and is a SyntaxError.
  double parseValue() {
    double sign = 1;
    if (isOperator(Minus)) {
      ++at_;
      sign = -1;
    } else if (isOperator(Plus)) {
      ++at_;
    }
    double value;
    if (isOperator(Open)) {
      ++at_;
      value = parseNumExp();
      if (!isOperator(Close)) {
        p_.fail(ParenthesisExpected);
        return 0;
      }
      ++at_;
    } else {
      value = parseAtom();
    }
    return sign * value;
  }

  double parseAtom() {
    const Token& t = token();
    switch (t.kind) {
      case Token::Number:
        ++at_;
        return t.number;
      case Token::Name: {
        // The reference t stays on the name token while at_ moves on, so its slot and function can
        // still be read below.
        ++at_;
        const QString& name = f_.names[std::size_t(t.name)];
        // Only a following "(" makes a name a call. SIN alone is looked up as a constant and is
        // missing, since reserved words cannot be defined.
        if (isOperator(Open)) {
          ++at_;
          const double argument = parseNumExp();
          if (!isOperator(Close)) {
            p_.fail(ParenthesisExpected);
            return 0;
          }
          ++at_;
          // The function runs even if its argument failed and became 0, so LOG(X) with X undefined
          // reports InvalidArgument.
          return p_.callBuiltinFunction(t.function, name, argument);
        }
        if (p_.defined_[std::size_t(t.slot)]) return p_.values_[std::size_t(t.slot)];
        p_.fail(ConstantMissing, name);
        return 0;
      }
      case Token::Stop:
        p_.fail(t.error);
        return 0;
      default:  // the end of the text or an operator where a value must stand
        p_.fail(SyntaxError);
        return 0;
    }
  }

  clsExpressionParser& p_;
  const Formula& f_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

// PI is an ordinary constant, not a reserved word, so it can be replaced or removed like the
// others.
clsExpressionParser::clsExpressionParser() { AddConstant(QStringLiteral("PI"), kPi); }

// Undefines all constants, PI included. The slots themselves stay, because cached formulas refer
// to them by number.
void clsExpressionParser::clsConstant() {
  std::fill(defined_.begin(), defined_.end(), 0);
  fail(NoError);
}

// The error is cleared only here, not in parse, so a failure inside a pow part stays on record
// even when the rewritten text evaluates well.
double clsExpressionParser::ParseExpression(const QString& text) {
  fail(NoError);
  return parse(text, 0);
}

double clsExpressionParser::parse(const QString& text, int depth) {
  // pow{a,b}: the first form of the text becomes the number (a/100)^b, written into the text.
  const qsizetype powAt = text.indexOf(u"pow");
  // The match is case-sensitive. For example 2+pow{50,2} is rewritten to 2+0.25 and gives 2.25.
  if (powAt >= 0 && depth < kMaxPowDepth) {
    const qsizetype braceAt = text.indexOf(u'{');
    const QString rest = braceAt >= 0 ? text.mid(braceAt + 1) : QString();
    const qsizetype closeAt = rest.indexOf(u'}');
    const QString inner = rest.left(closeAt);
    const qsizetype commaAt = closeAt >= 0 ? inner.indexOf(u',') : -1;
    // If a brace or the comma is missing, the text is read as it stands.
    if (braceAt >= 0 && closeAt >= 0 && commaAt >= 0) {
      // The exponent is taken as a 16-bit integer, halves to even; out of range or negative is 0.
      double exponent = std::nearbyint(parse(inner.mid(commaAt + 1), depth + 1));
      // The negated test also catches a value that is not a number. An exponent of 0 makes the
      // power 1, so pow{50,-1} gives 1.
      if (!(exponent >= -32768 && exponent <= 32767) || exponent < 0) exponent = 0;
      // "/100" divides only the last term of a: pow{1+5,2} is (1 + 5/100)^2.
      const double base = parse(inner.left(commaAt) + QStringLiteral("/100"), depth + 1);
      const double power = std::pow(base, exponent);
      if (!std::isfinite(power)) {
        fail(Overflow);
        return 0;
      }
      // The number is written out plainly (15 significant digits, no exponent) for reading back.
      return evaluate(compile(text.left(powAt) + numberText(power) + rest.mid(closeAt + 1)));
    }
  }
  // Only unrewritten texts are cached. A rewritten one contains a computed number that may differ
  // next time, so it is compiled afresh.
  return evaluate(formulaOf(text));
}

// The reference points into the cache and holds only until the next insertion or clearing, so it
// must be used up before another text is read.
const clsExpressionParser::Formula& clsExpressionParser::formulaOf(const QString& text) {
  const auto found = cache_.constFind(text);
  if (found != cache_.cend()) return *found;
  if (cache_.size() >= kCacheLimit) cache_.clear();
  return *cache_.insert(text, compile(text));
}

// Positions in tokens count from 1. Undefined names compile too, since whether a constant exists
// is checked only at evaluation.
clsExpressionParser::Formula clsExpressionParser::compile(const QString& text) {
  Formula formula;
  const qsizetype n = text.size();
  qsizetype i = 0;
  const auto skipBlanks = [&] {
    while (i < n && isBlank(text.at(i))) ++i;
  };
  // The error is kept as a token instead of being recorded at once, so a formula taken from the
  // cache fails again on each evaluation.
  const auto stop = [&](qsizetype at, int error) {
    Token t;
    t.kind = Token::Stop;
    t.position = int(at + 1);
    t.error = error;
    formula.tokens.push_back(t);
  };
  skipBlanks();
  for (;;) {
    if (i >= n) {
      Token t;
      t.kind = Token::End;
      t.position = int(n + 1);
      formula.tokens.push_back(t);
      break;
    }
    const QChar c = text.at(i);
    const qsizetype op = QStringView(kOperators).indexOf(c);
    if (op >= 0) {
      Token t;
      t.kind = Token::Operator;
      t.op = quint8(op + 1);
      t.position = int(i + 1);
      formula.tokens.push_back(t);
      ++i;
      skipBlanks();
      continue;
    }
    // A number must start with a digit: "5." reads as 5, but ".5" stops the scan. Exponents are
    // not read, so 1e5 becomes the number 1 followed by the name e5.
    if (isDigit(c)) {
      const qsizetype start = i;
      int points = 0;
      std::string digits;
      while (i < n && (isDigit(text.at(i)) || text.at(i) == u'.')) {
        if (text.at(i) == u'.') ++points;
        digits += char(text.at(i).unicode());
        ++i;
      }
      // A second decimal point stops the scan at the number's start.
      if (points > 1) {
        stop(start, SyntaxError);
        break;
      }
      double value = 0;
      const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (result.ec == std::errc::result_out_of_range) {
        // Out of range: too large when the whole part is not zero, else too small to count.
        const std::size_t point = digits.find('.');
        if (digits.substr(0, point).find_first_not_of('0') != std::string::npos) {
          stop(start, Overflow);
          break;
        }
        value = 0;
      }
      Token t;
      t.kind = Token::Number;
      t.position = int(start + 1);
      t.number = value;
      formula.tokens.push_back(t);
      skipBlanks();
      continue;
    }
    if (isLetter(c)) {
      const qsizetype start = i;
      while (i < n && isIdentifierChar(text.at(i))) ++i;
      const QString name = text.mid(start, i - start);
      // Lookups use the upper-case key, so names ignore case; the spelling as written is kept for
      // the ConstantMissing message.
      const QString key = name.toUpper();
      Token t;
      t.kind = Token::Name;
      t.position = int(start + 1);
      t.slot = slotOf(key);
      t.function = reservedIndex(key);
      t.name = int(formula.names.size());
      formula.names.push_back(name);
      formula.tokens.push_back(t);
      skipBlanks();
      continue;
    }
    // Nothing starts here: the scan never gets past this character.
    stop(i, SyntaxError);
    break;
  }
  return formula;
}

double clsExpressionParser::evaluate(const Formula& formula) { return Run(*this, formula).expression(); }

// SIN and COS take degrees, so SIN(30) is 0.5, while TAN takes radians and ATN returns them.
double clsExpressionParser::callBuiltinFunction(int function, const QString& name, double x) {
  double value = 0;
  switch (function) {
    case Sin: return std::sin(x * kPi / 180);
    case Cos: return std::cos(x * kPi / 180);
    case Abs: return std::fabs(x);
    case Tan: return std::tan(x);
    case Atn: return std::atan(x);
    // EXP and SQR can overflow from a finite argument, so they break out to the check below
    // instead of returning.
    case Exp: value = std::exp(x); break;
    case Log:
      if (x <= 0) {
        fail(InvalidArgument);
        return 0;
      }
      return std::log(x);
    // INT rounds down and FIX towards zero: INT(-2.5) is -3, FIX(-2.5) is -2.
    case Int: return std::floor(x);
    case Fix: return std::trunc(x);
    // The sign is dropped first, so SQRT(-9) is 3.
    case Sqrt: return std::sqrt(std::fabs(x));
    case Sqr: value = x * x; break;  // the square, not the root
    default:
      fail(FunctionMissing, name.toUpper());
      return 0;
  }
  if (!std::isfinite(value)) {
    fail(Overflow);
    return 0;
  }
  return value;
}

// Finds or creates the slot of an upper-case key. values_ and defined_ must grow together, and a
// slot is never given up or renumbered, as tokens and numbered_ keep its number.
int clsExpressionParser::slotOf(const QString& key) {
  const auto found = slots_.constFind(key);
  if (found != slots_.cend()) return *found;
  const int slot = int(values_.size());
  values_.push_back(0);
  defined_.push_back(0);
  slots_.insert(key, slot);
  return slot;
}

std::optional<QString> clsExpressionParser::constantKey(const QString& name) {
  const QString key = trimSpaces(name).toUpper();
  if (key.isEmpty()) {
    // The name field carries the whole message for this error, and lastErrorMessage returns it
    // unchanged.
    fail(InvalidConstantName, QStringLiteral("Constant name cannot be null"));
    return std::nullopt;
  }
  if (!(key.at(0) >= u'A' && key.at(0) <= u'Z')) {
    fail(InvalidConstantName, QStringLiteral("Constant name must begin with a letter"));
    return std::nullopt;
  }
  for (const QChar c : key) {
    if (!isIdentifierChar(c)) {
      fail(InvalidConstantName, QStringLiteral("Invalid constant name"));
      return std::nullopt;
    }
  }
  return key;
}

void clsExpressionParser::AddConstant(const QString& name, double value) {
  fail(NoError);
  const std::optional<QString> key = constantKey(name);
  if (!key) return;
  const int slot = slotOf(*key);
  // A slot may exist without a constant, made by a formula that mentions the name or left by a
  // removal, so the flag decides and not the slot.
  if (defined_[std::size_t(slot)]) {
    fail(ConstantExists);
    return;
  }
  if (reservedIndex(*key) >= 0) {
    fail(ReservedWord);
    return;
  }
  values_[std::size_t(slot)] = value;
  defined_[std::size_t(slot)] = 1;
}

// Unlike AddConstant, overwrites an existing value, and defines the constant if there was none.
void clsExpressionParser::ReplaceConstant(const QString& name, double value) {
  fail(NoError);
  const std::optional<QString> key = constantKey(name);
  if (!key) return;
  if (reservedIndex(*key) >= 0) {
    fail(ReservedWord);
    return;
  }
  const int slot = slotOf(*key);
  values_[std::size_t(slot)] = value;
  defined_[std::size_t(slot)] = 1;
}

void clsExpressionParser::RemoveConstant(const QString& name) {
  fail(NoError);
  const QString key = trimSpaces(name).toUpper();
  const auto found = slots_.constFind(key);
  if (found == slots_.cend() || !defined_[std::size_t(*found)]) {
    fail(ConstantMissing, key);
    return;
  }
  // The old value stays in values_, but readers check this flag first.
  defined_[std::size_t(*found)] = 0;
}

// Undefines prefix1 to prefix<count>: "d" with 3 clears D1, D2 and D3. A count below 1 leaves even
// the last error untouched.
void clsExpressionParser::RemoveNumberedConstants(const QString& prefix, int count) {
  if (count < 1) return;
  fail(NoError);
  const QString key = trimSpaces(prefix).toUpper();
  // Place k holds the slot of number k+1. The list only grows, so the names are built and looked
  // up once per prefix.
  std::vector<int>& places = numbered_[key];
  while (int(places.size()) < count) places.push_back(slotOf(key + QString::number(places.size() + 1)));
  const std::size_t last = std::size_t(places[std::size_t(count - 1)]);
  // Must be read before the loop, which clears this flag as well.
  const bool lastDefined = defined_[last] != 0;
  for (int k = 0; k < count; ++k) defined_[std::size_t(places[std::size_t(k)])] = 0;
  // What removing the last one alone would have left.
  if (!lastDefined) fail(ConstantMissing, key + QString::number(count));
}

// Neither creates a slot nor touches the last error, so it can be called between a failure and its
// report.
std::optional<double> clsExpressionParser::constantValue(const QString& name) const {
  const auto found = slots_.constFind(trimSpaces(name).toUpper());
  if (found == slots_.cend() || !defined_[std::size_t(*found)]) return std::nullopt;
  return values_[std::size_t(*found)];
}

// Overwrites the former error and its name, so the latest failure is the one reported; NoError
// clears it.
void clsExpressionParser::fail(int number, const QString& name) {
  lastError_ = number;
  lastErrorName_ = name;
}

qint64 clsExpressionParser::lastErrorCode() const {
  // Numbers below SyntaxError are returned as they are, the others with the base added.
  return lastError_ >= SyntaxError ? kObjectErrorBase + lastError_ : lastError_;
}

QString clsExpressionParser::lastErrorMessage() const {
  switch (lastError_) {
    case NoError: return QString();
    case InvalidArgument: return QStringLiteral("Invalid procedure call or argument");
    case Overflow: return QStringLiteral("Overflow");
    case OutOfStackSpace: return QStringLiteral("Out of stack space");
    case SyntaxError: return QStringLiteral("Syntax Error");
    case DivisionByZero: return QStringLiteral("Division by Zero!");
    case ParenthesisExpected: return QStringLiteral("')' Expected");
    case InvalidConstantName: return lastErrorName_;
    case FunctionMissing: return QStringLiteral("Function ") + lastErrorName_ + QStringLiteral(" Does not exist");
    case ReservedWord: return QStringLiteral("The name is a reserved word");
    case ConstantExists: return QStringLiteral("The constant already exists");
    case ConstantMissing:
      return QStringLiteral("Constant name ") + lastErrorName_ + QStringLiteral(" does not exist");
  }
  return QString();
}

}  // namespace ostrel::calc
