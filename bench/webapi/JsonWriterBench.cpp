// The readable JSON writer against nlohmann's own dump(2) on the same document: a lot of
// carcass weighings as the API client builds it.

#include "webapi/JsonWriter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// Every value follows from the row index, so equal row counts give equal documents. Numbers are
// stored as doubles, even the ids, so both writers have to format floating-point values
// throughout.
nlohmann::ordered_json weighingsDocument(int rows) {
  using nlohmann::ordered_json;
  ordered_json doc = ordered_json::object();
  doc["cnpj"] = ordered_json::array({ordered_json{{"cnpj", "12345678000195"}}});
  doc["lote_abate"] =
      ordered_json::array({ordered_json{{"id_ordem_compra_integracao", 98001.0},
                                        {"id_lote_abate", 4001.0},
                                        {"data_encerramento", "2024-05-03 17:45:00"},
                                        {"usuario_encerramento", "PEDRO.ABATE"}}});
  ordered_json list = ordered_json::array();
  for (int i = 0; i < rows; ++i) {
    ordered_json r = ordered_json::object();
    r["id_carcaca_pesagem"] = 100000.0 + i;
    r["id_classificacao_pesagem"] = double(1 + i % 3);
    r["carcaca1"] = double(2 * i + 1);
    r["carcaca2"] = double(2 * i + 2);
    // The weights repeat after 400 and 300 rows: row 401 has peso1 = 120 + 1 * 0.05 = 120.05 and
    // peso2 = 121.5 + 101 * 0.05 = 126.55.
    r["peso1"] = 120.0 + (i % 400) * 0.05;
    r["peso2"] = 121.5 + (i % 300) * 0.05;
    r["id_qualidade_carcaca"] = double(1 + i % 4);
    r["id_tipificacao_gado"] = 3.0;
    r["id_lote_abate"] = 4001.0;
    r["id_especie_gado"] = 1.0;
    r["id_tipificacao_carcaca"] = 2.0;
    r["id_endereco_almoxarifado"] = 17.0;
    r["origem"] = "B";
    r["modificado"] = "N";
    // Rows 0, 10, 20 and so on have no "tara" key at all, so the objects are not all of the same
    // shape.
    if (i % 10 != 0) r["tara"] = 1.2;
    r["nome_terminal"] = "BALANCA-SEBO-01";
    list.push_back(std::move(r));
  }
  // Moved, since a copy would duplicate all the rows.
  doc["carcaca_pesagem"] = std::move(list);
  return doc;
}

// Built on the first call and shared by both benchmarks, which call it before their loops so that
// building is not timed.
const nlohmann::ordered_json& document() {
  static const nlohmann::ordered_json doc = weighingsDocument(50000);
  return doc;
}

void BM_JsonWriter(benchmark::State& state) {
  const auto& doc = document();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = webapi::JsonWriter::write(doc);
    // The document does not change, so the length of the last text stands for every iteration in
    // the throughput below.
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(int64_t(bytes) * state.iterations());
  state.counters["doc_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_JsonWriter)->Unit(benchmark::kMillisecond);

void BM_NlohmannDump2(benchmark::State& state) {
  const auto& doc = document();
  size_t bytes = 0;
  for (auto _ : state) {
    // The argument is the indent width, two spaces per level. As in the benchmark above, freeing
    // the text falls inside the timed loop.
    std::string text = doc.dump(2);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(int64_t(bytes) * state.iterations());
  state.counters["doc_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_NlohmannDump2)->Unit(benchmark::kMillisecond);

}  // namespace
