#pragma once
// Memory the program has let go of, given back to the system.

namespace ostrel {

// Gives back to the system the pages of the heap (every thread's) that hold nothing any more, so
// that what a large read held for a while and let go of is not kept by the process. Costs a walk
// over the heap's free blocks: for after a whole unit was read, not for every edit.
void returnFreeMemory();

// Sets the allocator up for a program that holds one large document, for the whole process: every
// thread allocates from the one heap (a heap of its own per thread keeps what that thread let go
// of), and a block of 128 KiB or more is mapped on its own, so that letting go of it gives its pages
// back at once instead of leaving a hole in the heap; and SQLite's page caches take room only for the
// pages they read (store::setUpPageCaches). First thing in main, before any thread starts and before
// any database opens.
void setUpAllocation();

}  // namespace ostrel
