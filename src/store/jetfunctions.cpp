/*
 * Gives SQL run by SQLite a set of functions in the Jet manner, such as iif, nz and mid.
 * registerJetFunctions hands the kFunctions table to a connection, and SQLite then calls the
 * handlers as it evaluates rows. A handler turns its arguments into QVariants, computes with val,
 * formatValue or QString, and sets its result on the context. The handlers keep no state between
 * calls.
 */
#include "store/jetfunctions.h"

#include "store/numbers/values.h"

#include <sqlite3.h>

#include <QString>
#include <QVariant>

#include <cmath>

namespace ostrel::store {

namespace {

QVariant argValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
      return QVariant();
  }
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

QString argText(sqlite3_value* v) { return argValue(v).toString(); }

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when this
// returns.
void resultText(sqlite3_context* ctx, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

// A whole number as an integer, anything else as a real.
void resultNumber(sqlite3_context* ctx, double value) {
  // Below 9.0e15 a double still holds whole numbers exactly (the limit is 2^53, about 9.007e15),
  // so the cast loses nothing: 3.0 becomes 3, while 2.5 stays real.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15) {
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
  } else {
    sqlite3_result_double(ctx, value);
  }
}

// lround takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int argInt(sqlite3_value* v) { return static_cast<int>(std::lround(val(argValue(v)))); }

// A NULL condition counts as false, so iif then answers its third argument; -1 and 1 are both
// true.
bool truthy(sqlite3_value* v) {
  if (isNull(v)) return false;
  return val(argValue(v)) != 0.0;
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (isNull(argv[0])) {
    sqlite3_result_null(ctx);
    return;
  }
  const QString pattern = argc > 1 && !isNull(argv[1]) ? argText(argv[1]) : QString();
  // A missing, NULL or empty pattern leaves the value as its plain text.
  if (pattern.isEmpty()) {
    resultText(ctx, argText(argv[0]));
    return;
  }
  resultText(ctx, formatValue(argValue(argv[0]), pattern));
}

void fnIif(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]); }

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) { resultNumber(ctx, val(argValue(argv[0]))); }

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (!isNull(argv[0])) {
    sqlite3_result_value(ctx, argv[0]);
  } else if (argc > 1) {
    sqlite3_result_value(ctx, argv[1]);
  } else {
    resultText(ctx, QString());
  }
}

// Rounds down, so -2.5 gives -3, where fnFix cuts towards zero and gives -2.
void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  resultNumber(ctx, std::floor(val(argValue(argv[0]))));
}

void fnFix(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  resultNumber(ctx, std::trunc(val(argValue(argv[0]))));
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  const int decimals = argc > 1 ? argInt(argv[1]) : 0;
  const double r = roundHalfEven(val(argValue(argv[0])), decimals);
  // With decimals asked for, the result stays real even when whole; otherwise a whole result
  // becomes an integer.
  if (decimals <= 0) {
    resultNumber(ctx, r);
  } else {
    sqlite3_result_double(ctx, r);
  }
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  // The clamp matters because QString::left answers the whole string for a negative count; here
  // that gives empty text.
  resultText(ctx, argText(argv[0]).left(std::max(0, argInt(argv[1]))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  resultText(ctx, argText(argv[0]).right(std::max(0, argInt(argv[1]))));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  const QString s = argText(argv[0]);
  // SQL positions count from 1 and QString's from 0: mid('abcdef', 3, 2) starts at index 2 and
  // gives 'cd'. A start below 1 is taken as 1, and length -1 means the rest of the text.
  const int start = std::max(1, argInt(argv[1])) - 1;
  const int length = argc > 2 ? std::max(0, argInt(argv[2])) : -1;
  resultText(ctx, s.mid(start, length));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  // Counts UTF-16 units, so a character beyond U+FFFF counts as two.
  sqlite3_result_int64(ctx, argText(argv[0]).size());
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int code = argInt(argv[0]);
  // The result is one UTF-16 unit, so a code that does not fit gives NULL instead of wrapping in
  // the cast.
  if (code < 0 || code > 0xFFFF) return sqlite3_result_null(ctx);
  resultText(ctx, QString(QChar(static_cast<char16_t>(code))));
}

struct Fn {
  const char* name;
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// SQLite picks a function by name and argument count, so each accepted count needs its own row.
// Handlers rely on this when they read argv without checking argc.
const Fn kFunctions[] = {
    {"format", 1, fnFormat}, {"format", 2, fnFormat}, {"iif", 3, fnIif},     {"val", 1, fnVal},
    {"nz", 1, fnNz},         {"nz", 2, fnNz},         {"int", 1, fnInt},     {"fix", 1, fnFix},
    {"round", 1, fnRound},   {"round", 2, fnRound},   {"left", 2, fnLeft},   {"right", 2, fnRight},
    {"mid", 2, fnMid},       {"mid", 3, fnMid},       {"len", 1, fnLen},     {"chr", 1, fnChr},
};

}  // namespace

// Registration holds for this connection alone. SQLITE_DETERMINISTIC lets SQLite reuse a result
// for equal arguments, so a handler must depend on nothing else.
void registerJetFunctions(sqlite3* db) {
  for (const Fn& f : kFunctions) {
    sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.fn, nullptr, nullptr, nullptr);
  }
}

}  // namespace ostrel::store
