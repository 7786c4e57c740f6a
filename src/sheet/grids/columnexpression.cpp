/*
 * Turns a column text into SQL in two stages: tokenize splits it into tokens, then Parser, a
 * recursive descent with roughly one method per precedence level, writes new SQL as it consumes
 * them. Column names come out in the spelling of the supplied lists, function names come from a
 * fixed table, and texts are quoted again. A refusal inside the parser is thrown as Refused and
 * caught in parseColumnExpression, which answers none, so no partial SQL gets out.
 */
#include "sheet/grids/columnexpression.h"

#include "store/database.h"

#include <QHash>

#include <vector>

namespace ostrel::sheet {

namespace {

constexpr int kMaxLength = 2000;
// Bounds the recursion, counted by enter along one nesting path. The outermost orExpr costs one
// level and each parenthesis two, so 19 nested pairs reach 39 and pass, while 20 reach 41 and are
// refused. A sign or a Not costs one.
constexpr int kMaxDepth = 40;

enum class Tok { Number, Text, Name, Op, End };

struct Token {
  Tok kind = Tok::End;
  QString text;          // number or name as written, text without its quotes, operator
  bool bracket = false;  // a name written in brackets (never a keyword)
};

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Splits the text into tokens; false on a character or form that has no place in an expression.
bool tokenize(const QString& s, std::vector<Token>& out) {
  int i = 0;
  const int n = int(s.size());
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
      const int start = i;
      while (i < n && s[i].isDigit()) ++i;
      if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && s[i].isDigit()) ++i;
      }
      if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) ++j;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (j >= n || !s[j].isDigit()) return false;
        while (j < n && s[j].isDigit()) ++j;
        i = j;
      }
      if (i < n && isNameChar(s[i])) return false;  // "12abc"
      out.push_back({Tok::Number, s.mid(start, i - start)});
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      QString text;
      ++i;
      for (;;) {
        if (i >= n) return false;
        if (s[i] == c) {
          // A doubled quote stands for one quote character, so 'it''s' is stored as it's; primary
          // doubles it again on output.
          if (i + 1 < n && s[i + 1] == c) {
            text += c;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += s[i++];
      }
      out.push_back({Tok::Text, text});
    } else if (c == QLatin1Char('[')) {
      const int close = int(s.indexOf(QLatin1Char(']'), i + 1));
      if (close < 0 || close == i + 1) return false;
      const QString name = s.mid(i + 1, close - i - 1);
      for (const QChar ch : name)
        if (!isNameChar(ch) && ch != QLatin1Char(' ')) return false;
      // The bracket flag keeps isWord from matching, so [and] is looked up as a column and not
      // read as an operator.
      out.push_back({Tok::Name, name, true});
      i = close + 1;
    } else if (isNameStart(c)) {
      const int start = i;
      while (i < n && isNameChar(s[i])) ++i;
      out.push_back({Tok::Name, s.mid(start, i - start)});
    } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
      QString op(c);
      // Two-character operators must become one token, since comparison matches the whole token
      // text. "><" stays two tokens, and the second is refused as an operand.
      if (i + 1 < n && (s[i + 1] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i + 1] == QLatin1Char('>'))))
        op += s[++i];
      ++i;
      out.push_back({Tok::Op, op});
    } else if (QStringLiteral("+-*/&=(),.").contains(c)) {
      out.push_back({Tok::Op, QString(c)});
      ++i;
    } else {
      return false;  // ; -- /* | % and every other character
    }
  }
  out.push_back({Tok::End, {}});
  return true;
}

struct FunctionRule {
  int minArgs;
  int maxArgs;
};

// Keys are lower case because functionCall lowers the name before the lookup. The SQL calls the
// functions by these same names, so the connection that runs it must know them.
const QHash<QString, FunctionRule>& functions() {
  static const QHash<QString, FunctionRule> rules{
      {QStringLiteral("abs"), {1, 1}},   {QStringLiteral("format"), {1, 2}}, {QStringLiteral("iif"), {3, 3}},
      {QStringLiteral("val"), {1, 1}},   {QStringLiteral("nz"), {1, 2}},     {QStringLiteral("int"), {1, 1}},
      {QStringLiteral("fix"), {1, 1}},   {QStringLiteral("round"), {1, 2}},  {QStringLiteral("left"), {2, 2}},
      {QStringLiteral("mid"), {2, 3}},   {QStringLiteral("right"), {2, 2}},  {QStringLiteral("len"), {1, 1}},
      {QStringLiteral("chr"), {1, 1}},
  };
  return rules;
}

// Recursive descent over the tokens, writing the SQL as it goes. Any refusal throws.
class Parser {
 public:
  struct Refused {};

  Parser(const std::vector<Token>& tokens, const QStringList& tjb, const QStringList& hlb)
      : t_(tokens), tjb_(tjb), hlb_(hlb) {}

  ColumnExpression parseAll() {
    QString sql = orExpr();
    // Tokens left over mean the text was more than one expression, as in "1 2".
    if (peek().kind != Tok::End) throw Refused{};
    return {sql, singleColumn_ ? lastColumn_ : QString()};
  }

 private:
  // Both accessors stop at the last token, which tokenize always makes End, so looking ahead or
  // taking past the end yields End again.
  const Token& peek(size_t ahead = 0) const { return t_[std::min(pos_ + ahead, t_.size() - 1)]; }
  const Token& take() { return t_[std::min(pos_++, t_.size() - 1)]; }
  bool isOp(const char* op, size_t ahead = 0) const {
    return peek(ahead).kind == Tok::Op && peek(ahead).text == QLatin1String(op);
  }
  bool isWord(const char* word, size_t ahead = 0) const {
    const Token& tok = peek(ahead);
    return tok.kind == Tok::Name && !tok.bracket && tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  void expectOp(const char* op) {
    if (!isOp(op)) throw Refused{};
    ++pos_;
  }
  void expectWord(const char* word) {
    if (!isWord(word)) throw Refused{};
    ++pos_;
  }
  void enter() {
    if (++depth_ > kMaxDepth) throw Refused{};
  }

  // Or binds loosest, then And, Not, comparison, &, + and -, * and /, and the signs. "1 Or 0 And
  // 0" becomes "(1 OR (0 AND 0))"; the parentheses written at each level fix the grouping whatever
  // SQL's own precedence is.
  QString orExpr() {
    enter();
    QString sql = andExpr();
    while (isWord("or")) {
      ++pos_;
      // Both places are filled by a single arg call, so a "%2" inside a quoted text of the left
      // side is not taken for a placeholder. Chained calls would break that.
      sql = QStringLiteral("(%1 OR %2)").arg(sql, andExpr());
    }
    --depth_;
    return sql;
  }
  QString andExpr() {
    QString sql = notExpr();
    while (isWord("and")) {
      ++pos_;
      sql = QStringLiteral("(%1 AND %2)").arg(sql, notExpr());
    }
    return sql;
  }
  QString notExpr() {
    if (isWord("not")) {
      ++pos_;
      enter();
      // Not takes in a whole comparison: "Not 1 = 2" becomes "(NOT (1 = 2))".
      const QString sql = QStringLiteral("(NOT %1)").arg(notExpr());
      --depth_;
      return sql;
    }
    return comparison();
  }
  QString comparison() {
    QString sql = joined();
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    for (const char* op : ops) {
      if (isOp(op)) {
        ++pos_;
        // Only one comparison is read per level. In "1 < 2 < 3" the second "<" stays unread and
        // the expression is refused; parentheses make it acceptable.
        return QStringLiteral("(%1 %2 %3)").arg(sql, QLatin1String(op), joined());
      }
    }
    return sql;
  }
  QString joined() {  // & joins texts; Null counts as an empty text
    QString sql = additive();
    while (isOp("&")) {
      ++pos_;
      sql = QStringLiteral("(ifnull(%1,'') || ifnull(%2,''))").arg(sql, additive());
    }
    return sql;
  }
  QString additive() {
    QString sql = multiplicative();
    while (isOp("+") || isOp("-")) {
      const QString op = take().text;
      sql = QStringLiteral("(%1 %2 %3)").arg(sql, op, multiplicative());
    }
    return sql;
  }
  QString multiplicative() {
    QString sql = unary();
    while (isOp("*") || isOp("/")) {
      // SQLite divides two integers to an integer, so 1/2 is written "(1 / CAST(2 AS REAL))" and
      // gives 0.5 instead of 0.
      const bool divide = take().text == QLatin1String("/");
      const QString right = unary();
      // division is always a division of real numbers, whatever the operands' types
      sql = divide ? QStringLiteral("(%1 / CAST(%2 AS REAL))").arg(sql, right)
                   : QStringLiteral("(%1 * %2)").arg(sql, right);
    }
    return sql;
  }
  QString unary() {
    if (isOp("-") || isOp("+")) {
      const QString op = take().text;
      enter();
      // The parentheses keep two signs apart: "--1" comes out as "(-(-1))", whereas two adjacent
      // minus signs would start an SQL comment.
      const QString sql = QStringLiteral("(%1%2)").arg(op, unary());
      --depth_;
      return sql;
    }
    return primary();
  }

  QString primary() {
    const Token& tok = peek();
    if (tok.kind == Tok::Number) {
      ++pos_;
      return tok.text;
    }
    if (tok.kind == Tok::Text) {
      ++pos_;
      QString text = tok.text;
      // Texts typed in double quotes also come out in single quotes, because SQL reads double
      // quotes as an identifier.
      return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    if (isOp("(")) {
      // Tested before the parenthesis is consumed, since resourceLine expects to read it itself.
      if (isWord("select", 1)) return resourceLine();
      ++pos_;
      enter();
      const QString sql = orExpr();
      --depth_;
      expectOp(")");
      return QStringLiteral("(%1)").arg(sql);
    }
    if (tok.kind != Tok::Name) throw Refused{};
    if (!tok.bracket) {
      static const QHash<QString, QString> constants{{QStringLiteral("null"), QStringLiteral("NULL")},
                                                     {QStringLiteral("true"), QStringLiteral("-1")},
                                                     {QStringLiteral("false"), QStringLiteral("0")}};
      // Constants win over columns of the same name; a column called null can still be reached as
      // [null].
      const auto constant = constants.find(tok.text.toLower());
      if (constant != constants.end()) {
        ++pos_;
        return *constant;
      }
      if (isOp("(", 1)) return functionCall();
    }
    return column();
  }

  QString functionCall() {
    const QString name = take().text.toLower();
    const auto rule = functions().find(name);
    if (rule == functions().end()) throw Refused{};
    expectOp("(");
    QStringList args;
    if (!isOp(")")) {
      enter();
      args << orExpr();
      while (isOp(",")) {
        ++pos_;
        args << orExpr();
      }
      --depth_;
    }
    expectOp(")");
    // An empty argument list gets this far and is refused here, as each function needs at least
    // one argument.
    if (args.size() < rule->minArgs || args.size() > rule->maxArgs) throw Refused{};
    return QStringLiteral("%1(%2)").arg(name, args.join(QLatin1Char(',')));
  }

  // Answers the list's own spelling, not the typed one; an empty result means the column is
  // unknown.
  static QString canonical(const QString& name, const QStringList& columns) {
    for (const QString& c : columns)
      if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
    return {};
  }

  // tjb column: name, [name], tjb.name or tjb.[name].
  QString column() {
    const size_t start = pos_;
    // Without a following dot, tjb is itself looked up as a column name.
    if (isWord("tjb") && isOp(".", 1)) pos_ += 2;
    const Token& tok = take();
    if (tok.kind != Tok::Name) throw Refused{};
    const QString name = canonical(tok.text, tjb_);
    if (name.isEmpty()) throw Refused{};
    // the whole expression is this one column
    if (start == 0 && peek().kind == Tok::End) singleColumn_ = true;
    // Overwritten by each column met, but parseAll uses it only when singleColumn_ is set. "(dw)"
    // has its column at token 1, so it leaves the field empty.
    lastColumn_ = name;
    return QStringLiteral("tjb.") + store::quoteIdentifier(name);
  }

  // (select c from hlb where hlb.id=tjb.id and hlb.cjid=tjb.deh)
  QString resourceLine() {
    expectOp("(");
    expectWord("select");
    const Token& col = take();
    if (col.kind != Tok::Name) throw Refused{};
    const QString c = canonical(col.text, hlb_);
    if (c.isEmpty()) throw Refused{};
    expectWord("from");
    expectWord("hlb");
    expectWord("where");
    const auto qualified = [this](const char* table, const char* name) {
      expectWord(table);
      expectOp(".");
      expectWord(name);
    };
    qualified("hlb", "id");
    expectOp("=");
    qualified("tjb", "id");
    expectWord("and");
    qualified("hlb", "cjid");
    expectOp("=");
    qualified("tjb", "deh");
    expectOp(")");
    // The SQL below names these four columns literally, so they must exist in the real tables or
    // the query would fail when run.
    if (canonical(QStringLiteral("id"), tjb_).isEmpty() || canonical(QStringLiteral("deh"), tjb_).isEmpty() ||
        canonical(QStringLiteral("id"), hlb_).isEmpty() || canonical(QStringLiteral("cjid"), hlb_).isEmpty())
      throw Refused{};
    return QStringLiteral("(SELECT hlb.%1 FROM hlb WHERE hlb.\"id\" = tjb.\"id\" AND hlb.\"cjid\" = tjb.\"deh\")")
        .arg(store::quoteIdentifier(c));
  }

  // Held by reference: the tokens and both column lists must outlive the parser.
  const std::vector<Token>& t_;
  const QStringList& tjb_;
  const QStringList& hlb_;
  size_t pos_ = 0;
  int depth_ = 0;
  bool singleColumn_ = false;
  QString lastColumn_;
};

}  // namespace

std::optional<ColumnExpression> parseColumnExpression(const QString& text, const QStringList& tjbColumns,
                                                      const QStringList& hlbColumns) {
  if (text.size() > kMaxLength) return std::nullopt;
  std::vector<Token> tokens;
  // A single token is just End, so blank text is refused.
  if (!tokenize(text, tokens) || tokens.size() == 1) return std::nullopt;
  try {
    return Parser(tokens, tjbColumns, hlbColumns).parseAll();
  } catch (const Parser::Refused&) {
    return std::nullopt;
  }
}

}  // namespace ostrel::sheet
