/*
 * Wraps the setccs overload that does the replacing with a question and an error message, so 0 can
 * also mean a refusal or a store failure.
 */
#include "calc/ui/feeratesvehicletaxask.h"

#include "calc/feeratesvehicletax.h"
#include "store/fileerrors.h"

#include <QMessageBox>

namespace ostrel::calc {

int setccs(QWidget* parent, DocSlot& doc, int kind, const QString& regionName) {
  // Closing the box without Yes also counts as a refusal.
  if (kind == 1 && QMessageBox::question(parent, QString(), QStringLiteral("是否替换成新的养路费及车船税标准?"),
                                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return 0;
  }
  try {
    return setccs(doc, regionName);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(parent, QString(), store::userMessage(e));
    return 0;
  }
}

}  // namespace ostrel::calc
