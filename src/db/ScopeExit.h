#pragma once
// Runs a clean-up when the scope ends, by any way out (return or exception), so a flag or a
// handler put aside for a while is restored once, in one place:
//   writing_ = true;
//   db::ScopeExit reset([&] { writing_ = false; });

#include <utility>

namespace db {

template <typename F>
class ScopeExit {
public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  ~ScopeExit() { f_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

private:
  F f_;
};

}  // namespace db
