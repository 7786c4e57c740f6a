#pragma once
// An allocator for the engine's large arrays (the cells of a whole unit, its resource lines): a
// block of several megabytes is placed on 2 MB boundaries and offered to the kernel for huge pages,
// so that filling it costs a few page faults instead of one every 4 KB. Smaller blocks come from
// the heap as usual.

#include <cstddef>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace ostrel::calc {

template <class T>
struct LargeBlocks {
  using value_type = T;

  LargeBlocks() = default;
  template <class U>
  LargeBlocks(const LargeBlocks<U>&) {}

  static constexpr size_t kHugePage = size_t(2) << 20;

  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    void* p = nullptr;
    if (bytes >= 2 * kHugePage) {
      const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
      p = std::aligned_alloc(kHugePage, rounded);
      if (p) madvise(p, rounded, MADV_HUGEPAGE);  // advice only: refused, the block still serves
    } else {
      p = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }

  template <class U>
  bool operator==(const LargeBlocks<U>&) const { return true; }
};

}  // namespace ostrel::calc
