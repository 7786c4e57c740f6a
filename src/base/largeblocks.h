#pragma once
// An allocator for large arrays (the engine's cells of a whole unit and its resource lines, the
// rows of a sheet's tree and grid, what a reading in stretches gathers): a block of 2 MB or more is
// mapped on its own, from a 2 MB boundary, and offered to the kernel for huge pages, so that filling
// it costs a page fault every 2 MB instead of one every 4 KB, and freeing it gives the memory back
// at once. Smaller blocks come from the heap as usual.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace ostrel {

template <class T>
struct LargeBlocks {
  using value_type = T;

  LargeBlocks() = default;
  template <class U>
  LargeBlocks(const LargeBlocks<U>&) {}

  static constexpr size_t kHugePage = size_t(2) << 20;
  static constexpr size_t kPage = 4096;

  // A block that can hold a whole huge page is mapped.
  static bool large(size_t bytes) { return bytes >= kHugePage; }
  // Its mapping ends at the page after its last byte: the huge pages it holds whole are huge, the
  // part after the last of them (less than 2 MB) takes small pages, so that no block holds more
  // memory than it uses.
  static size_t mapped(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (!large(bytes)) {
      void* p = std::malloc(bytes == 0 ? 1 : bytes);
      if (!p) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
    // Mapped one huge page more than needed, then cut to start on a 2 MB boundary.
    const size_t size = mapped(bytes);
    void* p = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(p, aligned - start);
    if (const size_t tail = start + size + kHugePage - (aligned + size)) munmap(reinterpret_cast<void*>(aligned + size), tail);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // advice only: refused, the block still serves
    return reinterpret_cast<T*>(aligned);
  }
  void deallocate(T* p, size_t n) {
    const size_t bytes = n * sizeof(T);
    if (large(bytes)) {
      munmap(p, mapped(bytes));
    } else {
      std::free(p);
    }
  }

  template <class U>
  bool operator==(const LargeBlocks<U>&) const { return true; }
};

// A vector whose room, once large, is mapped in huge pages.
template <class T>
using LargeVector = std::vector<T, LargeBlocks<T>>;

}  // namespace ostrel
