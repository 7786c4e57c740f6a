/*
 * Keeps the content kinds in one array that both builds the quoted list for queries and tests a
 * stored value, so query and scan choose by the same kinds.
 */
#include "calc/summary/contentrows.h"

#include <QByteArray>

#include <array>

namespace ostrel::calc {

namespace {

constexpr std::array<const char*, 7> kKinds = {"子目", "估价", "人工", "材料", "机械", "主材", "设备"};

}  // namespace

const QString& summaryContentKinds() {
  static const QString list = [] {
    QStringList quoted;
    for (const char* kind : kKinds) quoted << QLatin1Char('\'') + QString::fromUtf8(kind) + QLatin1Char('\'');
    return QLatin1Char('(') + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
  }();
  return list;
}

bool isSummaryContentKind(const store::Statement& st, int i) {
  if (st.typeAt(i) != store::Statement::Type::Text) return false;
  // Compares the stored bytes with the UTF-8 literals, without building a string.
  const QByteArrayView kind = st.textAt(i);
  for (const char* k : kKinds)
    if (kind == QByteArrayView(k)) return true;
  return false;
}

}  // namespace ostrel::calc
