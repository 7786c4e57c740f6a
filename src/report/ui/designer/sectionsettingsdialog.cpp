/*
 * Turns a detail query into check boxes and a name expression, and these back into a query. The
 * constructor reads the settings out of the query once; from then on the widgets hold the state,
 * which settings() collects and query() composes into the query first given. accept() compares the
 * result with that first query to decide whether it has to be checked.
 */
#include "report/ui/designer/sectionsettingsdialog.h"

#include "report/data/worktable.h"
#include "base/ui/dialogbuttons.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace ostrel::report {

Frmfxset::Frmfxset(const store::Database& db, const QString& query, QWidget* parent) : QDialog(parent), db_(db), query_(query) {
  setObjectName(QStringLiteral("Frmfxset"));
  setWindowTitle(QStringLiteral("分项工程设置"));
  // The position in this list is the index used for Check1 everywhere else, while the grids below
  // place the boxes in another order: index 3 comes first. Reordering the captions means changing
  // the grids, the loading of the settings and settings() as well.
  const char* captions[10] = {"输出分部工程", "输出清单子目", "输出定额子目", "输出分部分项", "输出措施项目",
                              "输出工程名称", "输出项目特征", "输出工作内容", "输出单项工程", "合价为0不输出"};
  for (int i = 0; i < 10; ++i) {
    Check1[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
    Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
  }
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));

  auto* output = new QGroupBox(QStringLiteral("1.设置输出内容:"), this);
  auto* og = new QGridLayout(output);
  og->addWidget(Check1[3], 0, 0);
  og->addWidget(Check1[4], 0, 1);
  og->addWidget(Check1[8], 1, 0);
  og->addWidget(Check1[0], 1, 1);
  og->addWidget(Check1[1], 2, 0);
  og->addWidget(Check1[2], 2, 1);
  og->addWidget(Check1[9], 3, 0);
  auto* name = new QGroupBox(QStringLiteral("2.设置工程名称"), this);
  auto* ng = new QGridLayout(name);
  ng->addWidget(Check1[5], 0, 0);
  ng->addWidget(Check1[6], 0, 1);
  ng->addWidget(Check1[7], 0, 2);
  ng->addWidget(Text1, 1, 0, 1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(output);
  layout->addWidget(name);
  layout->addWidget(okCancelButtons(this));

  const SectionSettings s = readSectionSettings(query);
  Check1[3]->setChecked(s.estimateSheet);
  Check1[4]->setChecked(s.measureSheet);
  Check1[8]->setChecked(s.totalRows);
  Check1[0]->setChecked(s.chapters);
  Check1[1]->setChecked(s.billItems);
  Check1[2]->setChecked(s.subItems);
  Check1[9]->setChecked(s.skipZero);
  Check1[5]->setChecked(s.name);
  Check1[6]->setChecked(s.characteristics);
  Check1[7]->setChecked(s.workContent);
  Text1->setText(s.nameExpression);
  // Connected to clicked, which setChecked does not emit, and after the loading, so an expression
  // read from the query is not overwritten when the dialog opens.
  for (int i : {5, 6, 7}) connect(Check1[i], &QCheckBox::clicked, this, &Frmfxset::composeName);
}

// Builds the expression anew from the three boxes, so text typed by hand in Text1 is replaced at
// the next click on one of them.
void Frmfxset::composeName() {
  Text1->setText(composeNameExpression(Check1[5]->isChecked(), Check1[6]->isChecked(), Check1[7]->isChecked()));
}

// Mirrors the loading in the constructor index for index; a mismatch would swap settings even when
// the user changes nothing.
SectionSettings Frmfxset::settings() const {
  SectionSettings s;
  s.estimateSheet = Check1[3]->isChecked();
  s.measureSheet = Check1[4]->isChecked();
  s.totalRows = Check1[8]->isChecked();
  s.chapters = Check1[0]->isChecked();
  s.billItems = Check1[1]->isChecked();
  s.subItems = Check1[2]->isChecked();
  s.skipZero = Check1[9]->isChecked();
  s.name = Check1[5]->isChecked();
  s.characteristics = Check1[6]->isChecked();
  s.workContent = Check1[7]->isChecked();
  s.nameExpression = Text1->text();
  return s;
}

// query_ stays the query the dialog was opened with, so repeated calls start from the same text
// and do not pile up conditions.
QString Frmfxset::query() const { return composeSectionQuery(query_, settings()); }

void Frmfxset::accept() {
  QString error;
  const QString q = query();
  // An unchanged query skips the check, so OK can close the dialog without running it. After a
  // failed check the dialog stays open with the input kept for correction.
  if (q != query_ && !checkReportQuery(db_, q, &error)) {
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), QStringLiteral("工程名称的表达式有误：") + error);
    return;
  }
  QDialog::accept();
}

}  // namespace ostrel::report
