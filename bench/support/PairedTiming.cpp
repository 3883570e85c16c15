/*
 * Adds up the seconds of both sides over a run in iteration(), and turns the sums into averages
 * and a ratio in report(), which belongs after the benchmark loop.
 */
#include "PairedTiming.h"

#include <chrono>
#include <string>

namespace bench {
namespace {

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void PairedTiming::iteration(const std::function<void()>& baseline,
                             const std::function<void()>& measured) {
  baseline_ += secondsOf(baseline);
  // Kept in a variable because the same figure feeds both the sum and the manual time.
  const double elapsed = secondsOf(measured);
  measured_ += elapsed;
  state_.SetIterationTime(elapsed);
}

void PairedTiming::report(const char* baselineName, const char* measuredName) {
  const double n = double(state_.iterations());
  // Without iterations or baseline time the divisions below have no meaning, so no counters are
  // set.
  if (n == 0 || baseline_ == 0) return;
  // Seconds to milliseconds per iteration: 0.5 s over 10 iterations gives 50.
  state_.counters[std::string(baselineName) + "_ms"] = baseline_ / n * 1e3;
  state_.counters[std::string(measuredName) + "_ms"] = measured_ / n * 1e3;
  state_.counters["ratio"] = measured_ / baseline_;
}

}  // namespace bench
