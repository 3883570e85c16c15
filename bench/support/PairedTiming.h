#pragma once
// Times a baseline and the work measured against it back to back in every iteration, so that
// their ratio is taken under the same load of the machine (a shared machine's load moves between
// two benchmarks run minutes apart). The iteration's reported time is the measured work's; the
// benchmark must be registered with UseManualTime().

#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

class PairedTiming {
public:
  explicit PairedTiming(benchmark::State& state) : state_(state) {}

  // One iteration: the baseline, then the measured work.
  void iteration(const std::function<void()>& baseline, const std::function<void()>& measured);
  // Sets the counters `baselineName`_ms, `measuredName`_ms and "ratio" (measured / baseline).
  void report(const char* baselineName, const char* measuredName);

private:
  benchmark::State& state_;
  double baseline_ = 0;
  double measured_ = 0;
};

}  // namespace bench
