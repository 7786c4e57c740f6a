/*
 * Supplies a yes/no message box as the callback that decides a unit mismatch.
 */
#include "sheet/ui/unitquestion.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace ostrel::sheet {

content::UnitsDiffer askWhenUnitsDiffer(QWidget* parent) {
  // QPointer turns null if parent is destroyed before the callback runs, so the box then opens
  // without a parent.
  return [owner = QPointer<QWidget>(parent)](const QString& quota, const QString& quotaUnit, const QString& parentUnit) {
    return QMessageBox::question(owner, QApplication::applicationDisplayName(), content::unitsDifferQuestion(quota, quotaUnit, parentUnit),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  };
}

}  // namespace ostrel::sheet
