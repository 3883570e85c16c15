#include "db/HugePageBlock.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace db {

namespace {

std::atomic<size_t> g_mapped{0};

size_t roundedUp(size_t size) {
  return (size + HugePageBlock::kAlignment - 1) / HugePageBlock::kAlignment *
         HugePageBlock::kAlignment;
}

// Freed blocks kept for the next large result, their pages handed back to the kernel lazily
// (MADV_FREE): the kernel takes them whenever it needs memory, and a block reused before that
// costs no page faults and no zeroing. A query read again (a refresh) reuses its blocks.
class KeptBlocks {
public:
  static constexpr size_t kMaxBytes = size_t(128) << 20;

  void* take(size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = blocks_.size(); i-- > 0;) {
      if (blocks_[i].size != size) continue;
      void* p = blocks_[i].data;
      blocks_.erase(blocks_.begin() + std::ptrdiff_t(i));
      bytes_ -= size;
      return p;
    }
    return nullptr;
  }

  // Keeps the block, giving back the oldest ones beyond the limit; false when it is too large.
  bool keep(void* p, size_t size) {
    if (size > kMaxBytes) return false;
    madvise(p, size, MADV_FREE);
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.push_back({p, size});
    bytes_ += size;
    size_t dropped = 0;
    while (bytes_ > kMaxBytes) {
      munmap(blocks_[dropped].data, blocks_[dropped].size);
      bytes_ -= blocks_[dropped].size;
      ++dropped;
    }
    blocks_.erase(blocks_.begin(), blocks_.begin() + std::ptrdiff_t(dropped));
    return true;
  }

private:
  struct Block {
    void* data;
    size_t size;
  };
  std::mutex mutex_;
  std::vector<Block> blocks_;
  size_t bytes_ = 0;
};

KeptBlocks& keptBlocks() {
  static KeptBlocks* kept = new KeptBlocks;  // never destroyed: blocks may be freed at exit
  return *kept;
}

}  // namespace

void* HugePageBlock::map(size_t size) {
  const size_t whole = roundedUp(size);
  if (void* kept = keptBlocks().take(whole)) {
    g_mapped.fetch_add(whole, std::memory_order_relaxed);
    return kept;
  }
  // Map one alignment more than needed and give back the ends, so the block starts on a 2 MB
  // boundary and the kernel can back all of it with huge pages.
  const size_t mapped = whole + kAlignment;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<uint8_t*>(p);
  const size_t misalignment = reinterpret_cast<uintptr_t>(raw) % kAlignment;
  const size_t head = misalignment ? kAlignment - misalignment : 0;
  uint8_t* data = raw + head;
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
  g_mapped.fetch_sub(whole, std::memory_order_relaxed);
  if (!keptBlocks().keep(p, whole)) munmap(p, whole);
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
