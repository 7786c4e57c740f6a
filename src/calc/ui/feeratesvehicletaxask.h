#pragma once
// Replacing the road-maintenance fee and vehicle-tax standard of the machines, asked first when
// the user chose the standard.

#include "shell/appstate.h"

#include <QString>

class QWidget;

namespace ostrel::calc {

// With kind 1 the user is asked "是否替换成新的养路费及车船税标准?" first, and No changes nothing;
// other kinds replace at once (setccs). Answers the number of machines changed.
int setccs(QWidget* parent, DocSlot& doc, int kind, const QString& regionName);

}  // namespace ostrel::calc
