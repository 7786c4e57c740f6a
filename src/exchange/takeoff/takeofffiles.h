#pragma once
// Takeoff and rebar files read into lines of quota and quantity: the items of takeoff texts (.taj),
// rebar texts (.qzgj) mapped through the mapping database 钢筋配置.gj, the rules of a library's
// rebar configuration (`<library>.sys`) summed over a rebar database (.ggj), and the libraries of
// a takeoff database. Nothing here writes a project; takeoff.h turns the lines into rows.

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace ostrel::exchange {

// The takeoff kind of a path by the text it contains: "taj" 0, "slqd" 1, "slbj" 2, "slys" 3, the
// last match winning; none gives 0.
int takeoffKind(const QString& path);

// Items of the system's sequential text input: separated by line ends or commas, a double-quoted
// item may hold commas.
QStringList sequentialItems(const QString& text);

// One sub-item to add: a quota number and its quantity. naturalUnit: the quantity is in the
// natural unit (m3 where the quota counts 100m3) and is divided by the quota's unit factor, with
// the formula "(q*1)/f" kept.
struct TakeoffLine {
  QString quota;
  double quantity = 0;
  bool naturalUnit = false;
};

// The items of a takeoff text: "1-1-1|250|" gives 1-1-1 with 250 in the natural unit; items
// without "|" are passed over. Every item is read (no cap).
std::vector<TakeoffLine> tajLines(const QString& text);

// A rebar text ("code\quantity" items) mapped through 钢筋配置.gj for the document's library: the
// table that `list` names for the library (a name the mapping database does not hold is refused)
// and its rows code deh → quota deh1. Empty with a message when the library has no mapping.
struct RebarMapping {
  std::map<QString, QString> quotaOf;  // rebar code → quota number
  QString message;
};
RebarMapping rebarMapping(const QString& mappingDatabase, const QString& library);
std::vector<TakeoffLine> rebarLines(const QString& text, const RebarMapping& mapping);

// The rules of `<library>.sys` that apply to a rebar database file, and the lines they give.
struct RebarRule {
  QString quota;
  QString table;
  QString condition;  // a whole query (contains "select") or the tail of one
  int field = 0;      // the summed field's position from 0
};
struct RebarConfig {
  QString filter;     // the file dialog's filter (first item)
  QString keyName;    // the section's password item: a key of keys.ini, never the password itself
  std::vector<RebarRule> rules;
};
RebarConfig rebarConfig(const QString& text, const QString& rebarPath);
// Sums of the rules over the rebar database (read with the password), each rule whose sum is not
// 0 a line. A condition is a whole query or the tail of one, in SQLite or Access SQL; the field
// position counts the fields of the rule's table. The rules run over a copy of their tables and may
// only read those tables, all of them together for at most 10 seconds and within the bounds of
// store::QueryWatch; a rule whose query fails, does more or reaches a bound gives nothing and is
// added to failed as "quota\condition" (followed by the bound it reached). A field position that is
// no number from 0 to 32766 is no rule. A rebar database that cannot be read (or not with the
// password) raises SourceError naming it and the reason.
std::vector<TakeoffLine> rebarDatabaseLines(const QString& rebarPath, const QString& password, const RebarConfig& config,
                                            QStringList* failed = nullptr);

// The takeoff database's libraries by index (table 定额信息); the first is its main library.
QStringList takeoffLibraries(const QString& path);

}  // namespace ostrel::exchange
