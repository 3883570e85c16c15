#pragma once
// Base of every complex type of the SOAP contracts. A remotable object owns the objects held in
// its properties and frees them in its destructor; objects are never copied, only handed over.

#include <memory>
#include <vector>

namespace soap {

class TRemotable {
public:
  TRemotable() = default;
  virtual ~TRemotable();

  TRemotable(const TRemotable&) = delete;
  TRemotable& operator=(const TRemotable&) = delete;
};

// What a destructor of a remotable class uses to free the objects it owns, without recursion:
// types can hold themselves (a document of documents, a border's other side), and a chain of a
// million objects freed by nested destructors would run out of stack.
//
// The objects are taken in the destructor's order (each slot is set to null as it is taken).
// The outermost release on a thread frees them when it ends, in that order; an object freed there
// hands what it owns to the same release, which frees it next, before the object's later
// siblings: the order of a recursive free, with a heap-allocated stack instead of the call stack.
//
//   Nota::~Nota() {
//     ::soap::OwnedRelease owned;
//     owned.takeAll(FProdutos);
//     owned.take(FEmitente);
//   }
class OwnedRelease {
public:
  OwnedRelease();
  ~OwnedRelease();
  OwnedRelease(const OwnedRelease&) = delete;
  OwnedRelease& operator=(const OwnedRelease&) = delete;

  template <class T>
  void take(std::unique_ptr<T>& object) {
    if (object) add(object.release(), [](void* p) { delete static_cast<T*>(p); });
  }
  // Every element from index 0 upwards, then empties the array.
  template <class T>
  void takeAll(std::vector<std::unique_ptr<T>>& objects) {
    for (std::unique_ptr<T>& object : objects) take(object);
    objects.clear();
  }

private:
  void add(void* object, void (*free)(void*));

  bool outermost_;
};

}  // namespace soap
