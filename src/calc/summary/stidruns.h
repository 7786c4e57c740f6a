#pragma once
// Ascending stids of 32 bits kept as runs of stids that follow one another (the lines of a unit
// mostly take their stids in long runs): 8 bytes a run instead of 4 a stid. Each stid has its
// index, its place among all the stids held.

#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace ostrel::calc {

class StidRuns {
 public:
  // Adds a stid after the last; find answers only while each is above the one before.
  void push_back(quint32 stid) {
    Q_ASSERT(size_ < 0xFFFFFFFFu);
    if (runs_.empty() || qint64(stid) != qint64(last()) + 1) runs_.push_back({stid, quint32(size_)});
    ++size_;
  }
  // Adds the stids of another after the last.
  void append(const StidRuns& later) {
    later.forEach([this](size_t, quint32 stid) { push_back(stid); });
  }
  size_t size() const { return size_; }
  // The index the stid has, or would have among the stids held (how many are below it), and
  // whether it is held.
  std::pair<size_t, bool> find(quint32 stid) const {
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), stid, [](quint32 s, const Run& r) { return s < r.first; });
    if (after == runs_.begin()) return {0, false};
    const Run& run = *std::prev(after);
    const size_t end = after == runs_.end() ? size_ : after->index;
    const size_t offset = stid - run.first;
    return offset < end - run.index ? std::pair{run.index + offset, true} : std::pair{end, false};
  }
  // Calls f(index, stid) for each stid, in order.
  template <typename F>
  void forEach(F&& f) const {
    for (size_t r = 0; r < runs_.size(); ++r) {
      const size_t end = r + 1 < runs_.size() ? runs_[r + 1].index : size_;
      for (size_t k = runs_[r].index; k < end; ++k) f(k, quint32(runs_[r].first + (k - runs_[r].index)));
    }
  }
  void shrink_to_fit() { runs_.shrink_to_fit(); }

 private:
  quint32 last() const { return quint32(runs_.back().first + (size_ - 1 - runs_.back().index)); }
  struct Run {
    quint32 first;  // the run's first stid
    quint32 index;  // and its index
  };
  std::vector<Run> runs_;
  size_t size_ = 0;
};

}  // namespace ostrel::calc
