#pragma once
// 更换工程模板: the fee side of a project replaced by that of a template project file (or a
// conversion template of the same structure): the fee summary, the report tree, the four other-fee
// tables and every fee program, the template's tab and option settings (选项页, 分项选项页,
// 其他项目, 报表设置), its name (计价模板) and the fee files its boxes name (下拉名称0 and 2), which
// are stored in the project, and the profit and tax of its standard (取费参数), which every unit's
// rates and fee parameters take. Each unit of the project takes the rows of the template's unit at
// its place (a template holds one unit, which every unit then takes); a budget's summary over an
// estimate made as a bid reads the bid's figures (calc/bidsummary). Everything runs in one
// transaction with the template attached by a bound path: a failure leaves the project as it was.

#include "document/docslot.h"

#include <QString>

#include <functional>

namespace ostrel::calc {

// Fortb.openmbfile without its window steps: the template's tables and settings rows taken over
// (the caller has asked for the template's password when it has one), then the document's settings
// applied again from the project (document::applySettings); every figure of every unit is then
// stale: one command of the write path (calc/operation.h) that computes the unit in use and
// leaves the other units stale with the project. A template that lacks one of the tables is
// refused before anything changes, with the message above; any other failure raises
// store::StoreError after the command was rolled back. alsoInTransaction, when given, runs in the
// same command after the template's rows and settings were taken over (a conversion that belongs
// with the template); its failure rolls everything back as well.
void applyTemplate(DocSlot& doc, const QString& path,
                   const std::function<void(const store::Database&)>& alsoInTransaction = {});

}  // namespace ostrel::calc
