#pragma once
// A large block of memory mapped straight from the system, aligned to 2 MB and advised for
// transparent huge pages. Filling a big query result writes into a few huge pages instead of tens
// of thousands of 4 KB pages, each of which would cost a page fault. A freed block is kept (up to
// 128 MB in all) for the next large result of its size, its pages given back to the kernel lazily
// (MADV_FREE): the kernel takes them when it needs memory; a block reused before then costs no
// page faults and no zeroing.

#include <cstddef>
#include <cstdint>

namespace db {

class HugePageBlock {
public:
  static constexpr size_t kAlignment = size_t(2) << 20;

  HugePageBlock() = default;
  // Maps at least `size` bytes (rounded up to whole huge pages); throws std::bad_alloc.
  explicit HugePageBlock(size_t size);
  ~HugePageBlock();
  HugePageBlock(HugePageBlock&& other) noexcept;
  HugePageBlock& operator=(HugePageBlock&& other) noexcept;
  HugePageBlock(const HugePageBlock&) = delete;
  HugePageBlock& operator=(const HugePageBlock&) = delete;

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

  // Bytes of every block mapped in the process now (malloc's statistics do not see them).
  static size_t bytesMapped();

  // The same mapping for memory owned elsewhere (see LargeAllocator): map() rounds `size` up to
  // whole huge pages and throws std::bad_alloc; unmap() takes the size that was asked of map().
  static void* map(size_t size);
  static void unmap(void* p, size_t size) noexcept;

private:
  void release() noexcept;

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace db
