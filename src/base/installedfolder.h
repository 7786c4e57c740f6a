#pragma once
// The program as installed (cmake --install): the shipped program folder lies read-only beside the
// program (PREFIX/share/ostrel/home for PREFIX/bin/ostrel), and the program works in a program
// folder of the user's own under the user's home ($XDG_DATA_HOME/ostrel, ~/.local/share/ostrel by
// default). That folder is made from the shipped one at the first start and brought up to date
// after each new installation: the shipped files are replaced, the files that hold the user's own
// state (settings, recent list, supplementary materials, the sample projects) are written only when
// missing, and everything else the user made there (projects, backups, exports) is left alone.

#include <QString>

namespace ostrel {

// The list of user-state files in a shipped program folder, one path below it a line.
inline constexpr char kUserFilesList[] = ".user-files";
// The stamp in a user's program folder of the shipped folder it was last brought up to date from.
inline constexpr char kShippedStamp[] = ".shipped-stamp";

// The shipped program folder of a program installed in programDir (programDir + "/" +
// relativeToProgram), or empty when it has none (the program runs from its build folder).
QString shippedProgramFolder(const QString& programDir, const QString& relativeToProgram);

// The user's own program folder of an installed program.
QString userProgramFolder();

// Brings home up to date from shipped (see above). Answers false with the reason in error when a
// file cannot be written.
bool updateProgramFolder(const QString& shipped, const QString& home, QString* error = nullptr);

// updateProgramFolder when home was not yet made from this shipped folder (its stamp differs), then
// the stamp written. Answers false with the reason in error.
bool prepareUserProgramFolder(const QString& shipped, const QString& home, QString* error = nullptr);

}  // namespace ostrel
