#pragma once
// The section settings of a report that lists estimate rows (tjb): which sheets (estimate bg=1,
// measures bg=10), which row depths, whether rows with a zero total are left out, and what the
// name column shows. The settings are read from a detail query and composed back into one.
//
// Row depths follow tjb.lbid: 1 the unit's total row, 2 chapters, 3 bill and section items, 4 and
// deeper the quota sub-items. A query has a select part whose name column is an expression ending
// in "as 名称", the word "where" with the conditions, and an optional "order by" part.

#include <QString>

namespace ostrel::report {

struct SectionSettings {
  bool estimateSheet = false;  // 输出分部分项 (bg=1)
  bool measureSheet = false;   // 输出措施项目 (bg=10)
  bool totalRows = false;      // 输出单项工程 (lbid=1)
  bool chapters = false;       // 输出分部工程 (lbid=2)
  bool billItems = false;      // 输出清单子目 (lbid=3)
  bool subItems = false;       // 输出定额子目 (lbid>=4)
  bool skipZero = false;       // 合价为0不输出 (chapters and sub-items)
  bool name = false;           // 输出工程名称 (mc)
  bool characteristics = false;  // 输出项目特征 (xmtz)
  bool workContent = false;    // 输出工作内容 (nr)
  QString nameExpression;      // the name column's expression
  bool operator==(const SectionSettings&) const = default;
};

// The settings a query shows: nothing is set when it has no "where".
SectionSettings readSectionSettings(const QString& query);

// The name column from the three name boxes: the name, the project characteristics and the work
// content on separate lines under the headings 【项目特征】 and 【工作内容】; empty when none is set.
QString composeNameExpression(bool name, bool characteristics, bool workContent);

// The row conditions of the settings, "" when no sheet and depth is chosen.
QString composeConditions(const SectionSettings& s);

// The query rebuilt from the settings: the select part (its name column replaced by the
// expression when there is one and the query has "mc" and "as 名称"), the new conditions and the
// old order part; "from tjb" becomes "from tjb t", since the conditions name their sheets. The query comes back unchanged when it has no "where" or the settings give no
// condition.
QString composeSectionQuery(const QString& query, const SectionSettings& s);

}  // namespace ostrel::report
