#pragma once
// The program's one command-line argument: a project file opened directly, or a quantity-takeoff
// file imported.

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel {

struct CommandLine {
  enum class Kind { None, Project, Takeoff };
  Kind kind = Kind::None;
  QString path;                    // the command line without its double quotes
  std::optional<int> takeoffKind;  // 1 .slqd, 2 .slbj, 3 .slys; empty when the name shows none
};

// Classifies the command line (double quotes removed): a text containing "qzgl" in any case is a
// project file; any other non-empty text is a takeoff file whose kind is the last of "slqd",
// "slbj", "slys" (tested in this order, case as written) that it contains.
CommandLine classifyCommandLine(const QString& raw);

// What a takeoff file given on the command line is told while takeoff import is not available.
QString takeoffUnavailableMessage(const QString& path);

// The command line the program was given: the arguments after the program name, without
// "--home DIR", joined by blanks.
QString commandLineText(const QStringList& arguments);

}  // namespace ostrel
