#include "db/HugePageBlock.h"

#include <sys/mman.h>

#include <atomic>
#include <new>
#include <utility>

namespace db {

namespace {

std::atomic<size_t> g_mapped{0};

size_t roundedUp(size_t size) {
  return (size + HugePageBlock::kAlignment - 1) / HugePageBlock::kAlignment *
         HugePageBlock::kAlignment;
}

}  // namespace

void* HugePageBlock::map(size_t size) {
  const size_t whole = roundedUp(size);
  // Map one alignment more than needed and give back the ends, so the block starts on a 2 MB
  // boundary and the kernel can back all of it with huge pages.
  const size_t mapped = whole + kAlignment;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<uint8_t*>(p);
  const uintptr_t start = (reinterpret_cast<uintptr_t>(raw) + kAlignment - 1) & ~(kAlignment - 1);
  auto* data = reinterpret_cast<uint8_t*>(start);
  const size_t head = size_t(data - raw);
  if (head) munmap(raw, head);
  if (const size_t tail = mapped - head - whole) munmap(data + whole, tail);
  // Only advice: without huge pages the block still works with ordinary pages.
  madvise(data, whole, MADV_HUGEPAGE);
  g_mapped.fetch_add(whole, std::memory_order_relaxed);
  return data;
}

void HugePageBlock::unmap(void* p, size_t size) noexcept {
  if (!p) return;
  const size_t whole = roundedUp(size);
  munmap(p, whole);
  g_mapped.fetch_sub(whole, std::memory_order_relaxed);
}

HugePageBlock::HugePageBlock(size_t size)
    : data_(static_cast<uint8_t*>(map(size))), size_(roundedUp(size)) {}

HugePageBlock::~HugePageBlock() { release(); }

HugePageBlock::HugePageBlock(HugePageBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

HugePageBlock& HugePageBlock::operator=(HugePageBlock&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void HugePageBlock::release() noexcept {
  unmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

size_t HugePageBlock::bytesMapped() { return g_mapped.load(std::memory_order_relaxed); }

}  // namespace db
