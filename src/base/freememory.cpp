#include "base/freememory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ostrel {

void returnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace ostrel
