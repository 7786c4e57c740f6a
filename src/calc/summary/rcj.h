#pragma once
// The labour-material-machine summary (工料机汇总) of a unit project: the table rcj, one row per
// resource code the unit consumes, with its total quantity, quota and market prices, market-price
// coefficient and attributes; and its category listing for the summary grid.

#include "document/docslot.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace ostrel::calc {

// Progress of a long build: value of maximum; value 0 ends it.
using Progress = std::function<void(int value, int maximum)>;

// Fortb.rcj: rebuilds the summary of unit `unit` in one transaction. The vehicle-tax standard last
// chosen in the price box (xlmc[3]), when there is one, is first set into the machines (setccs).
// Kind 0 sums the lines of every content row of the unit (both sheets, 配合比 rows not) with the
// row's current quantity; kind 1 sums the lines marked with the unit with the quantities copied
// into them. The total of a code is Σ gcl × shl × xs over the unit's lines (category-0 lines, whose
// consumption is the engine's, are not resources); a composite used directly keeps its quantity
// and adds its components of cjphb one level deep (a mix inside a machine is listed, not broken
// down); mix lines count with their own quantity (their components are lines of their own). Names, units and prices
// come from a line of the code, else the project's cjb, else the library's resource table; the
// attributes (coefficient, flags, supply kind, origin ...) from cjb. Codes cjb lacks are added to
// it; then, unless option 13 (手工修改配合比机械台班单价) is set, every composite in the summary is
// priced from its components at every depth and the price written wherever the code is stored.
// Finally the resource totals become variables (jsrcjhj). Other units' summary rows stay.
void rcj(DocSlot& doc, int unit, int kind, const Progress& progress = {});

// Starts reading the lines the unit's summary adds up beside the document's connection
// (SummaryLines::readAhead), e.g. while a project opens, so that its first listing reads only what
// changed since.
void readSummaryAhead(DocSlot& doc, int unit);

// The resources the unit's lines use, marked as the forms that list the unit's resources read them
// (the price differences, the main-material totals): cjb.sc of every code lines use tells whether
// a line of the unit does, and the unit's summary rows carry the same mark. Whoever reads those
// forms marks first: the report tab and the Excel estimate export.
void markUnitResources(const store::Database& db, int unit);

// The quantities the summary of the unit sums (kind 0) over the content rows of one sheet only, by
// code in lower case.
QHash<QString, double> sheetQuantities(const store::Database& db, int unit, int sheet);

// One line of the summary grid, in the grid's column order.
struct SummaryLine {
  bool sc = false;
  QString cjid, mc, xhgg, dw;
  double shl = 0, dedj = 0, scdj = 0, xs = 1;
  double quotaAmount = 0, marketAmount = 0, difference = 0, differenceAmount = 0;
  bool zc = false;
  QString zcf, cd, yq, cj, note;
  int cjlb = 0;
  bool calculated = false;  // the code has a material unit-price calculation (材料计算)
};

// Fortb.listrcj: the unit's summary rows of one category, by the exact text of a node of the
// category tree (主要材料, 补充材料, 甲供材, 评标指定材料, 暂定材料, 人工, 材料, 半成品, 机械, 主材,
// 设备; any other text lists every row), ordered by output flag, category and code.
std::vector<SummaryLine> listrcj(const DocSlot& doc, int unit, const QString& category);

// The stored value of one attribute of a code typed in the summary grid, in rcj (every unit) and
// cjb: sc, zc (truth values), mc, xhgg (also the resource lines), xs, zcf (a supply kind containing
// "供材" also becomes the note of the code's lines and the unit needs recalculating), cd, yq, cj,
// note. A coefficient that is not a number is refused (false, nothing stored).
bool setAttribute(DocSlot& doc, const QString& code, const QString& column, const QString& value);

}  // namespace ostrel::calc
