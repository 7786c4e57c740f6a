#pragma once
// The parameters a report takes for the part shown (Fortb.Report_Initialize, by title): the
// machine-shift prices of "机械台班单价计算表", the indirect-cost rate of "自采材料料场价格计算表",
// the four sub-item columns and the section figures of the section budget table, and the figures
// of the section or bill item of the part ("清单编码" … "清单定额号", one amount per fee line, "页数"
// and "总页数") with its quantity in reportState(doc).bbje, for every form (a form of one part takes the unit's
// first item). Every look-up is scoped to the unit project shown; nothing is written.

#include "report/data/feedstate.h"
#include "report/reportsession.h"

#include <QHash>

namespace ostrel::report {

void initializePart(ReportSession& session, const FeedHooks& hooks = {});

// Reports of one supplementary sub-item (titles containing "补充子目"): the entries "code\name" of
// the rows of every unit project whose code holds 补, in the order stored; a code used twice gives
// two entries, either choosing it.
QStringList supplementaryEntries(const store::Database& db);

// Section budget table: the sub-item of each column slot (slot → tjb id). Each section or bill
// item with sub-items starts a new part of four slots; its sub-items take consecutive slots.
QHash<int, qint64> subItemSlots(const store::Database& db, int dqsy);

// Whether the title is one of the unit-price analyses shown one item per part.
bool isPagedAnalysis(const QString& title);

}  // namespace ostrel::report
