/*
 * Turns the text of a fee formula into an array of nodes once, so that it can be computed for many
 * rows without reading the text again. compile cuts the text into tokens, and the parser appends a
 * node for each operand, operator and call, resolving column names to indexes on the way. evaluate
 * then works from the root node, taking column values from the given row and jgc from its
 * argument. While parsing, a failure travels up as the index -1 and its first message is kept.
 * While evaluating, an error in a part that is computed becomes the result of the whole formula,
 * whereas a null is an ordinary value with rules of its own for each operator and function.
 */
#include "calc/feeprogram/feeformula.h"

#include "store/numbers/values.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ostrel::calc {

namespace {

// Deeper nesting of parentheses or calls fails the formula rather than risking the stack; long
// chains of operators at one level are read and evaluated without recursion and need no limit.
constexpr int kMaxDepth = 200;

// The functions a fee formula may call, with their argument counts.
struct Function {
  const char* name;
  quint8 minArgs;
  quint8 maxArgs;
};
enum FunctionId : quint8 { Iif, Nz, Val, Format, Int, Fix, Round, Abs, Sgn, Sqr, Cint, Clng, Cdbl, Left, Right, Mid, Len, IsNullFn };
// The position of an entry is the function's number, so the order must be that of FunctionId; an
// entry out of place would run another function's code.
constexpr Function kFunctions[] = {
    {"iif", 3, 3}, {"nz", 1, 2},   {"val", 1, 1},  {"format", 1, 2}, {"int", 1, 1},   {"fix", 1, 1},
    {"round", 1, 2}, {"abs", 1, 1}, {"sgn", 1, 1}, {"sqr", 1, 1},    {"cint", 1, 1},  {"clng", 1, 1},
    {"cdbl", 1, 1}, {"left", 2, 2}, {"right", 2, 2}, {"mid", 2, 3},  {"len", 1, 1},   {"isnull", 1, 1},
};

int functionIndex(const QString& name) {
  for (int i = 0; i < int(std::size(kFunctions)); ++i) {
    if (name.compare(QLatin1String(kFunctions[i].name), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

struct Token {
  enum Kind { End, Number, Text, Name, Symbol, Bad };
  Kind kind = End;
  double number = 0;
  QString text;  // Text: the literal; Name: the name; Symbol: the operator
  // Set for a name written in [ ], which is then never taken for an operator word, a constant or a
  // function.
  bool bracketed = false;
};

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Cuts the text from left to right and stops at the first unreadable piece. The list ends with an
// End token in either case; the parser never steps past End, so it can look at the current token
// without a bounds check.
std::vector<Token> tokenize(const QString& s) {
  std::vector<Token> out;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    Token t;
    // A point starts a number only before a digit: ".5" is a number, while the point in tjb.column
    // becomes a symbol.
    if (isDigit(c) || (c == QLatin1Char('.') && i + 1 < n && isDigit(s[i + 1]))) {
      qsizetype j = i;
      while (j < n && isDigit(s[j])) ++j;
      if (j < n && s[j] == QLatin1Char('.')) {
        ++j;
        while (j < n && isDigit(s[j])) ++j;
      }
      // The exponent is taken only when a digit follows it. Otherwise j stays before the letter,
      // and "2e" is read as the number 2 and the name e.
      if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
        qsizetype k = j + 1;
        if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
        if (k < n && isDigit(s[k])) {
          while (k < n && isDigit(s[k])) ++k;
          j = k;
        }
      }
      t.kind = Token::Number;
      t.number = val(s.mid(i, j - i));
      i = j;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype j = i + 1;
      QString text;
      bool closed = false;
      while (j < n) {
        if (s[j] == c) {
          if (j + 1 < n && s[j + 1] == c) {  // a doubled quote stands for itself
            text += c;
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        text += s[j++];
      }
      // Without a closing quote the literal has swallowed the rest of the text, so the token is
      // unreadable and ends the list.
      t.kind = closed ? Token::Text : Token::Bad;
      t.text = text;
      i = j;
    } else if (c == QLatin1Char('[')) {
      const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
      if (close < 0) {
        t.kind = Token::Bad;
        i = n;
      } else {
        t.kind = Token::Name;
        t.text = s.mid(i + 1, close - i - 1).trimmed();
        t.bracketed = true;
        i = close + 1;
      }
    } else if (isNameStart(c)) {
      qsizetype j = i + 1;
      while (j < n && isNameChar(s[j])) ++j;
      t.kind = Token::Name;
      t.text = s.mid(i, j - i);
      i = j;
    } else {
      // The two-character operators stand before the single ones, or "<=" would be read as "<"
      // followed by "=".
      static const char* const kSymbols[] = {"<>", "<=", ">=", "+", "-", "*", "/", "\\", "^", "&",
                                             "=",  "<",  ">",  "(", ")", ",", "."};
      t.kind = Token::Bad;
      for (const char* sym : kSymbols) {
        const QLatin1String symbol(sym);
        if (QStringView(s).mid(i).startsWith(symbol)) {
          t.kind = Token::Symbol;
          t.text = symbol;
          i += symbol.size();
          break;
        }
      }
      if (t.kind == Token::Bad) i = n;
    }
    out.push_back(t);
    if (out.back().kind == Token::Bad) break;
  }
  out.push_back(Token{});
  return out;
}

// Number of a value for arithmetic: null stays null, a text must be a number.
SqlValue numeric(const SqlValue& v) {
  // Null and error come back unchanged, so callers must test the kind before they use the number.
  switch (v.kind) {
    case SqlValue::Number:
    case SqlValue::Null:
    case SqlValue::Error:
      return v;
    case SqlValue::Text:
      return isNumeric(v.text) ? SqlValue::ofNumber(val(v.text)) : SqlValue::error();
  }
  return SqlValue::error();
}

// Turns an infinite or undefined result into an error: 10^400 and (-8)^0.5 both end that way.
SqlValue checked(double v) { return std::isfinite(v) ? SqlValue::ofNumber(v) : SqlValue::error(); }

// A null gives an empty text here, so callers for which the two differ test for null first.
QString textOf(const SqlValue& v) {
  switch (v.kind) {
    case SqlValue::Number:
      return numberText(v.number);
    case SqlValue::Text:
      return v.text;
    default:
      return QString();
  }
}

// A value as the database functions read their argument.
QVariant variantOf(const SqlValue& v) {
  switch (v.kind) {
    case SqlValue::Number:
      return v.number;
    case SqlValue::Text:
      return v.text;
    default:
      return QVariant();
  }
}

// Whole number of an integer operator (Mod, \, Not, And, Or): rounded halves to even.
bool wholeNumber(double v, long long& out) {
  const double r = std::nearbyint(v);  // the default rounding mode rounds halves to even
  // The limit lies just under 2^63, beyond which the cast would be undefined. Written as a negated
  // comparison, the test turns NaN away too.
  if (!(std::fabs(r) < 9.2e18)) return false;
  out = static_cast<long long>(r);
  return true;
}

// True is -1, a number with all bits set, so the bitwise Not, And and Or serve as logical
// operators too: ~(-1) is 0 and ~0 is -1.
SqlValue boolean(bool b) { return SqlValue::ofNumber(b ? -1 : 0); }

}  // namespace

// Empty for a null, for an error and for a text that is not a number; a numeric text is converted.
std::optional<double> numberOf(const SqlValue& value) {
  const SqlValue v = numeric(value);
  if (v.kind != SqlValue::Number) return std::nullopt;
  return v.number;
}

// Recursive descent over the tokens, lowest precedence first: Or, And, Not, comparison, &, + -,
// Mod, \, * /, unary sign, ^.
class FeeFormula::Parser {
 public:
  // Keeps references to the formula and to the column lookup, so a parser must not outlive the
  // compile call that makes it.
  Parser(FeeFormula& f, std::vector<Token> tokens, const ColumnIndex& columns)
      : f_(f), tokens_(std::move(tokens)), columns_(columns) {}

  // Answers the index of the root node or -1. Leftover text is a failure, so "2 3" is not quietly
  // read as 2.
  int parseAll() {
    const int root = orExpr();
    if (root >= 0 && peek().kind != Token::End) return fail(QStringLiteral("unexpected text after the formula"));
    return root;
  }

 private:
  const Token& peek() const { return tokens_[pos_]; }
  bool isSymbol(const char* s) const { return peek().kind == Token::Symbol && peek().text == QLatin1String(s); }
  // The tokenizer delivers operator words as plain names; they become operators only where the
  // grammar asks for them.
  bool isWord(const char* w) const {
    return peek().kind == Token::Name && !peek().bracketed && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  bool acceptSymbol(const char* s) {
    if (!isSymbol(s)) return false;
    ++pos_;
    return true;
  }
  bool acceptWord(const char* w) {
    if (!isWord(w)) return false;
    ++pos_;
    return true;
  }
  // Keeps the first message, the one closest to the cause; the -1 passes up through unary and
  // binary, which add no node for a failed operand.
  int fail(const QString& message) {
    if (f_.error_.isEmpty()) f_.error_ = message;
    return -1;
  }
  // Nodes refer to each other by index because the vector may move them as it grows. Operands are
  // added before the operator that uses them.
  int add(Node n) {
    f_.nodes_.push_back(std::move(n));
    return int(f_.nodes_.size()) - 1;
  }
  int unary(Op op, int a) {
    if (a < 0) return -1;
    Node n;
    n.op = op;
    n.arg[0] = a;
    return add(n);
  }
  int binary(Op op, int a, int b) {
    if (a < 0 || b < 0) return -1;
    Node n;
    n.op = op;
    n.arg[0] = a;
    n.arg[1] = b;
    return add(n);
  }

  // This level and the binary ones below share a pattern: loop over the level's own operators and
  // fetch the operands from the next tighter level. Equal operators therefore group from the left:
  // 10-3-2 is (10-3)-2 = 5.
  int orExpr() {
    int a = andExpr();
    while (a >= 0 && acceptWord("or")) a = binary(Op::Or, a, andExpr());
    return a;
  }
  int andExpr() {
    int a = notExpr();
    while (a >= 0 && acceptWord("and")) a = binary(Op::And, a, notExpr());
    return a;
  }
  // Not is looser than a comparison: Not a = b negates the outcome of a = b.
  int notExpr() {
    int count = 0;
    while (acceptWord("not")) ++count;
    return unaryChain(Op::Not, count, comparison());
  }
  // Comparisons chain from the left, and each gives -1 or 0: 3 > 2 > 1 becomes -1 > 1 and so 0. Is
  // Null and Is Not Null may stand in the same chain.
  int comparison() {
    int a = concat();
    while (a >= 0) {
      if (acceptWord("is")) {
        const bool negated = acceptWord("not");
        if (!acceptWord("null")) return fail(QStringLiteral("Null expected after Is"));
        a = unary(negated ? Op::IsNotNull : Op::IsNull, a);
        continue;
      }
      Op op;
      if (acceptSymbol("=")) op = Op::Eq;
      else if (acceptSymbol("<>")) op = Op::Ne;
      else if (acceptSymbol("<=")) op = Op::Le;
      else if (acceptSymbol(">=")) op = Op::Ge;
      else if (acceptSymbol("<")) op = Op::Lt;
      else if (acceptSymbol(">")) op = Op::Gt;
      else break;
      a = binary(op, a, concat());
    }
    return a;
  }
  int concat() {
    int a = additive();
    while (a >= 0 && acceptSymbol("&")) a = binary(Op::Concat, a, additive());
    return a;
  }
  int additive() {
    int a = modulo();
    while (a >= 0) {
      if (acceptSymbol("+")) a = binary(Op::Add, a, modulo());
      else if (acceptSymbol("-")) a = binary(Op::Sub, a, modulo());
      else break;
    }
    return a;
  }
  // Products and whole divisions are read first, so 10 Mod 3*2 is 10 Mod 6 = 4.
  int modulo() {
    int a = intDivision();
    while (a >= 0 && acceptWord("mod")) a = binary(Op::Mod, a, intDivision());
    return a;
  }
  int intDivision() {
    int a = product();
    while (a >= 0 && acceptSymbol("\\")) a = binary(Op::IntDiv, a, product());
    return a;
  }
  int product() {
    int a = sign();
    while (a >= 0) {
      if (acceptSymbol("*")) a = binary(Op::Mul, a, sign());
      else if (acceptSymbol("/")) a = binary(Op::Div, a, sign());
      else break;
    }
    return a;
  }
  // The sign covers the whole power: -2^2 is -(2^2) = -4.
  int sign() {
    const int count = signs();
    return unaryChain(Op::Neg, count, power());
  }
  int power() {
    int a = primary();
    while (a >= 0 && acceptSymbol("^")) a = binary(Op::Pow, a, exponent());
    return a;
  }
  // An exponent may have signs of its own but is a single operand, so 2^-1 is 0.5 and 2^3^2 is
  // (2^3)^2 = 64.
  int exponent() {
    const int count = signs();
    return unaryChain(Op::Neg, count, primary());
  }
  // Reads a run of + and - signs; answers the number of minus signs.
  int signs() {
    int count = 0;
    for (;;) {
      if (acceptSymbol("-")) ++count;
      else if (!acceptSymbol("+")) return count;
    }
  }
  // Applies a unary operator count times, innermost first.
  int unaryChain(Op op, int count, int a) {
    for (int i = 0; i < count && a >= 0; ++i) a = unary(op, a);
    return a;
  }
  // Enters one level of parentheses or of a call's arguments; false beyond the limit.
  bool enter() {
    if (depth_ >= kMaxDepth) {
      fail(QStringLiteral("nested too deeply"));
      return false;
    }
    ++depth_;
    return true;
  }

  int primary() {
    const Token t = peek();
    switch (t.kind) {
      case Token::Number: {
        ++pos_;
        Node n;
        n.literal = SqlValue::ofNumber(t.number);
        return add(n);
      }
      case Token::Text: {
        ++pos_;
        Node n;
        n.literal = SqlValue::ofText(t.text);
        return add(n);
      }
      case Token::Symbol:
        if (acceptSymbol("(")) {
          if (!enter()) return -1;
          const int inner = orExpr();
          --depth_;
          if (inner < 0) return -1;
          if (!acceptSymbol(")")) return fail(QStringLiteral("')' expected"));
          return inner;
        }
        return fail(QStringLiteral("unexpected ") + t.text);
      case Token::Name:
        ++pos_;
        return name(t);
      case Token::End:
        return fail(QStringLiteral("incomplete formula"));
      case Token::Bad:
        return fail(QStringLiteral("unreadable text"));
    }
    return -1;
  }

  // Tries a call first when a parenthesis follows, then the words true, false, null and jgc, and
  // last a column. A bracketed name goes straight to the column, so [null] can name one.
  int name(const Token& t) {
    if (!t.bracketed) {
      if (isSymbol("(")) return call(t.text);
      Node n;
      if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        n.literal = SqlValue::ofNumber(-1);
        return add(n);
      }
      if (t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        n.literal = SqlValue::ofNumber(0);
        return add(n);
      }
      // A node left as it was created is a literal null.
      if (t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return add(n);
      // Unlike the words above, this one is matched with its case: JGC is looked up as a column.
      if (t.text == QLatin1String("jgc")) {
        n.op = Op::Jgc;
        return add(n);
      }
    }
    QString column = t.text;
    if (acceptSymbol(".")) {  // tjb.column
      if (column.compare(QLatin1String("tjb"), Qt::CaseInsensitive) != 0 || peek().kind != Token::Name) {
        return fail(QStringLiteral("unknown table ") + column);
      }
      column = peek().text;
      ++pos_;
    }
    // Names are resolved here, once. The node keeps only the index, so the rows evaluated later
    // must have their columns in the order the lookup assumed.
    const int index = columns_(column);
    if (index < 0) return fail(QStringLiteral("unknown name ") + column);
    Node n;
    n.op = Op::Column;
    n.column = index;
    return add(n);
  }

  int call(const QString& fname) {
    const int fn = functionIndex(fname);
    if (fn < 0) return fail(QStringLiteral("unknown function ") + fname);
    acceptSymbol("(");
    Node n;
    n.op = Op::Call;
    n.function = quint8(fn);
    if (!isSymbol(")")) {
      if (!enter()) return -1;
      do {
        // Tested before another argument is read, which keeps argc within the three places that
        // evaluation provides.
        if (n.argc == 3) return fail(QStringLiteral("too many arguments to ") + fname);
        const int a = orExpr();
        // depth_ stays raised on this path, which does no harm because a failure ends the whole
        // parse.
        if (a < 0) return -1;
        n.arg[n.argc++] = a;
      } while (acceptSymbol(","));
      --depth_;
    }
    if (!acceptSymbol(")")) return fail(QStringLiteral("')' expected"));
    // An empty list, as in nz(), gets here with argc 0 and is refused by the minimum.
    if (n.argc < kFunctions[fn].minArgs || n.argc > kFunctions[fn].maxArgs) {
      return fail(QStringLiteral("wrong number of arguments to ") + fname);
    }
    return add(n);
  }

  FeeFormula& f_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  int depth_ = 0;
  const ColumnIndex& columns_;
};

// A failed parse drops its nodes and leaves only the error text. root_ is set after a successful
// parse alone, and evaluate answers an error for a negative root.
FeeFormula FeeFormula::compile(const QString& text, const ColumnIndex& columnIndex) {
  FeeFormula f;
  Parser parser(f, tokenize(text), columnIndex);
  const int root = parser.parseAll();
  if (root < 0) {
    f.nodes_.clear();
    if (f.error_.isEmpty()) f.error_ = QStringLiteral("invalid formula");
    return f;
  }
  f.root_ = root;
  f.outer_.assign(f.nodes_.size(), -1);
  for (size_t i = 0; i < f.nodes_.size(); ++i) {
    // Notes for a first operand which operator it feeds. A node has at most one parent, so one
    // entry per node is enough. 1+2+3 gives the nodes 1, 2, +, 3, + numbered 0 to 4, with
    // outer_[0] = 2 and outer_[2] = 4.
    if (isOperator(f.nodes_[i].op)) f.outer_[size_t(f.nodes_[i].arg[0])] = int(i);
  }
  return f;
}

SqlValue FeeFormula::evaluate(const RowCells& row, double jgc) const {
  if (root_ < 0) return SqlValue::error();
  return eval(root_, row, jgc);
}

// An operator takes its first operand through arg[0]; chains of them (a sum of many terms, a run of
// signs) are walked as a loop: down to the operand that starts the chain, then up again applying
// each operator, so that only parentheses and calls recurse.
bool FeeFormula::isOperator(Op op) { return op != Op::Literal && op != Op::Column && op != Op::Jgc && op != Op::Call; }

// For 1+2+3 the walk goes from node 4 down over 2 to 0, then up again: node 2 makes 3 and node 4
// makes 6. An error stops the climb at once, so not even Is Null can turn it back into a value.
SqlValue FeeFormula::eval(int index, const RowCells& row, double jgc) const {
  int at = index;
  while (isOperator(nodes_[size_t(at)].op)) at = nodes_[size_t(at)].arg[0];
  SqlValue v = operand(nodes_[size_t(at)], row, jgc);
  while (at != index && v.kind != SqlValue::Error) {
    at = outer_[size_t(at)];
    v = apply(nodes_[size_t(at)], v, row, jgc);
  }
  return v;
}

SqlValue FeeFormula::operand(const Node& n, const RowCells& row, double jgc) const {
  switch (n.op) {
    case Op::Column: {
      const Cell& c = row.at(n.column);
      if (c.kind() == Cell::Number) return SqlValue::ofNumber(c.number());
      if (c.kind() == Cell::Text) return SqlValue::ofText(row.text(c));
      // A cell that is neither number nor text counts as null.
      return SqlValue();
    }
    case Op::Jgc:
      return SqlValue::ofNumber(jgc);
    case Op::Call:
      return call(n, row, jgc);
    default:
      return n.literal;
  }
}

// Receives the finished first operand in a. Operators with a single operand return from the first
// switch, before arg[1] is read.
SqlValue FeeFormula::apply(const Node& n, const SqlValue& a, const RowCells& row, double jgc) const {
  switch (n.op) {
    case Op::IsNull:
    case Op::IsNotNull:
      return boolean((a.kind == SqlValue::Null) == (n.op == Op::IsNull));
    case Op::Neg:
    case Op::Not: {
      const SqlValue x = numeric(a);
      if (x.kind != SqlValue::Number) return x;
      // Negating zero would give a negative zero, so zero is answered as plain 0.
      if (n.op == Op::Neg) return SqlValue::ofNumber(x.number == 0 ? 0.0 : -x.number);
      long long w = 0;
      if (!wholeNumber(x.number, w)) return SqlValue::error();
      return SqlValue::ofNumber(double(~w));
    }
    default:
      break;
  }

  // The second operand is computed even when the first already settles the result: False And 1/0
  // is an error. Only iif leaves a part uncomputed.
  const SqlValue b = eval(n.arg[1], row, jgc);
  if (b.kind == SqlValue::Error) return b;

  if (n.op == Op::Concat) {
    // One null counts as an empty text, so Null & 'a' is 'a'; only two nulls stay null.
    if (a.kind == SqlValue::Null && b.kind == SqlValue::Null) return SqlValue();
    return SqlValue::ofText(textOf(a) + textOf(b));
  }
  if (n.op == Op::And || n.op == Op::Or) {
    const SqlValue x = numeric(a), y = numeric(b);
    if (x.kind == SqlValue::Error || y.kind == SqlValue::Error) return SqlValue::error();
    long long wx = 0, wy = 0;
    if (x.kind == SqlValue::Number && !wholeNumber(x.number, wx)) return SqlValue::error();
    if (y.kind == SqlValue::Number && !wholeNumber(y.number, wy)) return SqlValue::error();
    if (x.kind == SqlValue::Null || y.kind == SqlValue::Null) {
      // Null with a known side: False And anything is False, True Or anything is True.
      const bool known = x.kind == SqlValue::Number || y.kind == SqlValue::Number;
      // The value of the known side; with two nulls it is not used. 0 And Null is 0, but 1 And
      // Null is null.
      const long long w = x.kind == SqlValue::Number ? wx : wy;
      if (known && n.op == Op::And && w == 0) return SqlValue::ofNumber(0);
      if (known && n.op == Op::Or && w == -1) return SqlValue::ofNumber(-1);
      return SqlValue();
    }
    // Works bit by bit on the rounded operands: 6 And 3 is 2, 6 Or 3 is 7.
    return SqlValue::ofNumber(double(n.op == Op::And ? (wx & wy) : (wx | wy)));
  }
  // For the comparisons and arithmetic that follow, one null makes the result null, so the code
  // below meets only numbers and texts.
  if (a.kind == SqlValue::Null || b.kind == SqlValue::Null) return SqlValue();

  // The range test needs the six comparisons side by side in Op, with Eq first and Ge last.
  if (n.op >= Op::Eq && n.op <= Op::Ge) {
    int cmp = 0;
    const bool aText = a.kind == SqlValue::Text, bText = b.kind == SqlValue::Text;
    // The kinds decide how values compare. '10' < '9' is true, as both are texts, while 10 < '9'
    // compares numbers and is false. A number beside a text that is not numeric is compared as
    // text.
    if (aText && bText) {
      cmp = a.text.compare(b.text, Qt::CaseInsensitive);
    } else if (!aText && !bText) {
      cmp = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    } else {
      const SqlValue x = numeric(a), y = numeric(b);
      if (x.kind == SqlValue::Number && y.kind == SqlValue::Number) {
        cmp = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
      } else {
        cmp = textOf(a).compare(textOf(b), Qt::CaseInsensitive);
      }
    }
    switch (n.op) {
      case Op::Eq: return boolean(cmp == 0);
      case Op::Ne: return boolean(cmp != 0);
      case Op::Lt: return boolean(cmp < 0);
      case Op::Gt: return boolean(cmp > 0);
      case Op::Le: return boolean(cmp <= 0);
      default: return boolean(cmp >= 0);
    }
  }

  // Only two texts are joined: '1' + '2' is '12', but 1 + '2' is 3.
  if (n.op == Op::Add && a.kind == SqlValue::Text && b.kind == SqlValue::Text) return SqlValue::ofText(a.text + b.text);
  const SqlValue x = numeric(a), y = numeric(b);
  if (x.kind == SqlValue::Error || y.kind == SqlValue::Error) return SqlValue::error();
  const double p = x.number, q = y.number;
  switch (n.op) {
    case Op::Add: return checked(p + q);
    case Op::Sub: return checked(p - q);
    case Op::Mul: return checked(p * q);
    case Op::Div: return q == 0 ? SqlValue::error() : checked(p / q);
    case Op::Pow: return checked(std::pow(p, q));
    case Op::IntDiv:
    case Op::Mod: {
      long long wp = 0, wq = 0;
      if (!wholeNumber(p, wp) || !wholeNumber(q, wq) || wq == 0) return SqlValue::error();
      return SqlValue::ofNumber(double(n.op == Op::IntDiv ? wp / wq : wp % wq));
    }
    default:
      return SqlValue::error();
  }
}

SqlValue FeeFormula::call(const Node& n, const RowCells& row, double jgc) const {
  // Handled before the arguments are evaluated, because only the chosen branch may be computed:
  // iif(q=0, 0, p/q) gives 0 for q = 0 instead of a division error. A null condition counts as
  // false.
  if (n.function == Iif) {
    const SqlValue c = eval(n.arg[0], row, jgc);
    if (c.kind == SqlValue::Error) return c;
    const bool truth = c.kind != SqlValue::Null && val(variantOf(c)) != 0.0;
    return eval(n.arg[truth ? 1 : 2], row, jgc);
  }
  SqlValue args[3];
  for (int i = 0; i < n.argc; ++i) {
    args[i] = eval(n.arg[i], row, jgc);
    if (args[i].kind == SqlValue::Error) return args[i];
  }
  const SqlValue& x = args[0];
  const bool null = x.kind == SqlValue::Null;
  switch (n.function) {
    case Nz:
      if (!null) return x;
      // Without a substitute, a null becomes an empty text, not 0.
      return n.argc > 1 ? args[1] : SqlValue::ofText(QString());
    case Val:
      return SqlValue::ofNumber(val(variantOf(x)));
    case IsNullFn:
      return boolean(null);
    case Format: {
      if (null) return SqlValue();
      const QString pattern = n.argc > 1 ? textOf(args[1]) : QString();
      // With no pattern, or an empty one, the value keeps its ordinary text form.
      if (pattern.isEmpty()) return SqlValue::ofText(textOf(x));
      return SqlValue::ofText(formatValue(variantOf(x), pattern));
    }
    case Int:
      // Int goes down and Fix goes towards zero: -2.5 gives -3 here and -2 there.
      return null ? SqlValue() : SqlValue::ofNumber(std::floor(val(variantOf(x))));
    case Fix:
      return null ? SqlValue() : SqlValue::ofNumber(std::trunc(val(variantOf(x))));
    case Round: {
      if (null) return SqlValue();
      // The number of decimals is itself rounded with halves away from zero, so 1.5 asks for 2
      // decimals.
      const int decimals = n.argc > 1 ? int(std::lround(val(variantOf(args[1])))) : 0;
      return SqlValue::ofNumber(roundHalfEven(val(variantOf(x)), decimals));
    }
    case Left:
    case Right: {
      if (null) return SqlValue();
      // A negative count takes nothing. Halves round away from zero here, unlike in the integer
      // operators: a count of 2.5 takes 3 characters.
      const int count = std::max(0, int(std::lround(val(variantOf(args[1])))));
      const QString s = textOf(x);
      return SqlValue::ofText(n.function == Left ? s.left(count) : s.right(count));
    }
    case Mid: {
      if (null) return SqlValue();
      // Positions count from 1 in a formula and from 0 in QString, and a start below 1 is taken as
      // 1. mid('abcdef', 2, 3) becomes mid(1, 3) and gives 'bcd'; without a length, -1 takes the
      // rest.
      const int start = std::max(1, int(std::lround(val(variantOf(args[1]))))) - 1;
      const int length = n.argc > 2 ? std::max(0, int(std::lround(val(variantOf(args[2]))))) : -1;
      return SqlValue::ofText(textOf(x).mid(start, length));
    }
    case Len:
      return null ? SqlValue() : SqlValue::ofNumber(double(textOf(x).size()));
    default:
      break;
  }
  // Numeric functions: a null passes through abs and sgn; the conversions refuse it.
  const SqlValue v = numeric(x);
  if (v.kind == SqlValue::Error) return v;
  if (v.kind == SqlValue::Null) {
    // Sqr hands a null on as well, so it is cint, clng and cdbl that fail on one.
    return (n.function == Abs || n.function == Sgn || n.function == Sqr) ? SqlValue() : SqlValue::error();
  }
  const double d = v.number;
  switch (n.function) {
    case Abs: return SqlValue::ofNumber(std::fabs(d));
    case Sgn: return SqlValue::ofNumber(d > 0 ? 1 : (d < 0 ? -1 : 0));
    case Sqr: return d < 0 ? SqlValue::error() : SqlValue::ofNumber(std::sqrt(d));
    case Cint:
    // Both round halves to even: 2.5 gives 2 and 3.5 gives 4.
    case Clng: return SqlValue::ofNumber(roundHalfEven(d, 0));
    case Cdbl: return SqlValue::ofNumber(d);
    default: return SqlValue::error();
  }
}

}  // namespace ostrel::calc
