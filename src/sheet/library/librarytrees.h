#pragma once
// The four trees of a document's library pane, built as plain node lists in tree order: the bill
// templates of the program folder, the chapters of the document's quota library, its material
// catalogue, and the standard project items of the standards database.
//
// The trees are built as library/materials/catalogue.h describes.

#include "library/materials/catalogue.h"
#include "library/quotalibrary.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace ostrel::sheet {

using library::chapterLevel;
using library::LibraryNode;
using library::LibraryTree;

// Fortb.opendek: the chapter tree of the quota library, the same tree as the quota library
// window's (library/materials/catalogue.h), nodes keyed by the chapter code syid.
using library::chapterTree;

// Fortb.openjgk: the material catalogue (library/materials/catalogue.h).
using library::catalogueTree;

// Fortb.openqdk: the bill templates of a template folder (\分项模板): one root per folder named in
// its 设置.ini (the first 20 items), one child per ".txt" file of that folder (named without the
// extension, in name order). A missing 设置.ini gives an empty tree.
LibraryTree templateTree(const QString& folder);
// The quota numbers of a template file: its first 50 lines, each cut at its first ","; empty lines
// are passed over. A missing file gives none.
QStringList templateQuotas(const QString& folder, const QString& group, const QString& name);

// Fortb.loadbzxm: the standard items of one item table (项目表 with PType xmdl and FType xmxl, in
// WBS order) as check-box nodes: key "i" + id, text strMe + " " + Name (strMe + "." + Name for
// class 1); class 1 roots, classes 2 to 5 under the last node of the class above, other classes
// left out. Empty (no value) when the table has no such item: the caller keeps its tree.
std::optional<LibraryTree> standardItemTree(const store::Database& xtdb, int xmdl, int xmxl);

// The item tables a category box offers: the 项目表类别 row of that note gives xmdl (wjlb) and xmxl
// (lb); empty when there is none.
std::optional<std::pair<int, int>> itemTableOf(const store::Database& xtdb, const QString& note);

}  // namespace ostrel::sheet
