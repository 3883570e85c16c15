// The console's trend chart over a log of 1,000,000 entries, on the stand-in and on the server
// (IC_PG_URL; skipped without it): the entries of four resources over the last 60 days, one in
// 40 a failure (half of them resolved by a later "Resolvido" entry, half still pending), one in
// 97 "Offline". Each iteration first runs the plain baseline, a GROUP BY of the charted
// resource's entries per day over the same 30 days read to the end through the same session,
// then the measured work: the chart made for the resource, its figures read (TendenciaRecurso,
// one grouped statement) and its first screen painted.
//   BM_TrendChart / BM_ServerTrendChart  time = the chart's; counters chart_ms, group_by_ms and
//                                        ratio = chart / plain GROUP BY

#include "BenchServerDatabase.h"
#include "support/FirstScreen.h"
#include "support/PairedTiming.h"

#include "console/common/Cells.h"
#include "console/tendencias/GraficoTendencia.h"
#include "console/tendencias/TendenciaRecurso.h"

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "ui/LibraryApplication.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kEntries = 1000000;
constexpr int64_t kResource = 4;
const db::DateTime kNow = db::DateTime::fromCivil({2024, 5, 15, 10, 30, 0, 0});

// The entry i's resource, situation, resolve mark and resolving entry, in SQL both backends run.
const std::string kEntryColumns =
    "4 + i % 4, "
    "CASE WHEN i % 40 = 0 THEN 'Falha na Execução' WHEN i % 80 = 4 THEN 'Resolvido' "
    "     WHEN i % 97 = 0 THEN 'Offline' ELSE 'Executada' END, "
    "CASE WHEN i % 40 = 0 AND i % 80 <> 0 THEN 1 ELSE 0 END, "
    "CASE WHEN i % 80 = 0 THEN i + 4 END";

// The plain baseline: the resource's entries counted per day of the chart's 30 days.
const char* const kPlainGroupBy =
    "SELECT TRUNC(l.DATA_CRIACAO_LOG - 0.25) DIA, COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG l "
    " WHERE l.ID_INTEGRACAO_RECURSO = :recurso "
    "   AND l.DATA_CRIACAO_LOG >= :inicio AND l.DATA_CRIACAO_LOG < :fim "
    " GROUP BY TRUNC(l.DATA_CRIACAO_LOG - 0.25)";

void prepareQt() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::LibraryApplication::instance().ensureQApplication();
}

// "Data_Base" on a session, with the console's list reduced to the charted resource.
class Chart {
public:
  explicit Chart(db::Connection& session) {
    database_ = std::make_unique<db::Database>("Data_Base");
    database_->adopt(&session);
    list_.setSql({"SELECT ID_INTEGRACAO_RECURSO, NOME_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO",
                  " WHERE ID_INTEGRACAO_RECURSO = " + std::to_string(kResource)});
    list_.open();
    const db::DateTime hoje = console::TendenciaRecurso::inicioDoDia(kNow, 6 * 60);
    inicio_ = db::DateTime(hoje.days() - (console::TendenciaRecurso::kDiasPadrao - 1));
    fim_ = db::DateTime(hoje.days() + 1);
  }
  ~Chart() {
    list_.close();
    database_.reset();
  }

  int plainGroupBy(db::Connection& session) {
    auto rs = session.query({kPlainGroupBy,
                             {{"recurso", db::Variant(kResource)},
                              {"inicio", db::Variant(inicio_)},
                              {"fim", db::Variant(fim_)}}});
    int rows = 0;
    while (rs->next()) rows += int(console::cells::integer(rs->cell(1)).value_or(0));
    return rows;
  }

  // The figures alone, as the chart reads them.
  int figures(db::Connection& session) {
    int entries = 0;
    for (const auto& d : console::TendenciaRecurso::ler(
             session, kResource, console::TendenciaRecurso::kDiasPadrao, 6 * 60, kNow))
      entries += d.sucesso + d.falha + d.offline;
    return entries;
  }

  // The chart made, read and painted for the first time; the entries it counted.
  int firstPaintedChart() {
    console::ConsoleIntegracaoGraficoTendencia chart(source_, 6 * 60, nullptr);
    chart.resize(700, 150);
    chart.atualizar();
    chart.show();
    QPixmap picture = bench::firstScreen(chart);
    benchmark::DoNotOptimize(picture);
    int entries = 0;
    for (const auto& d : chart.dias()) entries += d.sucesso + d.falha + d.offline;
    return entries;
  }

private:
  std::unique_ptr<db::Database> database_;
  db::Query list_{"Data_Base"};
  db::DataSource source_{&list_};
  db::DateTime inicio_, fim_;
};

void run(benchmark::State& state, db::Connection& session, bool paint) {
  prepareQt();
  Chart chart(session);
  bench::PairedTiming timing(state);
  int counted = 0, grouped = 0;
  for (auto _ : state)
    timing.iteration([&] { grouped = chart.plainGroupBy(session); },
                     [&] { counted = paint ? chart.firstPaintedChart() : chart.figures(session); });
  timing.report("group_by", paint ? "chart" : "figures");
  state.counters["entries_charted"] = counted;
  state.counters["entries_grouped"] = grouped;
  QApplication::processEvents();
}

// --- The stand-in -----------------------------------------------------------------------------

class StandIn {
public:
  static StandIn& instance() {
    static StandIn s;
    return s;
  }
  hostdb::HostSession& session() { return *session_; }
  ~StandIn() {
    session_.reset();
    host_.reset();
    std::filesystem::remove_all(folder_);
  }

private:
  StandIn() {
    folder_ = (std::filesystem::temp_directory_path() /
               ("ic-tendencias-bench-" + std::to_string(getpid())))
                  .string();
    std::filesystem::remove_all(folder_);
    host_ = hostdb::HostDatabase::create(folder_);
    host_->setFixedNow(kNow);
    hostdb::DemoData::create(*host_);
    char start[32];
    std::snprintf(start, sizeof start, "%.10f", kNow.days() - 60);
    host_->executeNative(
        "DELETE FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM; DELETE FROM KOVRA_MAT.INTEGRACAO_LOG;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kEntries) +
        ") INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
        "SITUACAO, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO, TIMESTAMP_LOG, DATA_CRIACAO_LOG, "
        "CODIGO_EMPRESA, IDENTIFICADOR, CHAVE_CARACTER, JSON_ENVIO, JSON_RETORNO, "
        "MENSAGEM_RETORNO) SELECT i, " +
        kEntryColumns + ", " + start + " + i * 60.0 / " + std::to_string(kEntries) + ", " + start +
        " + i * 60.0 / " + std::to_string(kEntries) +
        ", 1, 'ENVIAR (Pedido)', 'P' || i, '{\"pedido\": ' || i || '}', '{\"result\": 1}', "
        "'ok' FROM n; ANALYZE;");
    session_ = host_->connect(hostdb::DemoData::kAdminUser);
  }
  std::string folder_;
  std::unique_ptr<hostdb::HostDatabase> host_;
  std::unique_ptr<hostdb::HostSession> session_;
};

void BM_TrendChart(benchmark::State& state) { run(state, StandIn::instance().session(), true); }
BENCHMARK(BM_TrendChart)->Unit(benchmark::kMillisecond)->UseManualTime();
void BM_TrendFigures(benchmark::State& state) { run(state, StandIn::instance().session(), false); }
BENCHMARK(BM_TrendFigures)->Unit(benchmark::kMillisecond)->UseManualTime();

// --- The server -------------------------------------------------------------------------------

class Server {
public:
  static Server& instance() {
    static Server s;
    return s;
  }
  bool available() const { return bench_.available(); }
  pgdb::PgSession& session() { return *session_; }

private:
  Server() {
    if (!bench_.available()) return;
    pgdb::PgDatabase& server = bench_.server();
    server.setFixedNow(kNow);
    server.writeDemo();
    // The text index is not part of the chart: its triggers are left out of the filling.
    server.admin().executeNative(
        "DELETE FROM kovra_mat.integracao_log_item; DELETE FROM kovra_mat.integracao_log;"
        "ALTER TABLE kovra_mat.integracao_log DISABLE TRIGGER USER;"
        "INSERT INTO kovra_mat.integracao_log (id_integracao_log, id_integracao_recurso, "
        "situacao, resolve_integracao, id_resolve_integracao, timestamp_log, data_criacao_log, "
        "codigo_empresa, identificador, chave_caracter, json_envio, json_retorno, "
        "mensagem_retorno) SELECT i, " +
        kEntryColumns +
        ", TIMESTAMP '2024-03-16 10:30' + i * INTERVAL '5.184 seconds', "
        "TIMESTAMP '2024-03-16 10:30' + i * INTERVAL '5.184 seconds', 1, 'ENVIAR (Pedido)', "
        "'P' || i, '{\"pedido\": ' || i || '}', '{\"result\": 1}', 'ok' "
        "FROM generate_series(1, " +
        std::to_string(kEntries) +
        ") i; ALTER TABLE kovra_mat.integracao_log ENABLE TRIGGER USER; "
        "ANALYZE kovra_mat.integracao_log");
    session_ = server.connect(hostdb::DemoData::kAdminUser);
  }
  BenchServerDatabase bench_{"ic_bench_tendencias_"};
  std::unique_ptr<pgdb::PgSession> session_;
};

void BM_ServerTrendChart(benchmark::State& state) {
  if (!Server::instance().available()) {
    state.SkipWithError("IC_PG_URL is not set: no PostgreSQL server to measure");
    return;
  }
  run(state, Server::instance().session(), true);
}
BENCHMARK(BM_ServerTrendChart)->Unit(benchmark::kMillisecond)->UseManualTime();
void BM_ServerTrendFigures(benchmark::State& state) {
  if (!Server::instance().available()) {
    state.SkipWithError("IC_PG_URL is not set: no PostgreSQL server to measure");
    return;
  }
  run(state, Server::instance().session(), false);
}
BENCHMARK(BM_ServerTrendFigures)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
