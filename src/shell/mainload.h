#pragma once
// What the main window's load sets up without a screen: the fixed file names, the row colours of
// 设置.ini, the standards database, the help documents and the quota libraries of the program
// folder.

#include "shell/appstate.h"
#include "shell/branding.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace ostrel {

// The branding values the splash window sets: apptitle, lxdw, wzurl and fwdz.
void setBrandingValues(AppState& state, const Branding& branding);
// The fixed file names the main window sets: setdbname, bbwj, cpdm and jgini.
void setFixedNames(AppState& state);

// Row colours read from the text of 设置.ini: the first four items, each replacing the default at
// its place when it is a number (a colour 0x00BBGGRR); the defaults stay where an item is missing or
// not a number.
std::array<unsigned, 4> parseRowColours(const QString& text, std::array<unsigned, 4> defaults);
// The row colours of 设置.ini in the program folder, when it exists and is not empty.
void loadRowColours(AppState& state);

// Opens \定额文件\st.stk read-only as xtdb and reads idzd (first field of the first row of table id).
// A missing file leaves both unset. Raises store::StoreError when the file is there but cannot be
// read.
void openStandards(AppState& state);

// File names of \帮助文件\ in name order (the help-documents submenu).
QStringList helpDocuments();

// Quota-library names: the .gde files of \定额文件\ without extension, in name order.
QStringList libraryNames();

// The help file: 公路造价.chm of the program folder, else 用户手册.doc; empty when neither exists.
QString helpFile();

// The user manual shipped with the program: \程序文件\用户手册.html; empty when it is missing.
QString manualFile();

// Makes the folders the program expects in the program folder when they are missing.
void makeProgramFolders();

}  // namespace ostrel
