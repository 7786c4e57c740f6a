#pragma once
// Finding the template of a report of the project (Fortb.loadview, data side).
//
// The rows of bb carrying the report's name are read (the name is a bound parameter). A stored
// design (a text longer than 10 characters) of the first row wins, else that of the last row.
// Otherwise a template file is looked for: the path of the last row, else of the first, else of
// the second. A path beginning with "\" lies below the template folder 报表文件 of the program
// folder; any other path is a full path. When that file does not exist and the path contains
// "报表文件", the part from "报表文件" on is taken below this program folder, so that a path
// written by another installation keeps working.
//
// Paths come from project files, which come from anywhere: a path that climbs out with "..", a
// relative path, or a full path outside the program folder is never opened.

#include "store/database.h"

#include <QString>

namespace ostrel::report {

// The template folder: 报表文件 of the program folder.
QString templateFolder();

// The existing template file a stored path names, by the rules above; empty when there is none
// or the path is refused.
QString resolveTemplatePath(const QString& stored);

// True when the existing file lies inside the program folder (links resolved).
bool isInsideProgramFolder(const QString& file);

// The form a chosen template file is stored in: "\" plus its path below the template folder when
// it lies there, otherwise the full path.
QString storedTemplatePath(const QString& file);

// Every template file (*.glbb) below the template folder, subfolders included, in its stored form,
// sorted by path.
QStringList templateFiles();

struct TemplateSource {
  enum Kind {
    NoRow,     // no row carries that name
    Stored,    // the stored design of a row
    File,      // a template file
    NotFound,  // rows exist, but neither a stored design nor an existing template file
  };
  Kind kind = NoRow;
  QString design;  // Stored: the design text
  QString file;    // File: the resolved path
};

TemplateSource findTemplate(const store::Database& db, const QString& name);

}  // namespace ostrel::report
