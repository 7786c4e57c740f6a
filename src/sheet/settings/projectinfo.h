#pragma once
// The fee parameters of the project-information page 文件属性 (grid 0, Fortb.loadgcxx): the gcxx
// rows of a page of the unit in use, the choices offered for a value, and what a changed value
// does: the value is stored; a numeric rate parameter shifts (or, for a 增工率, replaces) that
// rate of every fee class of the unit, when the code names a rate column of fl (the profit rate lr
// is the project's one rate: calc::setProfitRate); the length "sl"
// becomes the quantity of the unit's top rows measured in its unit (桥长米, else 公路公里 or km).

#include "document/docslot.h"

#include <QString>

#include <vector>

namespace ostrel::sheet {

// The name of the page whose values have these consequences.
inline const QString kFileAttributesPage = QStringLiteral("文件属性");

struct InfoLine {
  qint64 rowid = 0;
  int id = 0;    // gcxx.id, also the 费率选项 row of the parameter
  QString bl;    // variable code
  QString mc;    // caption
  QString nr;    // value
};

// The rows of page `group` (the page's gcxxtree code) of unit sy, in id order.
std::vector<InfoLine> loadgcxx(const store::Database& db, const QString& group, int sy);

// The choices for a value ("|code)text" items): the construction-management fee standards for
// "ljbf", else the options of the parameter's row in the rate-parameter table of the unit's
// pricing mode and project category. Empty when there are none (the value is typed).
QString infoChoices(const DocSlot& doc, const InfoLine& line);

struct InfoChange {
  bool feeChanged = false;  // the unit's fee data is stale
  int ratesChanged = 0;     // fee classes whose rate changed
  int rowsMeasured = 0;     // top rows that took the length
  bool unitRenamed = false; // the unit's name (YSMC) is the project tree's name of the unit too
};

// The top rows (total row and chapters) of unit sy measured in the unit of the length take the
// length as their quantity: rows in 桥长米 for a length named 桥长米, else rows in 公路公里 or km.
// Answers the rows changed.
int measureTopRows(const store::Database& db, int sy, const QString& lengthName, double length);

// Stores a new value of a line of page `page` of the unit in use (doc.dqsy), with the consequences
// above on the page 文件属性, in one transaction; raises store::StoreError (nothing then changes).
// oldValue: the value before.
InfoChange storeInfoValue(DocSlot& doc, const QString& page, const InfoLine& line, const QString& oldValue,
                          const QString& value);

}  // namespace ostrel::sheet
