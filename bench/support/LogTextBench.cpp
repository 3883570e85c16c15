#include "LogTextBench.h"

#include "PairedTiming.h"

#include "console/common/Cells.h"

#include <chrono>
#include <memory>

namespace logtextbench {
namespace {

// One of the twelve lines of an order's items; '#' takes the product's number.
constexpr const char* kItem =
    "{\"produto\": #, \"descricao\": \"CORTE BOVINO RESFRIADO\", \"quantidade\": 12.5, "
    "\"unidade\": \"KG\", \"preco\": 31.9}";

size_t readAll(db::Connection& session, const db::Statement& st) {
  std::unique_ptr<db::ResultSet> rs = session.query(st);
  size_t rows = 0;
  const int columns = int(rs->columns().size());
  while (rs->next()) {
    for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(rs->cell(c));
    ++rows;
  }
  return rows;
}

size_t search(db::Connection& session, const console::LogSearchCriteria& c) {
  const console::LogSearchResult r = console::LogSearch::run(session, c);
  benchmark::DoNotOptimize(r.rows.data());
  return r.rows.size();
}

}  // namespace

const char* const kEntryColumns =
    "ID_INTEGRACAO_RECURSO, CODIGO_EMPRESA, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, "
    "JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO";

std::string entryValues(const std::string& i) {
  std::string items;
  for (int k = 0; k < 12; ++k) items += std::string(k ? ", " : "") + kItem;
  return "1 + " + i + " % 13, 1, 'ENVIAR (Pedido)', " + i + ", CASE WHEN " + i +
         " % 50 = 0 THEN 'Falha na Execução' ELSE 'Executada' END, "
         "'{\"pedido\": ' || " +
         i + " || ', \"lote\": \"L' || (" + i +
         " % 5000) || "
         "'\", \"rotina\": \"' || CASE " +
         i +
         " % 3 WHEN 0 THEN 'ENVIAR_PEDIDOS' "
         "WHEN 1 THEN 'ENVIAR_PRODUTOS' ELSE 'ENVIAR_CLIENTES' END || '\", \"itens\": [' || "
         "replace('" +
         items + "', '#', '' || (" + i +
         " % 977)) || ']}', "
         "'{\"result\": 1, \"status\": \"ok\"}', "
         "CASE WHEN " +
         i +
         " % 50 = 0 THEN 'recusado pelo servidor' ELSE 'ok' END, "
         "CASE WHEN " +
         i + " % 50 = 0 THEN 1 ELSE 0 END";
}

db::DateTime dayStart() { return db::DateTime(kNow.days() - 50); }
db::DateTime dayEnd() { return db::DateTime(kNow.days() - 49); }

double timeFirstSearch(db::Connection& session) {
  console::LogSearchCriteria c;
  c.texto = "\"pedido\": 777777,";
  const auto start = std::chrono::steady_clock::now();
  search(session, c);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void measureFirstSearch(benchmark::State& state, db::Connection& session, int count,
                        const std::function<std::string(int64_t first)>& write,
                        const std::function<void(int64_t first)>& erase) {
  const auto newest = [&session] {
    std::unique_ptr<db::ResultSet> rs =
        session.query({"SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG", {}});
    return rs->next() ? console::cells::integer(rs->cell(0)).value_or(0) : int64_t(0);
  };
  size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int64_t first = newest() + 1;
    console::LogSearchCriteria c;
    c.texto = write(first);
    state.ResumeTiming();
    rows = search(session, c);
    state.PauseTiming();
    erase(first);
    state.ResumeTiming();
  }
  state.counters["written"] = count;
  state.counters["rows"] = double(rows);
}

void measureNarrowedAgainstDayScan(benchmark::State& state, db::Connection& session,
                                   const std::string& texto) {
  const db::Statement scan{
      "SELECT ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, DATA_CRIACAO_LOG, SITUACAO, IDENTIFICADOR, "
      "CHAVE, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO, INFORMACOES, MENSAGEM_RETORNO, "
      "JSON_ENVIO, JSON_RETORNO FROM KOVRA_MAT.INTEGRACAO_LOG "
      "WHERE DATA_CRIACAO_LOG >= :inicio AND DATA_CRIACAO_LOG <= :fim",
      {{"inicio", dayStart()}, {"fim", dayEnd()}}};
  console::LogSearchCriteria c;
  c.texto = texto;
  c.inicio = dayStart();
  c.fim = dayEnd();
  bench::PairedTiming timing(state);
  size_t scanned = 0, found = 0;
  for (auto _ : state)
    timing.iteration([&] { scanned = readAll(session, scan); },
                     [&] { found = search(session, c); });
  timing.report("scan", "search");
  state.counters["day_rows"] = double(scanned);
  state.counters["rows"] = double(found);
}

void measureBrowseLongPeriod(benchmark::State& state, db::Connection& session) {
  const db::Statement newest{
      "SELECT ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, DATA_CRIACAO_LOG, SITUACAO, IDENTIFICADOR, "
      "CHAVE, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO, INFORMACOES, MENSAGEM_RETORNO, "
      "JSON_ENVIO, JSON_RETORNO FROM KOVRA_MAT.INTEGRACAO_LOG "
      "ORDER BY ID_INTEGRACAO_LOG DESC FETCH FIRST 1001 ROWS ONLY",
      {}};
  console::LogSearchCriteria c;
  c.inicio = db::DateTime(kNow.days() - 100);
  bench::PairedTiming timing(state);
  size_t found = 0;
  for (auto _ : state)
    timing.iteration([&] { readAll(session, newest); }, [&] { found = search(session, c); });
  timing.report("newest", "browse");
  state.counters["rows"] = double(found);
}

void measureInserirLog(benchmark::State& state, db::Connection& with, db::Connection& without) {
  std::string envio = "{\"pedido\": 4005, \"itens\": [";
  while (envio.size() < 1000) envio += std::string(kItem) + ", ";
  envio += "{}]}";
  const db::Statement inserir{
      "BEGIN KOVRA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG(4, 'ENVIAR (Pedido)', '4005', 'Executada', "
      ":envio, '{\"result\": 1}', 'ok', 0, 0); END;",
      {{"envio", db::Variant(envio)}}};
  const auto hundred = [&inserir](db::Connection& session) {
    for (int k = 0; k < 100; ++k) session.execute(inserir);
  };
  bench::PairedTiming timing(state);
  for (auto _ : state) timing.iteration([&] { hundred(without); }, [&] { hundred(with); });
  timing.report("without", "with");
  state.counters["doc_bytes"] = double(envio.size());
}

}  // namespace logtextbench
