/*
 * Lets the user edit a query text and closes with OK only when the text is empty or passes the
 * check against the database. The caller reads the result through sql() afterwards.
 */
#include "report/ui/designer/querydialog.h"

#include "report/data/worktable.h"
#include "base/ui/dialogbuttons.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ostrel::report {

QueryDialog::QueryDialog(const store::Database& db, const QString& sql, QWidget* parent)
    : QDialog(parent), db_(db), edit_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("QueryDialog"));
  setWindowTitle(QStringLiteral("报表查询"));
  resize(640, 320);
  edit_->setObjectName(QStringLiteral("querySql"));
  edit_->setPlainText(sql);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("明细数据的查询（只能读取数据）:"), this));
  layout->addWidget(edit_, 1);
  layout->addWidget(okCancelButtons(this));
}

QString QueryDialog::sql() const { return edit_->toPlainText().trimmed(); }

// OK arrives here before the dialog closes. Returning without the base call keeps it open with the
// text intact, so the user can correct the query after the warning.
void QueryDialog::accept() {
  QString error;
  if (!sql().isEmpty() && !checkReportQuery(db_, sql(), &error)) {
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), QStringLiteral("查询有误：") + error);
    return;
  }
  QDialog::accept();
}

}  // namespace ostrel::report
