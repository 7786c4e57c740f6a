#pragma once
// The query editor of the report designer: the detail grid's query text, accepted only when the
// report can run it on the project (a query that reads, on tables and columns that exist). The
// fields of the grid follow the query's columns when it is accepted.

#include "store/database.h"

#include <QDialog>

class QPlainTextEdit;

namespace ostrel::report {

class QueryDialog : public QDialog {
  Q_OBJECT

 public:
  QueryDialog(const store::Database& db, const QString& sql, QWidget* parent = nullptr);
  QString sql() const;
  QPlainTextEdit* editor() const { return edit_; }
  void accept() override;

 private:
  store::Database db_;
  QPlainTextEdit* edit_;
};

}  // namespace ostrel::report
