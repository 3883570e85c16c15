/*
 * Replaces the program's allocation functions with wrappers that forward to glibc and, while
 * counting is on, keep a running sum and its maximum in thread-locals. start() zeroes the figures
 * and stop() leaves them readable. Sizes are the usable sizes of the blocks, not those requested,
 * so an allocation and its free change the sum by the same amount.
 */
#include "ThreadHeap.h"

#include <malloc.h>

#include <cstddef>

// The C library's own allocator, under the names glibc exports for programs that wrap it.
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* p);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// Plain thread-locals of the program itself: reading them allocates nothing.
thread_local bool counting = false;
thread_local int64_t inUse = 0;
thread_local int64_t highest = 0;

inline void added(void* p) {
  if (!counting || !p) return;
  inUse += int64_t(malloc_usable_size(p));
  if (inUse > highest) highest = inUse;
}

// Must run before the block is released, while its size can still be read. Freeing a block
// allocated before start() can take the sum below zero.
inline void removed(void* p) {
  if (counting && p) inUse -= int64_t(malloc_usable_size(p));
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  added(p);
  return p;
}

void free(void* p) {
  removed(p);
  __libc_free(p);
}

void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  added(p);
  return p;
}

void* realloc(void* p, size_t size) {
  // Read first, because p may no longer be valid after the call.
  const int64_t before = counting && p ? int64_t(malloc_usable_size(p)) : 0;
  void* q = __libc_realloc(p, size);
  // A failed call (null for a nonzero size) leaves the old block allocated, so the sum stays.
  // Otherwise only the difference counts: growing from 104 to 168 usable bytes adds 64.
  if (counting && (q || size == 0)) {
    inUse -= before;
    added(q);
  }
  return q;
}

void* memalign(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  added(p);
  return p;
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
  // Goes through memalign above, which does the counting; nothing is added here.
  void* p = memalign(alignment, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}

}  // extern "C"

namespace benchsupport {

void ThreadHeap::start() {
  inUse = 0;
  highest = 0;
  counting = true;
}

void ThreadHeap::stop() { counting = false; }
int64_t ThreadHeap::current() { return inUse; }
int64_t ThreadHeap::peak() { return highest; }

}  // namespace benchsupport
