// Registering all thirteen contract modules, as the library's load sequence does: time per
// registration and the heap the registries hold afterwards.
#include "soap/ContractModules.h"
#include "soap/RegistrationLog.h"
#include "soap/TRemotableTypeRegistry.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

// Heap accounting of this program: bytes in use now and the highest level since the last mark.
std::size_t heapInUse = 0;
std::size_t heapPeak = 0;

void noteAllocated(void* p) {
  if (!p) return;
  heapInUse += malloc_usable_size(p);
  if (heapInUse > heapPeak) heapPeak = heapInUse;
}

void noteFreed(void* p) {
  if (p) heapInUse -= malloc_usable_size(p);
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  noteAllocated(p);
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  noteFreed(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

void BM_RegisterAllContracts(benchmark::State& state) {
  std::size_t held = 0, peak = 0, calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    soap::resetRegistries();
    const std::size_t before = heapInUse;
    heapPeak = heapInUse;
    state.ResumeTiming();

    soap::registerAllContracts();

    state.PauseTiming();
    held = heapInUse - before;
    peak = heapPeak - before;
    calls = soap::RegistrationLog::instance().calls().size();
    state.ResumeTiming();
  }
  state.counters["calls"] = double(calls);
  state.counters["heap_held_MB"] = double(held) / (1024.0 * 1024.0);
  state.counters["heap_peak_MB"] = double(peak) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RegisterAllContracts)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

// Looking a type up by its XML name and namespace, as a SOAP run-time reading a message would.
void BM_FindByXmlName(benchmark::State& state) {
  soap::resetRegistries();
  soap::registerAllContracts();
  const soap::TRemotableTypeRegistry& types = soap::TRemotableTypeRegistry::instance();
  const std::string ns =
      "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga";
  for (auto _ : state) {
    benchmark::DoNotOptimize(types.findByXmlName(ns, "NotaFiscal"));
  }
}
BENCHMARK(BM_FindByXmlName);

}  // namespace

BENCHMARK_MAIN();
