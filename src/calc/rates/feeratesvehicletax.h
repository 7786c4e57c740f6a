#pragma once
// The road-maintenance fee and vehicle-tax standard of a project: the quantity of component 1021
// in every machine's breakdown follows the chosen standard of the standards database.

#include "document/docslot.h"

#include <QString>

namespace ostrel::calc {

// The component of a machine breakdown that carries road-maintenance fee and vehicle tax.
inline const QString kVehicleTaxComponent = QStringLiteral("1021");

// Sets the quantity of component 1021 of every machine of the project file named by standard
// `regionName` (车船税地区 and 车船税) to the standard's quantity per machine shift. Answers the
// number of machines changed; 0 when the standard is unknown. Raises store::StoreError when the
// project file cannot be written (nothing is changed then).
int setccs(DocSlot& doc, const QString& regionName);

}  // namespace ostrel::calc
