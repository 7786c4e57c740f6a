// The stids of the summary's lines kept as runs (calc/summary/stidruns.h): every stid is found at its
// index and every stid not held answers where it would go, whatever runs the stids make, as a plain
// sorted list answers; appending and visiting give the stids back in order.

#include "calc/summary/stidruns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using ostrel::calc::StidRuns;

TEST(StidRuns, FindsEachStidAsASortedListWould) {
  const struct {
    const char* name;
    std::vector<quint32> stids;
  } cases[] = {
      {"none", {}},
      {"one", {7}},
      {"one run", {3, 4, 5, 6}},
      {"runs with gaps", {0, 1, 2, 10, 11, 13, 20, 21, 22, 23}},
      {"no runs", {2, 4, 6, 8}},
      {"up to the last stid", {0xFFFFFFFDu, 0xFFFFFFFEu, 0xFFFFFFFFu}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole, and as two halves appended.
    StidRuns whole, first, second;
    for (const quint32 s : c.stids) whole.push_back(s);
    const size_t half = c.stids.size() / 2;
    for (size_t k = 0; k < c.stids.size(); ++k) (k < half ? first : second).push_back(c.stids[k]);
    first.append(second);
    for (const StidRuns* runs : {&whole, &first}) {
      ASSERT_EQ(runs->size(), c.stids.size());
      std::vector<quint32> seen;
      runs->forEach([&](size_t k, quint32 s) {
        EXPECT_EQ(k, seen.size());
        seen.push_back(s);
      });
      EXPECT_EQ(seen, c.stids);
      std::vector<quint32> probes = {0, 1, 0xFFFFFFFFu};
      for (const quint32 s : c.stids) probes.insert(probes.end(), {s - 1, s, s + 1});
      for (const quint32 probe : probes) {
        const auto at = std::lower_bound(c.stids.begin(), c.stids.end(), probe);
        const bool held = at != c.stids.end() && *at == probe;
        EXPECT_EQ(runs->find(probe), std::pair(size_t(at - c.stids.begin()), held)) << probe;
      }
    }
  }
}

}  // namespace
