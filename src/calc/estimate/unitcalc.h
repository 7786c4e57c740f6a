#pragma once
// One computation over the rows of a unit project: what calc::jsfy and calc::jszj run.
// The rows, resource lines and fee program are loaded once; everything is computed in memory and
// written back when the computation commits.

#include "calc/engine.h"
#include "calc/feeprogram/feeprogram.h"
#include "calc/kept/keptchildren.h"
#include "calc/kept/spreadranges.h"
#include "calc/rows/resourcelines.h"
#include "calc/rows/rowtable.h"
#include "calc/rows/unitrows.h"
#include "store/pagecache.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel::calc {

class UnitCalc {
 public:
  // Within a transaction the computation is a savepoint of its own unless made to join it
  // (store::Transaction::Nesting).
  UnitCalc(DocSlot& doc, int unit, int sheet, const CalcHooks& hooks,
           store::Transaction::Nesting nesting = store::Transaction::Nesting::Savepoint);

  // Starts reading the unit's rows and the sheet's resource lines, as a whole computation of the
  // sheet reads them, on connections and threads of their own (store::openLoggedReader) while the
  // document's connection goes on; the next computation of the sheet takes them as what the
  // document keeps (KeptUnit::keepAhead). Answers whether the reading started.
  static bool readAhead(DocSlot& doc, int unit, int sheet);

  // Clears the document's variables (the start of every recalculation).
  void clearVariables();
  // Loads every row of the unit (both sheets), as every recalculation of a sheet starts; the
  // engine values are set by wholeSheet.
  void loadUnit();
  // A lone row costing: the engine values as the latest computation of the unit left them, computed
  // from the stored rows first when they belong to another unit or were never computed.
  void useEngineValues();
  // Loads one row of the unit; answers its table row, -1 when the unit has no such row.
  int loadRow(qint64 id);
  // What an edit of one row needs, never the whole unit: the row and its ancestors with the
  // children of each; with totals also the top rows and every formula row of the sheet, each with
  // its ancestors and their children. The engine values are set from the stored rows.
  void loadAround(qint64 id, bool withTotals);

  // Row fee build-up of one loaded row.
  void costRow(int row, RowCosting costing);
  // The whole sheet, deepest level first: the rows changed since the last whole computation, with
  // the rows above them, where every other row is known to hold what computing it would give.
  // Answers false when the sheet has no rows.
  bool wholeSheet();
  // The current row and its ancestors.
  void currentRow(qint64 id);
  // A row that sums children none of which is costed content or has children of its own: the
  // children and the row summed as the whole sheet sums them, then its ancestors.
  void summedRow(qint64 id);
  // Variable rows and unit totals (sheet 1).
  void totals(Recalc mode);

  // The commit reports the fee lines caught in a cycle (a recalculation does).
  void reportCycles() { reportCycles_ = true; }

  // Asks for a redraw of a row once the changes are committed.
  void redraw(int row);
  // Writes everything back, commits, then delivers redraws, status text, refresh and progress end.
  CalcResult commit(bool refreshGrid);

 private:
  struct Columns {
    int bg, sybh, lbid, lb, fy, gcl, dj, hj, tj, syid;
    int rgf, clf, jxf, scrgf, scclf, scjxf, glf, zcf, sbf, js, bl, jahj, jadj;
    std::array<int, 31> named;
    // The columns a parent adds up from its children, in the order of KeptChildren's terms.
    std::array<int, KeptChildren::kTerms> summed;
  };
  // What a roll-up adds up over a row's children.
  struct ChildSums {
    std::optional<double> hj;
    std::array<std::optional<double>, 6> weighted{};
    std::array<std::optional<double>, 31> named{};
  };
  // What the first steps of the build-up leave for the fee program of a row.
  // Set (from RowState{}) before it is read, so that the states of a whole unit are never written
  // all at once.
  struct RowState {
    double jgc;       // owner-supplied amount
    double share;     // share base of the spread
    bool noContent;
  };
  // An allocator that leaves new elements as they come (each is set before it is read).
  template <class T>
  struct LeftAsAllocated : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = LeftAsAllocated<U>;
    };
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
  };

  // Adds the columns every computation reads or writes to the table's layout and answers their
  // indexes; the fee program's own columns come after them.
  static Columns requireColumns(RowTable& table);
  // The fee file of the unit's sheet.
  static QString feeFile(int unit, int sheet);
  void compileProgram();
  void ensureRates();
  void afterLoad();
  // Reads the unit's rows (of that size) into the table through db and the sheet's resource lines
  // into lines: on linesReader on a thread of their own meanwhile where given (closed once read),
  // else first through db. bg: the sheet column of the table. rowsRead, where given, is called once
  // the rows are read, before the lines are given to them; the table is only read from then on.
  static void readUnit(const store::Database& db, std::optional<store::Database> linesReader, const UnitRows& size, int unit,
                       int sheet, int bg, RowTable& table, ResourceLines& lines, const std::function<void()>& rowsRead = {});
  // Reads the unit's rows and the sheet's resource lines afresh, and sizes the page cache to the
  // rows' pages. counted: the unit's rows when they were just counted.
  void loadUnitAfresh(const std::optional<UnitRows>& counted);
  // Each parent's children, the rows of level 1 and the rows with a formula, from every row held.
  void findChildren();
  static void findChildren(const RowTable& table, const Columns& c, QHash<qint64, std::vector<int>>& children,
                           std::vector<int>& levelOne, std::vector<int>& formulas);
  // The row among the rows of level 1 and the rows with a formula, or not, as it now holds.
  void placeInLists(int row);
  // Loads the row (unless held), then each ancestor in turn, each with all its children; an
  // ancestor whose children the document keeps (calc/kept/keptchildren.h) without them.
  void loadLineage(qint64 id);
  // Whether the row has as many children as the document keeps for a parent (in any unit).
  bool manyChildren(qint64 parent) const;
  // Takes the children of an ancestor with many of them from the unit's rows as the document holds
  // them (calc/kept/keptunit.h), the rows changed since read afresh, instead of reading them all:
  // with few rows changed since, summed where they are held (heldParents_), else kept by the
  // document (keptChildren_). Answers whether it did (not where nothing is held, or its changes
  // since are not known).
  bool keepHeldChildren(qint64 parent);
  // Loads the unit's rows of these ids, those not held.
  void loadRows(const std::vector<qint64>& ids);
  // Brings the document's kept children up to date: the rows changed since are read and placed again.
  void followKeptChildren();
  // Keeps the children of the ancestors read whole that have many of them.
  void keepChildren();
  // The terms of a row of a table laid out by these columns as a child.
  static KeptChildren::Child childTerms(const RowTable& table, const Columns& c, int row);
  KeptChildren::Child childTerms(int row) const { return childTerms(table_, c_, row); }
  // Whether the row has children, loaded or kept.
  bool hasChildren(qint64 id) const;
  // Adds the children of a row as a roll-up does: the kept ones in their order, each one loaded
  // (and perhaps computed just now) taken from the table.
  ChildSums sumChildren(qint64 id, bool* any) const;
  // The spread denominator over the stored rows of the unit, as the document keeps it (calc/kept/unitsums.h).
  double storedRcjhj() const;
  // Reads the row's resource lines when not yet read: the row, -1 when it has none.
  int resources(int row);

  // What the kind (lb) of a row makes of it.
  enum KindFlag : quint8 { ContentKind = 1, BillKind = 2, SpreadKind = 4, FeeKind = 8, MainMaterialKind = 16 };
  quint8 kindOf(int row) const;
  int feeClass(int row) const;

  double amount(double value) const;
  bool isContent(int row) const;
  // A top row that no summary reads: the totals stage sets its figures again (its unit price
  // rounded otherwise than a roll-up does), so it is written once, with them.
  bool totalsRow(int row) const;
  // A fee row of the project-fee adjustment (kind 费用 without children): its amounts are written
  // by the adjustment and kept by every computation.
  bool isFixedFee(int row) const;
  // The order in which a whole sheet's rows are computed and written (levels: the rows by level,
  // deepest first); childrenFirst: whether every row on the sheet comes after the rows it adds up.
  std::vector<int> computeOrder(const std::vector<int>& rows, const std::map<int, std::vector<int>, std::greater<int>>& levels,
                                bool* childrenFirst) const;
  void prepareRow(int row, RowCosting costing);
  // The cells of one row as a costing reads and sets them: the table's own, or a copy costed on
  // another thread (calc/estimate/rowcosting.cpp).
  class TableRow;
  class CopiedRow;
  // prepareRow on the cells given, of a row of these kind flags whose resource lines linesOf() gives
  // (their row of lines_, -1 for none). Answers the consumption the row's category-0 lines take
  // when any of them held another.
  template <class Row, class LinesOf>
  std::optional<double> prepareCells(Row& row, quint8 kind, RowCosting costing, RowState& s, const LinesOf& linesOf);
  // feeRow on the cells given, of a row of these kind flags and fee class.
  template <class Row>
  void feeCells(Row& row, quint8 kind, int feeClass, const RowState& s) const;
  // The rows of a whole sheet in this order, each child before its parent: content rows costed,
  // the others summed, and then done(row) for each. A large sheet's content rows are costed a
  // stretch at a time on several threads, on copies of their cells, and taken into the table in
  // order, while few of them have new figures to write; each figure comes out as costing them one
  // by one gives it.
  void computeInOrder(const std::vector<int>& order, const std::function<void(int row)>& done);
  // A sum of the build-up rounded to the amount format; none gives 0.
  double roundedSum(const std::optional<double>& sum) const;
  // Labour, material and machinery at quota prices per unit from the row's lines, as prepareRow
  // sets rgf, clf and jxf.
  std::array<double, 3> quotaDirectCosts(int row);
  void feeRow(int row);
  void rollUp(int row);
  // Each ancestor of a row in turn: costed when content, else summed; each redrawn.
  void ancestors(int row);
  std::optional<double> rcjContribution(int row) const;
  double rcjhjOfLoadedRows() const;
  // What rcjhjOfLoadedRows will give once the rows marked (by table row) are prepared, before any is.
  double rcjhjOncePrepared(const std::vector<char>& toPrepare);
  double spreadTotal() const;
  // What a whole computation of the sheet computes each row from besides its own cells, its lines,
  // its children and the spread denominator: the spread amount, the fee program and its rates, the
  // amount format and the roll-up rule. Empty when the rows cannot be followed so (a fee line
  // writes a column the spread is shared by).
  QByteArray inputs() const;
  // The rate of a fee line for a row of the fee class.
  std::optional<double> rateOf(const FeeLine& line, int feeClass) const;
  // Whether the spread lines of a content row last computed with the denominator `before` give
  // what they gave then with the denominator `now`; false also where that is not told at once (a result
  // within a hair of half a unit of the amount format or of more than 10^9 units, a denominator of
  // 0), to be computed again.
  bool spreadUnmoved(int row, double before, double now) const;
  // The positive denominators with which spreadUnmoved holds for the row as it stands (an
  // interval, lo > hi where none is found); asked of a row that holds with the denominator now.
  std::pair<double, double> unmovedRange(int row) const;
  // spreadUnmoved with the denominator now, told from the row's kept interval where it can be.
  bool spreadHolds(int row);
  // The rows (by table row) whose figures may differ from what the last whole computation left:
  // the rows changed since and the rows above them; none when that is not known or most rows are.
  std::optional<std::vector<char>> changedRows() const;
  // Marks the row (by table row) and each row above it.
  void markUp(std::vector<char>& marks, int row) const;
  // The spread denominator once the marked rows are prepared, the unit's stored sum changed by
  // those rows alone (exactly, as rcjhjOncePrepared sums it).
  double rcjhjChangedBy(const std::vector<char>& toPrepare);
  // Sets the engine values (the spread amount glfnr and its denominator rcjhj) of the computation
  // and of the document.
  void setEngineValues(double glfnr, double rcjhj);

  // Totals stage helpers.
  double evaluateFormulaRow(int row, Recalc mode);
  void resum(int row, Recalc mode);
  void writeTotals(double total);
  // A row the totals stage changed, redrawn unless the whole grid is refreshed.
  void changedInTotals(int row, Recalc mode);

  DocSlot& doc_;
  const store::Database& db_;
  store::Transaction tx_;
  const int unit_;
  const int sheet_;
  const CalcHooks& hooks_;

  RowTable table_;
  const int decimals_;  // decimals of the amount format
  Columns c_{};
  std::vector<FeeLine> program_;
  bool ratesResolved_ = false;
  QHash<qint64, std::vector<int>> children_;
  std::vector<int> levelOne_;  // rows of level 1, in sheet order
  std::vector<int> formulas_;  // rows with a formula (js), in sheet order
  QSet<qint64> expanded_;  // rows loaded with all their children, or whose children are kept
  KeptChildren* keptChildren_ = nullptr;  // the document's, while an edit's rows are loaded
  QHash<qint64, const KeptChildren::Children*> keptParents_;  // ancestors summed from kept children
  // Ancestors summed from the rows the document holds: each child in the sheet's order, a row k of
  // heldRows_ as k, a row changed since the rows were held as -i - 1, its id heldFresh_[i] (the
  // table's rows move as rows are loaded: the row is found by its id). Used while at most
  // kHeldInPlace rows changed since: the held rows are not copied, each edit reading the rows
  // changed since again.
  using HeldChildren = std::vector<int>;
  static constexpr size_t kHeldInPlace = 64;
  QHash<qint64, HeldChildren> heldParents_;
  std::vector<qint64> heldFresh_;
  // The document's (KeptUnit::rowsHeld), left as they are while the edit runs.
  std::shared_ptr<const RowTable> heldRows_;
  // The table's row of held child e, -1 when it is not loaded.
  int heldChildRow(int e) const { return table_.rowOf(e < 0 ? heldFresh_[size_t(-e - 1)] : heldRows_->id(e)); }
  std::vector<qint64> readParents_;  // ancestors whose children were read, to be kept when many
  ResourceLines lines_;  // every resource line read
  std::vector<char> resourcesLoaded_;
  // The watches of a whole-unit load, so that the document can keep what it read (calc/kept/keptunit.h),
  // and whether the lines of every row on the sheet are held.
  std::shared_ptr<store::TableWatch> rowWatch_, lineWatch_;
  bool sheetLines_ = false;
  // What the held rows were computed from by the last whole computation, and the rows changed since
  // (calc/kept/keptunit.h).
  QByteArray computedFrom_;
  double computedRcjhj_ = 0;
  SpreadRanges spreadRanges_;  // by table row, while the rows are so computed
  std::vector<qint64> changedSince_;
  bool everyRowChanged_ = true;
  // After a whole-unit reading, until the commit: the pages read and written pass through a small
  // cache. A page is read again only to be written, each about once, as the rows are written in
  // about the order of the file's pages; a larger cache would hold the unit's pages without reading
  // fewer.
  std::optional<store::SmallCachePass> smallCache_;
  // Kind flags and fee classes by the text of lb and fy (few distinct texts in a unit).
  mutable std::vector<qint16> kindOfText_;
  mutable std::vector<qint32> feeClassOfText_;
  std::vector<RowState, LeftAsAllocated<RowState>> state_;
  std::vector<std::pair<qint64, double>> categoryZero_;  // (row id, consumption) of category-0 lines

  double glfnr_ = 1;
  double rcjhj_ = 1;
  std::vector<int> cycleLines_;  // numbers of the fee lines caught in a cycle
  bool reportCycles_ = false;

  std::vector<qint64> redraws_;
  QSet<qint64> redrawn_;
  bool totalsRun_ = false;
  bool whole_ = false;  // the whole sheet was computed
  bool refreshWhole_ = true;  // after a whole computation the grid is refreshed whole, else its rows computed redrawn
  std::optional<double> total_;
  QString statusText_;
  QStringList badLines_;  // numbers of the fee lines whose formula cannot be read
  int progressMax_ = 0;
};

}  // namespace ostrel::calc
