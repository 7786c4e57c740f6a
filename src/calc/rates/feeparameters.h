#pragma once
// The fee parameters a template declares in its settings row 取费参数 ("bl=value|…", such as
// "lr=7.42|sj=9|"): the profit and tax of its standard, which a unit made from the template or
// taking the template over gets as its information rows ("0104") and, for lr, sj and jszb, as that
// rate of every fee class.

#include "store/database.h"

#include <QHash>
#include <QString>

namespace ostrel::calc {

// The parameters of a 取费参数 value by variable name.
QHash<QString, QString> declaredFeeParameters(const QString& text);

// Whether a parameter also sets the rate column of its name in the unit's fee classes (fl).
bool setsRateColumn(const QString& bl);

// The text a parameter's value is stored as: a number in its canonical form, any other text as it is.
QString parameterValueText(const QString& value);

// The unit takes the declared parameters: the value of its information rows of those names, and
// the rate columns of lr, sj and jszb for every fee class.
void applyFeeParameters(const store::Database& db, int unit, const QHash<QString, QString>& declared);

}  // namespace ostrel::calc
