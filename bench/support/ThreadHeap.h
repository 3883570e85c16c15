#pragma once
// Heap bytes held by the allocations and frees of one thread, for benchmarks that report the
// peak memory of an operation. Linking this file replaces malloc and its relatives in the whole
// program (they forward to the C library's allocator); counting costs nothing on threads where
// it is not started, so a local server thread in the same program is not counted.

#include <cstdint>

namespace benchsupport {

class ThreadHeap {
public:
  // Starts counting on the calling thread from zero.
  static void start();
  static void stop();
  // Bytes allocated minus bytes freed on this thread since start(), now and at the highest.
  static int64_t current();
  static int64_t peak();
};

}  // namespace benchsupport
