#include "base/freememory.h"

#include "store/pagecache.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ostrel {

void returnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void setUpAllocation() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // also keeps the threshold from growing with the blocks let go
#endif
  store::setUpPageCaches();
}

}  // namespace ostrel
