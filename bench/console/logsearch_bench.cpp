// The log search over 1,000,000 log entries spread over the 13 resources of the demo catalogue
// (100 days, one in fifty still in error), each search as the search window runs it (the newest
// 1,000 entries at most, with their documents):
//   BM_RareText         a text that one entry holds, over every resource and all time
//   BM_TextOf200        a text that 200 entries hold, over every resource and all time
//   BM_CommonText       a text that every entry holds: the newest 1,000
//   BM_TextInADay       a text that a third of the entries hold, within one day
//   BM_PendingFailures  the failures still in error of every resource (no text)
//   BM_OneResourceAWeek one resource over a week, no text
// The goal: every search answers in at most 1 s.

#include "console/logsearch/LogSearch.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kEntries = 1000000;
const db::DateTime kNow = db::DateTime::fromCivil({2024, 5, 15, 10, 30, 0, 0});

class BigLog {
public:
  static BigLog& instance() {
    static BigLog log;
    return log;
  }
  hostdb::HostSession& session() { return *session_; }

private:
  BigLog() : host_(hostdb::HostDatabase::inMemory()) {
    host_->setFixedNow(kNow);
    hostdb::DemoData::create(*host_);
    host_->executeNative(
        "DELETE FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM; DELETE FROM KOVRA_MAT.INTEGRACAO_LOG;");
    const std::string n = std::to_string(kEntries);
    // Entry i: resource 1 + i % 13, created (i / n) of the way through the 100 days before now;
    // its order number i, its lot "L" + i % 5000, its routine one of three names.
    host_->executeNative(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
        ") "
        "INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, "
        "  DATA_CRIACAO_LOG, CODIGO_EMPRESA, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, "
        "  MENSAGEM_RETORNO, RESOLVE_INTEGRACAO) "
        "SELECT i, 1 + i % 13, d, d, 1, 'ENVIAR (Pedido)', i, "
        "  CASE WHEN i % 50 = 0 THEN 'Falha na Execução' ELSE 'Executada' END, "
        "  '{\"pedido\": ' || i || ', \"lote\": \"L' || (i % 5000) || '\", \"rotina\": \"' || "
        "  CASE i % 3 WHEN 0 THEN 'ENVIAR_PEDIDOS' WHEN 1 THEN 'ENVIAR_PRODUTOS' ELSE 'ENVIAR_CLIENTES' END || '\"}', "
        "  '{\"result\": 1, \"status\": \"ok\"}', CASE WHEN i % 50 = 0 THEN 'recusado pelo servidor' ELSE 'ok' END, "
        "  CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END "
        "FROM (SELECT i, " +
        std::to_string(kNow.days()) + " - 100 + i * 100.0 / " + n + " d FROM n)");
    session_ = host_->connect(hostdb::DemoData::kAdminUser);
  }
  std::unique_ptr<hostdb::HostDatabase> host_;
  std::unique_ptr<hostdb::HostSession> session_;
};

void search(benchmark::State& state, const console::LogSearchCriteria& criteria) {
  hostdb::HostSession& session = BigLog::instance().session();
  size_t rows = 0;
  for (auto _ : state) {
    const console::LogSearchResult r = console::LogSearch::run(session, criteria);
    rows = r.rows.size();
    benchmark::DoNotOptimize(r.rows.data());
  }
  state.counters["rows"] = double(rows);
}

console::LogSearchCriteria with(void (*set)(console::LogSearchCriteria&)) {
  console::LogSearchCriteria c;
  set(c);
  return c;
}

void BM_RareText(benchmark::State& s) {
  search(s, with([](auto& c) { c.texto = "\"pedido\": 777777,"; }));
}
void BM_TextOf200(benchmark::State& s) {
  search(s, with([](auto& c) { c.texto = "\"l1234\""; }));
}
void BM_CommonText(benchmark::State& s) {
  search(s, with([](auto& c) { c.texto = "enviar_"; }));
}
void BM_TextInADay(benchmark::State& s) {
  search(s, with([](auto& c) {
           c.texto = "enviar_produtos";
           c.inicio = db::DateTime(kNow.days() - 50);
           c.fim = db::DateTime(kNow.days() - 49);
         }));
}
void BM_PendingFailures(benchmark::State& s) {
  search(s, with([](auto& c) { c.somentePendentes = true; }));
}
void BM_OneResourceAWeek(benchmark::State& s) {
  search(s, with([](auto& c) {
           c.recurso = 4;
           c.inicio = db::DateTime(kNow.days() - 7);
         }));
}

}  // namespace

BENCHMARK(BM_RareText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TextOf200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CommonText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TextInADay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PendingFailures)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OneResourceAWeek)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
