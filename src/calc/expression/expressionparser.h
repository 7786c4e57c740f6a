#pragma once
// The document's formula evaluator: + - * / and parentheses, one unary sign, decimal numbers,
// eleven one-argument functions, named constants (the document's variables) and one pow{a,b} form.
// It is lenient: no operation throws; a failing part of a formula counts 0 (a division by zero or a
// syntax error in a sum makes that whole sum 0) and the failure is kept as the last error.
//
// Formulas are read once: a text is split into tokens whose names already point at their constant
// slots, so evaluating the same text again after the variables changed only walks the tokens.

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace ostrel::calc {

class clsExpressionParser {
 public:
  // Failure numbers. The evaluator's own (513 and above) have the code kObjectErrorBase plus the
  // number; 5, 6 and 28 are the runtime's errors and their code is the number.
  enum ErrorNumber {
    NoError = 0,
    InvalidArgument = 5,  // a function outside its domain (LOG of 0 or a negative number)
    Overflow = 6,         // a result beyond the double range
    OutOfStackSpace = 28, // parentheses nested too deeply
    SyntaxError = 513,
    DivisionByZero = 514,
    ParenthesisExpected = 515,
    InvalidConstantName = 516,
    FunctionMissing = 517,
    ReservedWord = 518,
    ConstantExists = 519,
    ConstantMissing = 520,
  };
  static constexpr qint64 kObjectErrorBase = 0x80040000LL;

  // A fresh evaluator knows one constant, PI.
  clsExpressionParser();

  // Removes every constant, PI included.
  void clsConstant();
  // Rewrites the first pow{a,b} of the text, then evaluates it.
  double ParseExpression(const QString& text);
  // Defines a constant; an existing constant keeps its value, an invalid name stores nothing.
  void AddConstant(const QString& name, double value);
  // Sets a constant's value whether it was defined or not (remove, then add).
  void ReplaceConstant(const QString& name, double value);
  void RemoveConstant(const QString& name);
  // Removes the numbered constants prefix1 ... prefix<count> (a table's row variables), as
  // RemoveConstant on each in turn leaves the evaluator; their places are looked up once.
  void RemoveNumberedConstants(const QString& prefix, int count);
  // Scan position (1-based) where the last evaluation stopped; text length + 1 after a complete one.
  int LastErrorPosition() const { return lastPosition_; }

  // Value of a constant (any letter case), empty when it is not defined.
  std::optional<double> constantValue(const QString& name) const;

  // The most recent failure of the last operation (NoError when it went through).
  int lastErrorNumber() const { return lastError_; }
  // The number with the object-error base for the evaluator's own errors (513 and above).
  qint64 lastErrorCode() const;
  QString lastErrorMessage() const;

 private:
  // One token of a read formula. A stop token stands where scanning ended early (a character
  // that starts nothing, a number with two points or out of range); nothing after it is read.
  struct Token {
    enum Kind : quint8 { End, Operator, Number, Name, Stop };
    Kind kind = End;
    quint8 op = 0;     // Operator: 1 "+", 2 "-", 3 "*", 4 "/", 5 "(", 6 ")"
    int position = 0;  // 1-based position of the token's first character
    double number = 0;
    int slot = -1;       // Name: the constant slot
    int function = -1;   // Name: index of the reserved word, -1 when it is none
    int name = -1;       // Name: index into Formula::names
    int error = 0;       // Stop: the error number of reading it as a value
  };
  struct Formula {
    std::vector<Token> tokens;
    std::vector<QString> names;
  };
  class Run;

  const Formula& formulaOf(const QString& text);
  Formula compile(const QString& text);
  double evaluate(const Formula& formula);
  double callBuiltinFunction(int function, const QString& name, double x);
  int slotOf(const QString& key);
  // Upper-cased, blank-trimmed name when it is a valid constant name; records 516 otherwise.
  std::optional<QString> constantKey(const QString& name);
  void fail(int number, const QString& name = QString());
  double parse(const QString& text, int depth);

  // Constants live in slots that never move, so read formulas stay valid when constants change.
  QHash<QString, int> slots_;
  std::vector<double> values_;
  std::vector<char> defined_;

  QHash<QString, Formula> cache_;
  // The slots of prefix1, prefix2, ... by the prefix's key, as far as they were asked for.
  QHash<QString, std::vector<int>> numbered_;
  int lastPosition_ = 0;
  int lastError_ = NoError;
  QString lastErrorName_;
};

}  // namespace ostrel::calc
