// Precompiled for every source of the core and the programs built on it: the Qt and standard headers
// most sources include. Parsing these once per target instead of once per source saves most of the
// parsing of a cold build.
// Only what the core may use belongs here (no widgets).
#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
