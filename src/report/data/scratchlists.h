#pragma once
// The scratch lists that report and workbook queries read besides the project's tables, filled as
// temporary tables of one report run (ScratchTables) so that the project file is never written:
//
//   rcjsl  the unit's resource totals of the 02表-style list (a query on cjb with rcjsl.shl)
//   rcj    the unit's summary by source (lb 1 entity items, 2 measure items)
//   tjb    the estimate rows with the bill-item ordinals in id1, and rcjsl1 the resource totals
//          per bill-item ordinal (the comprehensive unit-price analysis)

#include "report/data/scratchtables.h"
#include "report/forms/directcosts.h"

#include <functional>
#include <vector>

namespace ostrel::report {

// rcjsl := the unit's total quantity of every resource marked for output, and of the labour and fuel
// of the output machine shifts (counted in the machines' chapters although no content line names
// them). The mark is read from the price list, which entering the reports and the summary's 输出
// column keep current (the summary's copy is refreshed only when the summary is rebuilt).
void unitResourceTotals(ScratchTables& scratch, const store::Database& db, int dqsy);

// temp.rcjsl1 := (cjid, shl) the quantity of each resource in the sub-items listed in temp.rcjsl
// (their tjb id in shl, their quantity in cjid), Σ quantity × consumption × coefficient, as
// "INSERT … SELECT hlb.cjid, sum(rcjsl.cjid * hlb.shl * hlb.xs) … GROUP BY hlb.cjid" leaves it: the
// same products summed in the same order, the codes in the order of their case-blind grouping.
// The lines are read once, and each sub-item's lines but the mixes' (cjlb 4) are given back for its
// direct costs (directcosts.h).
ReadLines partResourceTotals(const store::Database& db);

// The query with its join of the resource totals to the price list by code, "rcjsl1.cjid =
// cjb.cjid" (compared as the totals' column compares: byte for byte), made the other way round as
// well: "(rcjsl1.cjid = cjb.cjid AND cjb.cjid = rcjsl1.cjid)". Codes equal byte for byte are equal
// without regard to case, so every row and value stays as it was. Only a comparison that stands
// alone: after ON, WHERE, AND, OR, NOT or a bracket, and before the end, a bracket, AND, OR or the
// next clause.
QString keyedCodeJoin(const QString& query);

// keyedCodeJoin(query) where SQLite reads it as it reads the query but for the look-up of each
// code: the same loops in the same order, the price list searched by code through its key instead
// of an index made for the statement (over the whole list, for every part). Each loop finds the
// same one row or none, in the same order, where the query sets none. Otherwise the query as it
// is. plan gives a statement's EXPLAIN QUERY PLAN rows.
QString withKeyedCodeJoin(const QString& query, const std::function<std::vector<store::Row>(const QString&)>& plan);

// temp.rcj := the unit's summary with each resource's source in lb: 1 for what the rows of the
// estimate sheet (entity items) consume, 2 for the rows of the second sheet (measure items). A
// resource both sheets consume stands twice, its total quantity shared in proportion to the two
// sheets' quantities. False when it cannot be made (temp.rcj then holds the summary as it stands).
bool summaryBySource(ScratchTables& scratch, const store::Database& db, int dqsy);

// Whether a query takes its 来源 column from the summary's lb, so that it reads the summary by
// source; and that query reading temp.rcj instead (left out of the narrowing to the unit).
bool readsSummarySource(const QString& query);
QString onSummaryBySource(const QString& query);

// temp.tjb := the estimate rows with id1 the ordinal of the bill item (清单) each row of the unit's
// estimate sheet lies under (1, 2, … in sheet order; 0 for rows under no bill item and for every
// other row), and temp.rcjsl1 := (id1, cjid, shl) the quantity of each resource in each bill item,
// Σ consumption × coefficient × row quantity over the item's rows. Given the report query that
// reads the copy, the copy has only the columns it can read (copiedColumns); without one, every
// column.
void billResourceTotals(ScratchTables& scratch, const store::Database& db, int dqsy, const QString& readBy = QString());

// Of the estimate table's columns, those a copy read by query must hold: every one the query names
// (as a word, without regard to case), every one when it may read them all (a "*" that is no
// product: after select, a name's dot, a comma, a bracket or a comment; a natural join; a summary
// by source), and those the numbering and the rows' feed read of the copy whatever the query (the
// ids and parents, the kinds, the units' narrowing, the bill items' features and the levels of a
// book).
QStringList copiedColumns(const QStringList& columns, const QString& query);

// Whether a query reads the bill-item ordinals or their resource totals.
bool readsBillTotals(const QString& query);

}  // namespace ostrel::report
