#pragma once
// 分项工程设置 (Frmfxset): the section settings of a report on the estimate rows, shown from the
// report's detail query and composed into a new one (sectionquery.h). The name expression typed
// by hand is taken only when the query it makes can run.

#include "report/template/sectionquery.h"
#include "store/database.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace ostrel::report {

class Frmfxset : public QDialog {
  Q_OBJECT

 public:
  Frmfxset(const store::Database& db, const QString& query, QWidget* parent = nullptr);
  SectionSettings settings() const;
  // The composed query (the old one when the settings give no condition).
  QString query() const;
  QCheckBox* check(int index) const { return Check1[index]; }
  QLineEdit* nameExpression() const { return Text1; }
  void accept() override;

 private:
  void composeName();

  store::Database db_;
  QString query_;
  QCheckBox* Check1[10];
  QLineEdit* Text1;
};

}  // namespace ostrel::report
