#pragma once
// The detail grid's columns in the report designer, in two views: 表格标题 (each column's title
// text, width and visibility) and 数据格式 (the field or expression a column shows, its number
// format, alignment and word wrap).

#include "report/template/template.h"

#include <QDialog>

class QTableWidget;

namespace ostrel::report {

class ColumnsDialog : public QDialog {
  Q_OBJECT

 public:
  enum class View { Titles, DataFormat };
  ColumnsDialog(const DetailGrid& grid, View view, QWidget* parent = nullptr);
  // The grid with the edits made.
  DetailGrid grid() const;
  QTableWidget* table() const { return table_; }

 private:
  DetailGrid grid_;
  View view_;
  QTableWidget* table_;
};

}  // namespace ostrel::report
