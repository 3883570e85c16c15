#include "soap/TRemotable.h"

#include <utility>

namespace soap {

TRemotable::~TRemotable() = default;

namespace {

struct Owned {
  void* object;
  void (*free)(void*);
};

// The objects still to free: one frame per freed object that owned something, the last frame on
// top. `taken` gathers what the destructors of the object being freed hand over.
struct ReleaseStack {
  struct Frame {
    std::vector<Owned> objects;
    size_t next = 0;
  };
  std::vector<Frame> frames;
  std::vector<Owned> taken;
  bool active = false;

  void pushTaken() {
    if (taken.empty()) return;
    frames.push_back({std::move(taken), 0});
    taken.clear();
  }
};

thread_local ReleaseStack stack;

}  // namespace

OwnedRelease::OwnedRelease() : outermost_(!stack.active) { stack.active = true; }

void OwnedRelease::add(void* object, void (*free)(void*)) { stack.taken.push_back({object, free}); }

OwnedRelease::~OwnedRelease() {
  if (!outermost_) return;  // the outermost release frees it
  stack.pushTaken();
  while (!stack.frames.empty()) {
    ReleaseStack::Frame& top = stack.frames.back();
    const Owned next = top.objects[top.next++];
    // An exhausted frame goes before its last object is freed: a chain keeps one frame, not one
    // per link.
    if (top.next == top.objects.size()) stack.frames.pop_back();
    next.free(next.object);
    stack.pushTaken();
  }
  stack.active = false;
}

}  // namespace soap
