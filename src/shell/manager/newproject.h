#pragma once
// The two jobs of the new-project wizard's OK, data side: a new construction project (a keyed copy
// of a template with a first unit project, written whole or not at all) and a further unit project
// inside an open project.

#include "shell/manager/projectcontent.h"

#include <QString>

namespace ostrel::manager {

struct WizardOutcome {
  bool ok = false;
  QString path;          // the project file made (new construction project)
  qint64 unit = 0;       // the new unit project's id
  QString message;       // why nothing was made
  bool warning = false;  // the message takes the warning icon (else the information icon)
};

// The template file of the template box's text: a text holding a path separator is the file
// itself, any other names 模板文件/<text>.qzgl of the program folder. Empty when the text cannot
// name a file.
QString templatePath(const QString& templateText);

// Makes folder/<projectName>.qzgl from the template named by templateText: the names must be given
// and the project name must be a file name; the file must not exist and the template must. The
// copy is made beside the target under a temporary name, its content created (newfile) and the
// settings rows 计价方式, 计价模板, 工程类别, 定额库 and 清单库 the template holds written, all in one
// transaction; only then does it take its name. Any failure leaves no file.
WizardOutcome createProject(const QString& folder, const QString& templateText, UnitRequest request,
                            const ContentSources& sources);

// Adds a unit project to the project open in db (the document's working copy): under its
// construction project, with the rates of its first unit project. A failure leaves no row.
WizardOutcome addUnitProject(const store::Database& db, UnitRequest request, const ContentSources& sources);

}  // namespace ostrel::manager
