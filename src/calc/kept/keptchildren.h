#pragma once
// The figures a parent row adds up from its children, kept by the document (with what the engine keeps, calc/kept/keptunit.h) for
// the parents with many children, so that an edit sums such a parent without reading every child:
// each child's hj, gcl, the six weighted cost columns and the named fee columns, as stored, in sheet
// order. A roll-up over them adds exactly the numbers, in exactly the order, that it adds over the
// children read from the file, so the figures are the same.
//
// Kept up to date by the rows the connection changed since (store::TableWatch), whatever wrote them:
// the caller reads each changed row of the unit and places it again (a row may have changed its
// figures, its parent, its place in the sheet or its unit). Everything is dropped when the watch lost
// track (a rollback, another connection, a new schema), for another unit and when many rows changed
// (a recalculation of the whole sheet).

#include "document/docslot.h"

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ostrel::calc {

class KeptChildren {
 public:
  // The terms of one child: hj, gcl, rgf, clf, jxf, scrgf, scclf, scjxf, then the 31 named columns.
  static constexpr int kTerms = 39;
  struct Child {
    // The sheet order: a numeric syid (else first), then the id.
    bool orderedBySyid = false;
    double syid = 0;
    qint64 id = 0;
    quint64 nulls = 0;  // bit t: term t is null
    std::array<double, kTerms> terms{};  // as the row reads them (null as 0)

    bool isNull(int t) const { return (nulls >> t) & 1; }
    bool before(const Child& other) const;
  };
  using Children = std::vector<Child>;

  // Parents with fewer children are read from the file.
  static constexpr size_t kMinChildren = 64;

  // The document's kept children of the unit, brought up to date as far as it can be alone: answers
  // the rows the connection changed since (to be read and placed again by the caller), or nothing when
  // everything was dropped and no row needs placing.
  static std::pair<KeptChildren*, std::vector<qint64>> follow(DocSlot& doc, int unit);

  // The kept children of the parent, nothing when it is not kept.
  const Children* of(qint64 parent) const;
  // Whether the parent's children are kept.
  bool keeps(qint64 parent) const { return parents_.count(parent) > 0; }
  // Keeps the children of a parent (each child's terms as stored, in sheet order).
  void keep(qint64 parent, Children children);
  // Forgets the row as a child (before it is placed again).
  void remove(qint64 id);
  // Places the row (as stored now) under its parent, when the parent's children are kept.
  void place(qint64 parent, const Child& child);

 private:
  void dropAll();
  // Follows the unit's order spread out in one statement (document/roworder.h): false when a scaled
  // write leaves the children unknown.
  bool followScales(int unit);

  int unit_ = -1;
  std::shared_ptr<store::TableWatch> watch_;
  std::unordered_map<qint64, Children> parents_;
  std::unordered_map<qint64, qint64> parentOf_;  // child id -> its parent among the kept ones
};

}  // namespace ostrel::calc
