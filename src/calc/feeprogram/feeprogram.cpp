#include "calc/feeprogram/feeprogram.h"

#include "calc/rows/rowtable.h"
#include "store/numbers/values.h"

#include <QStringList>

#include <algorithm>

namespace ostrel::calc {

namespace {

// Columns no fee line writes: the row's identity, its place in the tree and its kind.
constexpr const char* kProtectedColumns[] = {"id", "sy", "bg", "sybh", "syid", "lbid", "lb"};

bool isProtected(const QString& column) {
  const QString c = column.trimmed();
  return std::any_of(std::begin(kProtectedColumns), std::end(kProtectedColumns),
                     [&](const char* p) { return c.compare(QLatin1String(p), Qt::CaseInsensitive) == 0; });
}

FeeLine readLine(const store::Row& l, const FeeFormula::ColumnIndex& columnIndex) {
  FeeLine line;
  if (!l[0].isNull()) line.row = wholeOf(val(l[0]));
  const QString gs = l[1].toString();
  const QString mc1 = l[2].toString();
  QString target;
  const qsizetype percent = mc1.indexOf(QLatin1Char('%'));
  if (percent >= 0 && mc1.contains(QLatin1Char('-'))) {  // col%-n: the rate of line n
    line.cachedRate = true;
    line.rateLine = wholeOf(val(mc1.mid(mc1.indexOf(QLatin1Char('-')) + 1)));
    target = mc1.left(percent);
  } else if (percent >= 0) {  // col%: this line's own rate
    line.cachedRate = true;
    line.rateLine = line.row;
    target = mc1.chopped(1);
  } else {  // a fixed rate, 100 when empty
    line.fixedRate = (l[3].isNull() || l[3].toString().isEmpty()) ? 100.0 : val(l[3]);
    target = mc1;
  }
  line.skip = gs.isEmpty();
  if (!line.skip) {
    if (gs == QLatin1String("qsf")) {
      line.spread = true;
    } else {
      line.formula = FeeFormula::compile(gs, columnIndex);
    }
  }
  if (line.row >= 0) line.fColumn = columnIndex(QStringLiteral("f") + QString::number(line.row));
  if (!target.trimmed().isEmpty() && !isProtected(target)) line.target = columnIndex(target);
  return line;
}

// Puts the lines in evaluation order and answers the positions (in the program's order) of the
// lines caught in a cycle. Line i depends on line j when it reads a cell j writes. Lines that
// reach each other form one group; a group is placed, its lines in the program's order, as soon
// as every line its lines depend on is placed, the earliest such group of the program first.
std::vector<size_t> orderLines(std::vector<FeeLine>& lines) {
  const size_t n = lines.size();
  std::vector<std::vector<size_t>> dependsOn(n);
  for (size_t i = 0; i < n; ++i) {
    if (lines[i].skip) continue;
    const std::vector<int> read = lines[i].formula.columns();
    const auto reads = [&read](int cell) { return cell >= 0 && std::find(read.begin(), read.end(), cell) != read.end(); };
    for (size_t j = 0; j < n; ++j) {
      if (j != i && !lines[j].skip && (reads(lines[j].fColumn) || reads(lines[j].target))) dependsOn[i].push_back(j);
    }
  }
  // reach[i][j]: line i depends on line j, directly or through others.
  std::vector<std::vector<char>> reach(n, std::vector<char>(n, 0));
  for (size_t i = 0; i < n; ++i) {
    std::vector<size_t> stack = dependsOn[i];
    while (!stack.empty()) {
      const size_t j = stack.back();
      stack.pop_back();
      if (reach[i][j]) continue;
      reach[i][j] = 1;
      for (const size_t k : dependsOn[j]) stack.push_back(k);
    }
  }
  std::vector<size_t> group(n), cyclic;
  for (size_t i = 0; i < n; ++i) {
    group[i] = i;
    for (size_t j = 0; j < i; ++j) {
      if (reach[i][j] && reach[j][i]) {
        group[i] = group[j];
        break;
      }
    }
    if (reach[i][i]) cyclic.push_back(i);
  }

  std::vector<char> placed(n, 0);
  std::vector<size_t> order;
  order.reserve(n);
  while (order.size() < n) {
    for (size_t i = 0; i < n; ++i) {
      if (placed[i]) continue;
      bool ready = true;
      for (size_t k = i; k < n && ready; ++k) {
        if (group[k] != group[i]) continue;
        for (const size_t d : dependsOn[k]) ready = ready && (placed[d] || group[d] == group[i]);
      }
      if (!ready) continue;
      for (size_t k = i; k < n; ++k) {
        if (group[k] != group[i]) continue;
        placed[k] = 1;
        order.push_back(k);
      }
      break;
    }
  }
  std::vector<FeeLine> ordered;
  ordered.reserve(n);
  for (const size_t i : order) ordered.push_back(std::move(lines[i]));
  lines = std::move(ordered);
  return cyclic;
}

}  // namespace

int wholeOf(double v) {
  const double r = roundHalfEven(v, 0);
  return r > 1e9 ? 1000000000 : (r < -1e9 ? -1000000000 : int(r));
}

FeeProgram readFeeProgram(const store::Database& db, const QString& file, const FeeFormula::ColumnIndex& columnIndex) {
  FeeProgram program;
  const auto rows = db.query(QStringLiteral("select \"row\",gs,mc1,fl from zjb where fy=? order by dh1,\"row\""), {file});
  for (const store::Row& l : rows) program.lines.push_back(readLine(l, columnIndex));
  std::vector<int> numbers;
  for (const FeeLine& line : program.lines) numbers.push_back(line.row);
  for (const size_t i : orderLines(program.lines)) program.cycleLines.push_back(numbers[i]);
  return program;
}

std::vector<int> feeProgramCycles(const store::Database& db, const QString& file) {
  RowTable columns(db.columns(QStringLiteral("tjb")));
  return readFeeProgram(db, file, [&columns](const QString& name) { return columns.require(name); }).cycleLines;
}

QString cycleReport(const std::vector<int>& lines) {
  if (lines.empty()) return {};
  QStringList numbers;
  for (const int n : lines) numbers << QString::number(n);
  return QStringLiteral("费用程序循环引用:第") + numbers.join(QStringLiteral("、")) + QStringLiteral("行");
}

}  // namespace ostrel::calc
