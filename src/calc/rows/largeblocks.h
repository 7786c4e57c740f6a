#pragma once
// An allocator for the engine's large arrays (the cells of a whole unit, its resource lines): a
// block of several megabytes is mapped on its own, on 2 MB boundaries, and offered to the kernel
// for huge pages, so that filling it costs a few page faults instead of one every 4 KB, and freeing
// it gives the memory back at once. Smaller blocks come from the heap as usual.

#include <cstddef>
#include <cstdint>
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

  static bool large(size_t bytes) { return bytes >= 2 * kHugePage; }
  static size_t mapped(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (!large(bytes)) {
      void* p = std::malloc(bytes == 0 ? 1 : bytes);
      if (!p) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
    // Mapped one huge page more than needed, then cut to a 2 MB boundary.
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

}  // namespace ostrel::calc
