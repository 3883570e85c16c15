#pragma once
// An allocator for containers that can grow large (a query's row index): small allocations come
// from the heap, large ones from huge-page blocks, so filling a million-row index does not fault
// in thousands of fresh 4 KB pages each time it grows.

#include "db/HugePageBlock.h"

#include <cstddef>
#include <new>

namespace db {

template <typename T>
class LargeAllocator {
public:
  using value_type = T;
  static constexpr size_t kMappedFrom = size_t(1) << 20;

  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    return static_cast<T*>(bytes < kMappedFrom ? ::operator new(bytes) : HugePageBlock::map(bytes));
  }
  void deallocate(T* p, size_t n) noexcept {
    const size_t bytes = n * sizeof(T);
    if (bytes < kMappedFrom) ::operator delete(p);
    else HugePageBlock::unmap(p, bytes);
  }

  friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

}  // namespace db
