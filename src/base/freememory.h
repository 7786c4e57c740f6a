#pragma once
// Memory the program has let go of, given back to the system.

namespace ostrel {

// Gives back to the system the pages of the heap (every thread's) that hold nothing any more, so
// that what a large read held for a while and let go of is not kept by the process. Costs a walk
// over the heap's free blocks: for after a whole unit was read, not for every edit.
void returnFreeMemory();

}  // namespace ostrel
