#pragma once
// The detail grid of the hand-made report templates: the fields 编码, 名称 and 金额 (currency), a
// column bound to each with the name column growing with its text, and a title cell over each
// column (the amount's caption given).

#include "report/report.h"

#include <QString>

namespace ostrel::test {

inline void setAmountGrid(report::DetailGrid& g, double nameWidth, double amountWidth, const QString& amountFormat,
                          const QString& amountTitle) {
  using namespace ostrel::report;
  g.fields = {{QStringLiteral("编码"), FieldType::String},
              {QStringLiteral("名称"), FieldType::String},
              {QStringLiteral("金额"), FieldType::Currency}};
  Column code{QStringLiteral("编码")};
  code.dataField = QStringLiteral("编码");
  Column name{QStringLiteral("名称")};
  name.dataField = QStringLiteral("名称");
  name.width = nameWidth;
  name.canGrow = true;
  Column amount{QStringLiteral("金额")};
  amount.dataField = QStringLiteral("金额");
  amount.width = amountWidth;
  amount.format = amountFormat;
  g.columns = {code, name, amount};
  g.title.cells = {TitleCell{QStringLiteral("编码"), QStringLiteral("编码")},
                   TitleCell{QStringLiteral("名称"), QStringLiteral("名称")},
                   TitleCell{QStringLiteral("金额"), amountTitle}};
}

}  // namespace ostrel::test
