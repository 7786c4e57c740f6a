#include "calc/rowtable.h"

#include "shell/common/values.h"

#include <cstring>

namespace ostrel::calc {

namespace {
const Cell kNullCell;
}

RowTable::RowTable(const QStringList& realColumns) {
  for (const QString& c : realColumns) real_.insert(c.toLower(), c);
  idColumn_ = require(QStringLiteral("id"));
}

int RowTable::require(const QString& name) {
  const QString key = name.trimmed().toLower();
  const auto found = layout_.constFind(key);
  if (found != layout_.constEnd()) return *found;
  const auto realName = real_.constFind(key);
  if (realName == real_.constEnd()) return -1;
  Q_ASSERT(ids_.empty());
  columns_.push_back(*realName);
  layout_.insert(key, int(columns_.size()) - 1);
  return int(columns_.size()) - 1;
}

int RowTable::index(const QString& name) const { return layout_.value(name.trimmed().toLower(), -1); }

bool RowTable::isReal(const QString& name) const { return real_.contains(name.trimmed().toLower()); }

void RowTable::load(const store::Database& db, const QString& condition, const QVariantList& params) {
  QStringList select;
  for (const QString& c : columns_) select << store::quoteIdentifier(c);
  store::Statement st = db.prepare(QStringLiteral("select ") + select.join(QLatin1Char(',')) +
                                   QStringLiteral(" from tjb where ") + condition + QStringLiteral(" order by syid, id"));
  st.bindAll(params);
  const size_t width = columns_.size();
  while (st.next()) {
    const QVariant idValue = st.value(idColumn_);
    if (idValue.isNull()) continue;
    const qint64 rowId = qint64(val(idValue));
    if (rowById_.contains(rowId)) continue;
    rowById_.insert(rowId, int(ids_.size()));
    ids_.push_back(rowId);
    for (size_t c = 0; c < width; ++c) {
      const QVariant v = st.value(int(c));
      Cell cell;
      if (v.isNull()) {
        // stays null
      } else if (v.typeId() == QMetaType::QString) {
        cell.kind = Cell::Text;
        cell.text = qint32(texts_.size());
        texts_.push_back(v.toString());
      } else if (v.typeId() == QMetaType::QByteArray) {
        cell.kind = Cell::Text;
        cell.text = qint32(texts_.size());
        texts_.push_back(QString::fromUtf8(v.toByteArray()));
      } else {
        cell = Cell::ofNumber(v.toDouble());
      }
      cells_.push_back(cell);
    }
  }
  written_.insert(written_.end(), cells_.begin() + qsizetype(written_.size()), cells_.end());
  everWritten_.resize(ids_.size(), 0);
}

const Cell& RowTable::cell(int row, int column) const {
  if (column < 0) return kNullCell;
  return cells_[size_t(row) * columns_.size() + size_t(column)];
}

double RowTable::number(int row, int column) const {
  const Cell& c = cell(row, column);
  switch (c.kind) {
    case Cell::Number: return c.number;
    case Cell::Text: return val(texts_[size_t(c.text)]);
    default: return 0.0;
  }
}

QString RowTable::text(int row, int column) const {
  const Cell& c = cell(row, column);
  switch (c.kind) {
    case Cell::Number: return numberText(c.number);
    case Cell::Text: return texts_[size_t(c.text)];
    default: return QString();
  }
}

void RowTable::setNumber(int row, int column, double value) {
  if (column < 0) return;
  cells_[size_t(row) * columns_.size() + size_t(column)] = Cell::ofNumber(value == 0.0 ? 0.0 : value);
}

void RowTable::setNull(int row, int column) {
  if (column < 0) return;
  cells_[size_t(row) * columns_.size() + size_t(column)] = Cell();
}

bool RowTable::same(const Cell& a, const Cell& b, const std::vector<QString>& texts) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Cell::Number: return a.number == b.number;
    case Cell::Text: return a.text == b.text || texts[size_t(a.text)] == texts[size_t(b.text)];
    default: return true;
  }
}

QVariant RowTable::variantOf(const Cell& c) const {
  switch (c.kind) {
    case Cell::Number: return c.number;
    case Cell::Text: return texts_[size_t(c.text)];
    default: return QVariant();
  }
}

int RowTable::writeBack(const store::Database& db) {
  const size_t width = columns_.size();
  int written = 0;
  QByteArray changed;
  QVariantList params;
  for (size_t r = 0; r < ids_.size(); ++r) {
    const size_t base = r * width;
    changed.clear();
    params.clear();
    for (size_t c = 0; c < width; ++c) {
      if (same(cells_[base + c], written_[base + c], texts_)) continue;
      changed.append(reinterpret_cast<const char*>(&c), sizeof c);
      params << variantOf(cells_[base + c]);
      written_[base + c] = cells_[base + c];
    }
    if (params.isEmpty()) continue;
    auto sql = updateSql_.find(changed);
    if (sql == updateSql_.end()) {
      QStringList sets;
      for (qsizetype i = 0; i < changed.size(); i += qsizetype(sizeof(size_t))) {
        size_t c = 0;
        std::memcpy(&c, changed.constData() + i, sizeof c);
        sets << store::quoteIdentifier(columns_[c]) + QStringLiteral("=?");
      }
      sql = updateSql_.insert(changed, QStringLiteral("update tjb set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=?"));
    }
    params << ids_[r];
    db.prepare(*sql).bindAll(params).execute();
    ++written;
    if (!everWritten_[r]) {
      everWritten_[r] = 1;
      ++rowsWritten_;
    }
  }
  return written;
}

}  // namespace ostrel::calc
