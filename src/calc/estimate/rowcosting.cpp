// How a content row is costed from its resource lines and its fee program: on the table's own
// cells, or on a copy of them on another thread while a whole sheet is computed.

#include "calc/estimate/optionalsum.h"
#include "calc/estimate/unitcalc.h"

#include "base/compute.h"
#include "store/inparts.h"
#include "store/numbers/decimal.h"
#include "store/numbers/values.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

namespace ostrel::calc {

namespace {

// A number as it reads once joined into a query: its 15-significant-digit decimal form.
double decimalForm(double v) { return std::isfinite(v) ? Decimal::fromDouble(v).toDouble() : v; }

}  // namespace

class UnitCalc::TableRow {
 public:
  TableRow(RowTable& table, int row) : table_(table), row_(row) {}
  double number(int column) const { return table_.number(row_, column); }
  bool isNull(int column) const { return table_.isNull(row_, column); }
  void setNumber(int column, double value) { table_.setNumber(row_, column, value); }
  void setNull(int column) { table_.setNull(row_, column); }
  RowCells cells() const { return table_.cells(row_); }

 private:
  RowTable& table_;
  const int row_;
};

// Every column of the layout in column order, read and set as the table reads and sets its cells.
class UnitCalc::CopiedRow {
 public:
  CopiedRow(Cell* cells, const std::vector<QString>* texts) : cells_(cells), texts_(texts) {}
  double number(int column) const {
    if (column < 0) return 0.0;
    const Cell& c = cells_[column];
    switch (c.kind()) {
      case Cell::Number: return c.number();
      case Cell::Text: return val((*texts_)[size_t(c.text())]);
      default: return 0.0;
    }
  }
  bool isNull(int column) const { return column < 0 || cells_[column].isNull(); }
  void setNumber(int column, double value) {
    if (column >= 0) cells_[column] = Cell::ofNumber(value == 0.0 ? 0.0 : value);
  }
  void setNull(int column) {
    if (column >= 0) cells_[column] = Cell();
  }
  RowCells cells() const { return RowCells{cells_, texts_, nullptr, nullptr}; }

 private:
  Cell* cells_;
  const std::vector<QString>* texts_;
};

template <class Row, class LinesOf>
std::optional<double> UnitCalc::prepareCells(Row& row, quint8 kind, RowCosting costing, RowState& s, const LinesOf& linesOf) {
  // A row without a unit price starts again from nothing; so does every row rebuilt.
  if (costing == RowCosting::Rebuilt || (!row.isNull(c_.dj) && row.number(c_.dj) == 0)) {
    for (const int c : {c_.dj, c_.rgf, c_.clf, c_.jxf, c_.scrgf, c_.scclf, c_.scjxf}) row.setNumber(c, 0);
    for (const int c : c_.named) row.setNumber(c, 0);
  }
  s = RowState{};
  if (costing != RowCosting::Rebuilt && !(kind & ContentKind)) return std::nullopt;

  // Sums by resource category at quota and market prices; each category's sum is rounded to the
  // amount format. The owner-supplied amount counts the 甲供材 lines of every category.
  const int lines = linesOf();
  std::array<std::optional<double>, 9> quota{}, market{};
  std::map<std::optional<double>, std::optional<double>> owner;
  if (lines >= 0) {
    const LineSums& sums = lines_.sums();
    for (const int c : {1, 2, 3, 8}) quota[size_t(c)] = sums.quota(lines, c);
    for (const int c : {1, 2, 3, 5, 6}) market[size_t(c)] = sums.market(lines, c);
    sums.forEachOwner(lines, [&owner](const ResourceLine& line) {
      addTo(owner[line.get(ResourceLine::Category)], line.get(ResourceLine::Market));
    });
  }
  const double rgf = roundedSum(quota[1]), clf = roundedSum(quota[2]), jxf = roundedSum(quota[3]);
  double ownerAmount = 0;
  for (const auto& group : owner) ownerAmount += roundedSum(group.second);
  const double gcl = row.number(c_.gcl);
  s.jgc = gcl * ownerAmount;

  std::optional<double> categoryZero;
  if (lines >= 0) {
    // Category-0 lines carry the row's quota direct cost per unit, a whole number (halves to even).
    const double consumption = roundHalfEven(rgf + clf + jxf, 0);
    if (lines_.sums().setConsumption(lines, consumption)) categoryZero = consumption;
  } else if (!(kind & BillKind)) {
    s.noContent = true;
  }

  row.setNumber(c_.rgf, rgf);
  row.setNumber(c_.scrgf, roundedSum(market[1]));
  row.setNumber(c_.clf, clf);
  row.setNumber(c_.scclf, roundedSum(market[2]));
  row.setNumber(c_.jxf, jxf);
  row.setNumber(c_.scjxf, roundedSum(market[3]));
  row.setNumber(c_.glf, roundedSum(quota[8]));
  row.setNumber(c_.zcf, roundedSum(market[5]));
  row.setNumber(c_.sbf, roundedSum(market[6]));
  if (row.number(c_.tj) != 0) s.share = gcl * (rgf + clf + jxf);
  return categoryZero;
}

template <class Row>
void UnitCalc::feeCells(Row& row, quint8 kind, int feeClass, const RowState& s) const {
  if ((kind & MainMaterialKind) && !s.noContent) {
    // A main-material row is the material itself, bought at its market price: its unit price is
    // that price per unit of the row, its total the quantity's worth, with no fees on them.
    const double dj = row.number(c_.zcf);
    const double hj = amount(row.number(c_.gcl) * dj);
    row.setNumber(c_.dj, dj);
    row.setNumber(c_.hj, hj);
    row.setNumber(c_.jadj, dj);
    row.setNumber(c_.jahj, hj);
    return;
  }
  if (program_.empty() || s.noContent) {
    if (row.isNull(c_.gcl) || row.isNull(c_.dj)) {
      row.setNull(c_.hj);
    } else {
      row.setNumber(c_.hj, row.number(c_.gcl) * row.number(c_.dj));
    }
    return;
  }
  const double jgc = decimalForm(s.jgc);
  for (const FeeLine& line : program_) {
    if (line.skip) continue;
    const std::optional<double> rate = rateOf(line, feeClass);
    double result = 0;
    if (rate) {
      std::optional<double> value;
      if (line.spread) {
        if (rcjhj_ != 0) value = decimalForm(glfnr_ * s.share / rcjhj_);
      } else {
        value = numberOf(line.formula.evaluate(row.cells(), jgc));
      }
      if (value) {
        const double x = *value * *rate / 100;
        if (std::isfinite(x)) result = amount(x);
      }
    }
    row.setNumber(line.fColumn, result);
    row.setNumber(line.target, result);
  }
}

void UnitCalc::prepareRow(int row, RowCosting costing) {
  ensureRates();
  TableRow cells(table_, row);
  const std::optional<double> categoryZero =
      prepareCells(cells, kindOf(row), costing, state_[size_t(row)], [this, row] { return resources(row); });
  if (categoryZero) categoryZero_.emplace_back(table_.id(row), *categoryZero);
}

void UnitCalc::feeRow(int row) {
  TableRow cells(table_, row);
  feeCells(cells, kindOf(row), feeClass(row), state_[size_t(row)]);
}

void UnitCalc::costRow(int row, RowCosting costing) {
  prepareRow(row, costing);
  feeRow(row);
}

std::array<double, 3> UnitCalc::quotaDirectCosts(int row) {
  std::array<std::optional<double>, 4> quota{};
  if (const int lines = resources(row); lines >= 0) {
    for (const int c : {1, 2, 3}) quota[size_t(c)] = lines_.sums().quota(lines, c);
  }
  return {roundedSum(quota[1]), roundedSum(quota[2]), roundedSum(quota[3])};
}

void UnitCalc::computeInOrder(const std::vector<int>& order, const std::function<void(int row)>& done) {
  // Content rows a stretch holds; a part of a stretch costs at least so many of them.
  constexpr size_t kStretch = 16384;
  constexpr size_t kRowsPerPart = 2048;
  constexpr int kMostParts = 4;
  const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, kMostParts);
  const size_t width = size_t(table_.columnCount());
  // What a part of a stretch costed: each row's changed cells (column, cell) after those of the
  // rows before it, and the consumption its category-0 lines took when it moved.
  struct Costed {
    std::vector<std::pair<int, Cell>> changes;
    std::vector<size_t> ends;
    std::vector<std::optional<double>> categoryZero;
  };
  std::vector<Costed> parts(static_cast<size_t>(threads));
  std::vector<int> content;
  std::vector<quint8> kinds;
  std::vector<int> classes;
  // The table is only read while the parts cost their rows (each row's own lines are set), and
  // changed only here, in order, once they have all ended.
  const auto cost = [&](size_t first, size_t last, Costed& out) {
    const std::vector<QString>* texts = table_.cells(content[first]).texts;
    std::vector<Cell> before(width), after(width);
    out.changes.clear();
    out.ends.clear();
    out.categoryZero.clear();
    for (size_t i = first; i < last; ++i) {
      const int r = content[i];
      for (size_t c = 0; c < width; ++c) before[c] = table_.cell(r, int(c));
      after = before;
      CopiedRow row(after.data(), texts);
      RowState s{};
      // The whole sheet's lines are all held.
      out.categoryZero.push_back(prepareCells(row, kinds[i], RowCosting::Costed, s, [this, r] { return lines_.hasLines(r) ? r : -1; }));
      feeCells(row, kinds[i], classes[i], s);
      for (size_t c = 0; c < width; ++c) {
        if (!(after[c] == before[c])) out.changes.emplace_back(int(c), after[c]);
      }
      out.ends.push_back(out.changes.size());
    }
  };
  // Where most rows of a stretch had new figures to write, the writer bounds the computation,
  // which then goes row by row beside it, as the writing of each stretch would otherwise wait
  // for its costing.
  bool sideBySide = true;
  for (size_t at = 0; at < order.size();) {
    size_t end = at;
    content.clear();
    for (; end < order.size() && content.size() < kStretch; ++end) {
      if (isContent(order[end])) content.push_back(order[end]);
    }
    const int written = table_.rowsWritten();
    const int n = sideBySide ? std::min(threads, int(content.size() / kRowsPerPart)) : 1;
    if (n < 2) {
      for (size_t i = at; i < end; ++i) {
        const int r = order[i];
        if (isContent(r)) {
          costRow(r, RowCosting::Costed);
        } else {
          rollUp(r);
        }
        done(r);
      }
      sideBySide = size_t(table_.rowsWritten() - written) * 2 < end - at;
      at = end;
      continue;
    }
    ensureRates();
    kinds.resize(content.size());
    classes.resize(content.size());
    for (size_t i = 0; i < content.size(); ++i) {
      kinds[i] = kindOf(content[i]);
      classes[i] = feeClass(content[i]);
    }
    const auto bounds = [&](int k) { return content.size() * size_t(k) / size_t(n); };
    store::inParts(n, [&](int k) { cost(bounds(k), bounds(k + 1), parts[size_t(k)]); });
    int part = 0;
    size_t inPart = 0;  // the next content row's place in its part
    for (size_t i = at; i < end; ++i) {
      const int r = order[i];
      if (!isContent(r)) {
        rollUp(r);
        done(r);
        continue;
      }
      while (inPart == parts[size_t(part)].ends.size()) {
        ++part;
        inPart = 0;
      }
      const Costed& costed = parts[size_t(part)];
      for (size_t k = inPart ? costed.ends[inPart - 1] : 0; k < costed.ends[inPart]; ++k) {
        const auto& [column, cell] = costed.changes[k];
        if (cell.isNull()) {
          table_.setNull(r, column);
        } else {
          table_.setNumber(r, column, cell.number());
        }
      }
      if (const std::optional<double>& consumption = costed.categoryZero[inPart]) categoryZero_.emplace_back(table_.id(r), *consumption);
      ++inPart;
      done(r);
    }
    sideBySide = size_t(table_.rowsWritten() - written) * 2 < end - at;
    at = end;
  }
}

}  // namespace ostrel::calc
