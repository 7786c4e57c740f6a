// A block of 2 MB or more is mapped on its own from a 2 MB boundary, every byte asked for usable,
// and let go whole: nothing of its mapping is left behind, and nothing past it is taken away.

#include "base/largeblocks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>

namespace {

using ostrel::LargeBlocks;
using Blocks = LargeBlocks<char>;

// Whether the 4 KB page at p is mapped.
bool mapped(const void* p) {
  const auto page = reinterpret_cast<std::uintptr_t>(p) / Blocks::kPage * Blocks::kPage;
  return msync(reinterpret_cast<void*>(page), Blocks::kPage, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(LargeBlocks, MapsBlocksOfAHugePageOrMoreAndLetsThemGoWhole) {
  constexpr size_t kHuge = Blocks::kHugePage;
  const struct {
    size_t bytes;
    bool large;
  } cases[] = {
      {1, false}, {kHuge - 1, false}, {kHuge, true}, {kHuge + 1, true}, {2 * kHuge + 4095, true}, {5 * kHuge + 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Blocks blocks;
    char* p = blocks.allocate(c.bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Blocks::large(c.bytes), c.large);
    std::memset(p, 0x5a, c.bytes);  // every byte is there
    EXPECT_EQ(p[c.bytes - 1], 0x5a);
    if (!c.large) {
      blocks.deallocate(p, c.bytes);
      continue;
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kHuge, 0u);
    // A block mapped just after this one's last page stays when this one goes.
    char* after = p + Blocks::mapped(c.bytes);
    void* neighbour = mmap(after, Blocks::kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    const bool hasNeighbour = neighbour == after;
    blocks.deallocate(p, c.bytes);
    EXPECT_FALSE(mapped(p));
    EXPECT_FALSE(mapped(p + c.bytes - 1));
    if (hasNeighbour) {
      EXPECT_TRUE(mapped(after));
      munmap(after, Blocks::kPage);
    }
  }
}

// A vector of such blocks keeps its elements as it grows past a huge page.
TEST(LargeBlocks, AVectorGrowsAcrossTheThreshold) {
  ostrel::LargeVector<std::uint64_t> v;
  constexpr std::uint64_t kCount = 3 * Blocks::kHugePage / sizeof(std::uint64_t) + 7;
  for (std::uint64_t i = 0; i < kCount; ++i) v.push_back(i * 2654435761u);
  ASSERT_EQ(v.size(), kCount);
  for (std::uint64_t i = 0; i < kCount; i += 4097) EXPECT_EQ(v[i], i * 2654435761u);
  EXPECT_EQ(v.back(), (kCount - 1) * 2654435761u);
  v.shrink_to_fit();
  EXPECT_EQ(v.back(), (kCount - 1) * 2654435761u);
}

}  // namespace
