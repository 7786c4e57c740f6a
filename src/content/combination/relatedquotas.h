#pragma once
// Related quotas (选择相关定额) of a concrete work: the library's concrete quotas (the id range its
// system values name) filtered by kind, strength grade and mixing method, the concrete content of
// the current row, and merging a chosen quota into the row through the quota combination.

#include "document/docslot.h"

#include <QString>

#include <optional>
#include <vector>

namespace ostrel::content {

struct RelatedFilter {
  int kind = 0;       // 0 普通混凝土, 1 商品混凝土, 2 水下混凝土
  QString grade;      // "C25" …; empty: any grade
  bool mixer = true;  // 搅拌机 ticked
  bool merge = false; // 合并定额 ticked
};

struct RelatedQuota {
  QString deh, mc, dw;
  QString text() const { return deh + QLatin1Char('\\') + mc + QLatin1Char('\\') + dw; }
};

// xsxgde: the concrete quotas of the range "text|first-last" (last row of the library's xtb) whose
// names fit the filter, in id order.
std::vector<RelatedQuota> relatedQuotas(const DocSlot& doc, const RelatedFilter& filter);

// The concrete content of a row: the summed consumption of its content markers by code ("含量…"),
// else by name, else of its unpriced concrete lines.
struct ConcreteContent {
  enum Marker { None, ByCode, ByName, Unpriced };
  double content = 0;
  Marker marker = None;
};
ConcreteContent concreteContent(const DocSlot& doc, qint64 rowId);

// The main material of a row that 选择相关主材 offers materials for: its first main-material line
// (category 5), else its first material line without a quota price; empty when it has neither.
struct RowMaterial {
  QString cjid, mc;
};
std::optional<RowMaterial> rowMainMaterial(const DocSlot& doc, qint64 rowId);

// The library's materials offered for a main material: those whose name contains the material's
// name up to its first blank or bracket, as "code\name\unit" in code order.
QStringList relatedMaterials(const DocSlot& doc, const QString& name);

// The quantity formula of an inserted related quota: "(" + bill quantity + "*" + content per unit
// of the row + ")/" + the new quota's unit factor (the ratio written with a leading "0").
QString relatedFormula(double billQuantity, double content, double rowUnitFactor, double quotaUnitFactor);

// The merge: row rowId (quota number currentDeh, name currentName, unit factor uf) takes the chosen
// quota times the concrete content per unit through the combination, the mix line keeping the
// content; its quota number becomes the expression, its name gets " ^" + the chosen name, and the
// content markers go. One transaction; the row is marked to be costed. Answers the expression.
QString mergeRelated(DocSlot& doc, qint64 rowId, const RelatedQuota& chosen, double uf);

}  // namespace ostrel::content
