#pragma once
// The fee side of another project file taken over by the project in use: fee rates (from a
// project file or a fee-rate file .qzfl), fee programs, the report tree and the fee summary; and the
// fee rates saved as a fee-rate file. Each reference attaches the other file by a bound path and
// replaces the project's rows as one command of the write path (calc/operation.h, begun once the
// file is attached): the figures that follow are computed for the unit in use and the other units
// are left stale with the project, so a failure or a crash leaves the project as it was or as
// after the reference. Rows
// of units are taken unit by unit in project-tree order (calc/references/unitmap.h), never by the other file's
// unit numbers. The files are opened with the project key of keys.ini.

#include "document/docslot.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ostrel::calc {

// What a reference did: done, or the messages to show (information) and nothing changed.
struct ReferenceResult {
  bool done = false;
  QStringList messages;
};

// A unit project of another file that holds fee rates: its number and its name (the name of its
// project-tree node; empty for a fee-rate file, which has no tree).
struct SourceUnit {
  int id = 0;
  QString name;
};

// The units of a project file or fee-rate file that hold rate settings (flset), in project-tree
// order. A file that cannot be opened raises store::StoreError.
std::vector<SourceUnit> rateUnits(const QString& path);

// Fortb.yyflwj: the rate settings (flset) and rates (fl) of the source unit sourceUnit (0: the
// first unit holding settings) replace those of the unit in use. A source without settings for it:
// "对不起！引用的文件没有相关费率设置！" then "引用或打开费率文件失败！"; a file that cannot be read:
// "引用或打开费率文件失败！"; below the last message the file's name and the reason. The rate cache
// reloads.
ReferenceResult yyflwj(DocSlot& doc, const QString& path, int sourceUnit = 0);

// Fortb.yyzjwj: every fee program of the project replaced; each unit takes both fee files (sheet 1
// and the self-procured sheet) of its source unit. No programs in the source: "对不起！引用的文件没有相关内容！".
ReferenceResult yyzjwj(DocSlot& doc, const QString& path);

// Fortb.yybbwj: the report tree and stored reports replaced whole. None in the source:
// "对不起！引用的文件没有相关报表！".
ReferenceResult yybbwj(DocSlot& doc, const QString& path);

// Fortb.yyhzwj: the fee summary of every unit replaced by its source unit's, all columns (with the
// st marker). None in the source: "对不起！引用的文件没有相关内容！".
ReferenceResult yyhzwj(DocSlot& doc, const QString& path);

// Fortb.saveflwj: the fee rates of every unit (fl and flset whole, each row with its unit) written
// to a new fee-rate file keyed with the project key; it replaces an existing file only when it is
// complete. Raises store::StoreError (the caller shows "保存费率文件失败！").
void saveflwj(const DocSlot& doc, const QString& path);

}  // namespace ostrel::calc
