/*
 * Keeps an estimate sheet's grid, finds its rows by the id text in the last column, and turns
 * stored values into cell texts. findRow asks rememberedRow first and searches the whole grid only
 * when that fails. Both share lastFound_ with remember; its entries are hints that may be out of
 * date, so a hit is confirmed against the grid before it is answered. gridText and appendGridText
 * have to give the same text for the same stored value, as either may fill a cell.
 */
#include "sheet/grids/sheetgrid.h"

#include "store/database.h"
#include "store/numbers/values.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <type_traits>

namespace ostrel::sheet {

SheetGrid::SheetGrid(int bg) : bg_(bg), grid_(kFirstDataRow, 1, kFirstDataRow, 1) {}

namespace {

// The whole number a text of at most 15 ASCII digits spells (a double holds it exactly, as val
// reads it); none otherwise.
template <typename Char>
std::optional<qint64> digitsNumber(const Char* text, qsizetype size) {
  // Fifteen digits reach 999,999,999,999,999 at most, so n * 10 plus a digit cannot overflow a
  // qint64. A sign, a blank or a decimal point also gives no value, and rowId then falls back to
  // val.
  if (size == 0 || size > 15) return std::nullopt;
  qint64 n = 0;
  for (qsizetype i = 0; i < size; ++i) {
    char16_t c = 0;
    if constexpr (std::is_same_v<Char, QChar>) {
      c = text[i].unicode();
    } else {
      c = char16_t(static_cast<unsigned char>(text[i]));
    }
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + (c - u'0');
  }
  return n;
}

}  // namespace

qint64 SheetGrid::rowId(int row) const {
  if (row < kFirstDataRow || row >= grid_.rows()) return 0;
  // Ids are written as digits alone: read so without making a text (every row's is read for the
  // sheet's order), else as any number.
  const QAnyStringView text = grid_.textView(row, grid_.cols() - 1);
  // The view may hold 8-bit or UTF-16 text; visit calls the digitsNumber instance that fits, so
  // neither form is converted first.
  const std::optional<qint64> id = text.visit([](auto view) { return digitsNumber(view.data(), view.size()); });
  return id ? *id : qint64(val(text.toString()));
}

int SheetGrid::rememberedRow(qint64 id) const {
  const auto hint = lastFound_.constFind(id);
  if (hint == lastFound_.cend()) return -1;
  const int last = grid_.cols() - 1;
  // Column 0 is the row header, so a grid without a further column has no id column to compare.
  if (last < 1) return -1;
  const QString text = QString::number(id);
  // A hint can lie past the end after rows were deleted, or on another id after rows moved, so
  // both the range and the id text are tested.
  const auto shows = [&](int row) {
    return row >= kFirstDataRow && row < grid_.rows() && grid_.text(row, last).compare(text, Qt::CaseInsensitive) == 0;
  };
  // Near the row it was in (a row of the sheet shows its id once).
  constexpr int kNear = 64;
  const int at = *hint;
  // The search widens from the hint: from row 40 it tries 40, 39, 41, 38, 42 and so on up to 64
  // rows away on either side.
  for (int d = 0; d <= kNear; ++d) {
    for (const int row : {at - d, at + d}) {
      if (!shows(row)) continue;
      // The new place is stored so that the next search for this id starts there.
      lastFound_.insert(id, row);
      return row;
    }
  }
  return -1;
}

int SheetGrid::findRow(qint64 id) const {
  const int last = grid_.cols() - 1;
  if (last < 1) return -1;
  if (const int near = rememberedRow(id); near >= 0) return near;
  const int row = grid_.findRow(QString::number(id), kFirstDataRow, last);
  // A failed full search drops the hint, so the next call does not walk the neighbours of a place
  // that no longer counts.
  if (row >= 0) lastFound_.insert(id, row);
  else lastFound_.remove(id);
  return row;
}

QString SheetGrid::kind(int row) const {
  // colOf answers -1 when no layout column is lb alone; the kind is then read from its usual
  // position, column 3.
  const int col = layout_.colOf(QStringLiteral("lb"));
  return grid_.text(row, col > 0 ? col : kKindCol).trimmed();
}

QString gridText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return {};
    case QMetaType::Double:
      return numberText(value.toDouble());
    case QMetaType::QString:
      return value.toString();
    // Binary values show as an empty cell, the same as appendGridText gives for a blob.
    case QMetaType::QByteArray:
      return {};
    default:
      return value.toString();
  }
}

void appendGridText(QString& text, const store::Statement& st, int column) {
  switch (st.typeAt(column)) {
    case store::Statement::Type::Real:
      appendNumberText(text, st.realAt(column));
      return;
    case store::Statement::Type::Integer: {
      // A 64-bit integer takes at most 20 characters with its sign, so the buffer always has room.
      char buf[24];
      const auto res = std::to_chars(buf, buf + sizeof buf, st.integerAt(column));
      text.append(QLatin1StringView(buf, res.ptr - buf));
      return;
    }
    case store::Statement::Type::Text: {
      const QByteArrayView utf8 = st.textAt(column);
      // Bytes below 0x80 mean the same character in Latin-1 and UTF-8; a text with any other byte
      // has to be decoded as UTF-8.
      if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; }))
        text.append(QLatin1StringView(utf8.data(), utf8.size()));
      else
        text.append(QString::fromUtf8(utf8));
      return;
    }
    case store::Statement::Type::Null:
    case store::Statement::Type::Blob:
      return;
  }
}

int depthPicture(int depth) {
  switch (depth) {
    case 1: return 4;
    case 2: return 1;
    case 3: return 2;
    case 4: return 6;
    default: return 0;
  }
}

}  // namespace ostrel::sheet
