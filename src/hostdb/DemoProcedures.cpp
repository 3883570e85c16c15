/*
 * Answers calls to the demo resources' integration routines with C++ bodies and registers those
 * bodies by name. A call to NAME turns its positional arguments into a ResourceCall and hands it
 * to the body; a call to NAME_RESOLVE finds the resource from its own name less the suffix and
 * runs the given resolve body or the standard one. Runs and resolves meet through the log tables:
 * a run writes an entry, with items for some resources, and a resolve adds another entry before it
 * clears the error mark on the old one. The code here issues no commit or rollback itself.
 */
#include "hostdb/DemoProcedures.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "hostdb/CataloguePackages.h"
#include "hostdb/HostSession.h"
#include "hostdb/ProcedureRegistry.h"

#include <cctype>
#include <vector>

namespace hostdb {
namespace {

// Text and blob bytes are copied into owned strings, so the value outlives the cell it was read
// from when the cursor moves on. The final return gives null for a kind outside the enum's listed
// values.
db::Variant toVariant(const db::CellView& cell) {
  switch (cell.kind) {
    case db::CellView::Kind::Null: return {};
    case db::CellView::Kind::Integer: return cell.integer;
    case db::CellView::Kind::Float: return cell.real;
    case db::CellView::Kind::Text: return std::string(cell.bytes);
    case db::CellView::Kind::Blob: return db::Blob{std::string(cell.bytes)};
  }
  return {};
}

// The first row of a query as values; empty when there is none.
std::vector<db::Variant> firstRow(HostSession& session, const db::Statement& st) {
  // Rows after the first are never fetched. An empty vector means "no row" and differs from a row
  // of nulls, which holds one null value per column.
  auto rows = session.query(st);
  std::vector<db::Variant> values;
  if (!rows->next()) return values;
  for (int i = 0; i < static_cast<int>(rows->columns().size()); ++i)
    values.push_back(toVariant(rows->cell(i)));
  return values;
}

// The name after the last ".": "ENVIAR_PEDIDOS" of "KOVRA_MAT.PKG_TERVALIS.ENVIAR_PEDIDOS".
std::string shortName(std::string_view routine) {
  // "A.B.C" has its last dot at 3, so substr(4) gives "C"; a name without a dot comes back whole.
  auto dot = routine.rfind('.');
  return std::string(dot == std::string_view::npos ? routine : routine.substr(dot + 1));
}

// Decides the shape of a resource's log and, with it, whether the standard resolve reads its id as
// an item (flag 1) or an entry (other values). The run and the resolve each ask afresh, so
// changing the flag between them changes how the same id is understood.
bool writesSubItems(HostSession& session, int64_t resourceId) {
  return session
             .queryValue({"SELECT GRAVAR_LOG_SUBITEM FROM KOVRA_MAT.INTEGRACAO_RECURSO "
                          "WHERE ID_INTEGRACAO_RECURSO = :id",
                          {{"id", resourceId}}})
             .toInt() == 1;
}

// The number of records a demo run "sends": varies with the time of the run, fixed for a given
// server clock.
int recordCount(db::DateTime now, int64_t resourceId, bool initialLoad) {
  // Resource 7 gives 247 on its initial load, whatever the time.
  if (initialLoad) return 240 + int(resourceId);
  db::CivilTime t = now.toCivil();
  // At 14:30, resource 2 gives 98 + 30 + 6 = 134, 134 % 17 = 15, so 16 records. The leading 1
  // keeps a run from reporting zero; for ids from 0 up the result lies in 1 to 17.
  return 1 + (t.hour * 7 + t.minute + int(resourceId) * 3) % 17;
}

ResourceCall callOf(HostSession& session, const CallArguments& args) {
  ResourceCall call;
  call.routine = db::AsciiText::upper(args.routine());
  // Trimmed and upper-cased, so "s" or "S " also asks for the initial load; other text means an
  // ordinary run.
  call.initialLoad = db::AsciiText::upper(db::AsciiText::trim(args[1].toString())) == "S";
  // An id that was passed is taken without looking the resource up; a null id leads to the search
  // by target, which throws when no resource names the routine.
  call.resourceId =
      args[0].isNull() ? DemoProcedures::resourceOfRoutine(session, call.routine) : args[0].toInt();
  return call;
}

// Used both to register the resolve routine and to cut its name back to NAME, so the two always
// agree.
constexpr std::string_view kResolveSuffix = "_RESOLVE";

void resolveWithBody(HostSession& session, const CallArguments& args, const ResourceBody& resolve) {
  // Checked before either kind of resolve runs, so a custom body is not reached without an id even
  // if it does not need one.
  if (args[0].isNull()) throw db::Error("ORA-20002: " + args.routine() + ": id não informado.");
  std::string routine = db::AsciiText::upper(args.routine());
  // Relies on the name ending in the suffix, as the names registered with this function do:
  // "PKG.ENVIAR_RESOLVE" has 18 characters, less 8 leaves "PKG.ENVIAR".
  std::string base = routine.substr(0, routine.size() - kResolveSuffix.size());
  // The resource is looked up by the base name, but the call keeps the full name, so an error text
  // built from it names the routine that was really called.
  ResourceCall call{DemoProcedures::resourceOfRoutine(session, base), routine, false};
  if (resolve) {
    resolve(session, call);
  } else {
    DemoProcedures::standardResolve(session, call.resourceId, args[0].toInt());
  }
}

}  // namespace

int64_t DemoProcedures::resourceOfRoutine(HostSession& session, std::string_view routine) {
  std::string wanted = db::AsciiText::upper(db::AsciiText::trim(routine));
  // Ordered by id so that, when several resources share a target, the lowest id wins every time.
  auto rows =
      session.query({"SELECT ID_INTEGRACAO_RECURSO, STORED_PROCEDURE "
                     "FROM KOVRA_MAT.INTEGRACAO_RECURSO ORDER BY ID_INTEGRACAO_RECURSO",
                     {}});
  while (rows->next()) {
    std::string target = toVariant(rows->cell(1)).toString();
    // "Pkg_X.Enviar (1, 'N')" becomes "PKG_X.ENVIAR" after the cut, trim and upper-casing. Without
    // a "(" find returns npos and the whole target is kept. The schema part counts in the
    // comparison too.
    target = target.substr(0, target.find('('));
    if (db::AsciiText::upper(db::AsciiText::trim(target)) == wanted)
      return toVariant(rows->cell(0)).toInt();
  }
  throw db::Error("ORA-20001: nenhum recurso de integração tem a rotina " + wanted + " como alvo.");
}

void DemoProcedures::registerResource(ProcedureRegistry& registry, std::string_view name,
                                      ResourceBody body, ResourceBody resolve) {
  // The parameter order fixes the positions callOf reads: 0 is the resource id, 1 the initial-load
  // mark. The lambda owns its body, since the registry may call it long after this function has
  // returned.
  registry.addProcedure(name, {"P_ID_INTEGRACAO_RECURSO", "P_INICIAL"},
                        [body = std::move(body)](HostSession& session, const CallArguments& args) {
                          body(session, callOf(session, args));
                        });
  registry.addProcedure(
      std::string(name) + std::string(kResolveSuffix), {"P_ID"},
      [resolve = std::move(resolve)](HostSession& session, const CallArguments& args) {
        resolveWithBody(session, args, resolve);
      });
}

void DemoProcedures::standardRun(HostSession& session, const ResourceCall& call) {
  // The clock is read once, so the pointer, the record count and the log key describe the same
  // moment.
  db::DateTime now = session.sysdate();
  std::string pointer = now.format("dd/mm/yyyy hh:nn:ss");
  int count = recordCount(now, call.resourceId, call.initialLoad);
  std::string name = shortName(call.routine);
  std::string message = std::to_string(count) + " registros integrados.";

  CataloguePackages::LogEntry entry;
  entry.resourceId = call.resourceId;
  entry.identificador = name + (call.initialLoad ? " (Carga Inicial)" : " (Data)");
  entry.chave = now.format("dd/mm/yyyy");
  entry.situacao = "Executada";
  entry.jsonEnvio = "{\n  \"rotina\": \"" + name + "\",\n  \"ponteiro\": \"" + pointer +
                    "\",\n  \"registros\": " + std::to_string(count) + "\n}";
  entry.jsonRetorno = "{\"result\": 1, \"status\": \"ok\"}";
  entry.mensagemRetorno = message;
  int64_t logId = CataloguePackages::inserirLog(session, entry);

  if (writesSubItems(session, call.resourceId)) {
    for (int i = 1; i <= 3; ++i) {
      // Resource 7 with count 12 gets keys 7013, 7014 and 7015. The remainder keeps keys within
      // the resource's own thousand, and three consecutive numbers never collide modulo 100.
      std::string key = std::to_string(call.resourceId * 1000 + (count + i) % 100);
      session.execute(
          {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG_ITEM (ID_INTEGRACAO_LOG, CHAVE, "
           "SITUACAO, ARQUIVO_ENVIO, ARQUIVO_RETORNO, MENSAGEM_RETORNO, "
           "RESOLVE_INTEGRACAO) VALUES (:log, :chave, 'Executada', :envio, "
           "'{\"result\": 1}', 'Success', 0)",
           {{"log", logId}, {"chave", key}, {"envio", "{\"codigo\": \"" + key + "\"}"}}});
    }
  }

  session.execute(
      {"UPDATE KOVRA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :ponteiro, "
       "ULTIMA_MENSAGEM = :mensagem WHERE ID_INTEGRACAO_RECURSO = :id",
       {{"ponteiro", pointer}, {"mensagem", pointer + " - " + message}, {"id", call.resourceId}}});
}

// Throws before touching the session, so it writes no log entry and leaves the pointer as it was.
// The second line of the text imitates Oracle's error stack.
void DemoProcedures::failingRun(HostSession&, const ResourceCall& call) {
  throw db::Error(
      "ORA-20010: Falha na comunicação com o servidor de destino: tempo de conexão "
      "esgotado.\nORA-06512: at \"" +
      call.routine + "\", line 41");
}

void DemoProcedures::standardResolve(HostSession& session, int64_t resourceId, int64_t id) {
  // Read once, so the query, the error text and the updates below all treat the id the same way.
  // Both queries return the same five columns in the same order, which lets the code after them
  // share the row indexes.
  const bool items = writesSubItems(session, resourceId);
  // The failed entry (or the item and its entry) of this resource.
  std::vector<db::Variant> row =
      items
          ? firstRow(
                session,
                {"SELECT I.ID_INTEGRACAO_LOG, L.IDENTIFICADOR, I.CHAVE, I.ARQUIVO_ENVIO, "
                 "I.RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM I "
                 "JOIN KOVRA_MAT.INTEGRACAO_LOG L ON L.ID_INTEGRACAO_LOG = I.ID_INTEGRACAO_LOG "
                 "WHERE I.ID_INTEGRACAO_LOG_ITEM = :id AND L.ID_INTEGRACAO_RECURSO = :recurso",
                 {{"id", id}, {"recurso", resourceId}}})
          : firstRow(session,
                     {"SELECT ID_INTEGRACAO_LOG, IDENTIFICADOR, "
                      "NVL(CHAVE_CARACTER, CHAVE), JSON_ENVIO, "
                      "CASE WHEN ID_RESOLVE_INTEGRACAO IS NULL THEN RESOLVE_INTEGRACAO ELSE 0 END "
                      "FROM KOVRA_MAT.INTEGRACAO_LOG "
                      "WHERE ID_INTEGRACAO_LOG = :id AND ID_INTEGRACAO_RECURSO = :recurso",
                      {{"id", id}, {"recurso", resourceId}}});
  if (row.empty())
    throw db::Error("ORA-20002: " + std::string(items ? "item de log " : "registro de log ") +
                    std::to_string(id) + " não encontrado para o recurso " +
                    std::to_string(resourceId) + ".");
  // For an entry, the CASE yields 0 once a resolving entry is recorded, so a repeated resolve
  // stops here instead of writing a second "Resolvido" entry.
  if (row[4].toInt() != 1) return;  // not in error: nothing to resolve

  // With items this is the parent entry's id, not the item id that was passed in.
  const int64_t failedEntry = row[0].toInt();
  CataloguePackages::LogEntry entry;
  entry.resourceId = resourceId;
  entry.identificador = row[1].toString();
  entry.chave = row[2].toString();
  entry.situacao = "Resolvido";
  entry.jsonEnvio = row[3].toString();
  entry.jsonRetorno = "{\"result\": 1, \"status\": \"ok\"}";
  entry.mensagemRetorno = "Integração reprocessada pelo Resolve.";
  // Must precede the updates: the new entry's id is the parent of the copied item and the value
  // stored in ID_RESOLVE_INTEGRACAO.
  const int64_t resolvedBy = CataloguePackages::inserirLog(session, entry);

  if (items) {
    session.execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG_ITEM (ID_INTEGRACAO_LOG, CHAVE, "
         "SITUACAO, ARQUIVO_ENVIO, ARQUIVO_RETORNO, MENSAGEM_RETORNO, "
         "RESOLVE_INTEGRACAO) VALUES (:log, :chave, 'Resolvido', :envio, "
         "'{\"result\": 1}', 'Success', 0)",
         {{"log", resolvedBy}, {"chave", row[2]}, {"envio", row[3]}}});
    // Has to come before the check below, or the item just resolved would still count as in error.
    // With three failed items, the first two resolves return early and the third closes the entry,
    // which then points to the third resolving entry.
    session.execute(
        {"UPDATE KOVRA_MAT.INTEGRACAO_LOG_ITEM SET RESOLVE_INTEGRACAO = 0, "
         "SITUACAO = 'Resolvido' WHERE ID_INTEGRACAO_LOG_ITEM = :id",
         {{"id", id}}});
    // The entry is resolved once none of its items is still in error.
    if (!session
             .queryValue({"SELECT 1 FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM "
                          "WHERE ID_INTEGRACAO_LOG = :log AND RESOLVE_INTEGRACAO = 1",
                          {{"log", failedEntry}}})
             .isNull())
      return;
  }
  session.execute(
      {"UPDATE KOVRA_MAT.INTEGRACAO_LOG SET RESOLVE_INTEGRACAO = 0, "
       "ID_RESOLVE_INTEGRACAO = :novo WHERE ID_INTEGRACAO_LOG = :id "
       "AND ID_RESOLVE_INTEGRACAO IS NULL",
       {{"novo", resolvedBy}, {"id", failedEntry}}});
}

void DemoProcedures::registerAll(ProcedureRegistry& registry) {
  for (const char* name :
       {"KOVRA_MAT.PKG_TERVALIS.ENVIAR_PEDIDOS", "KOVRA_MAT.PKG_TERVALIS.ENVIAR_PRODUTOS",
        "KOVRA_MAT.PKG_TERVALIS.ENVIAR_CLIENTES", "KOVRA_MAT.PKG_TERVALIS.ENVIAR_ESTOQUE",
        "KOVRA_MAT.PKG_BOLETO.CONSULTAR_BOLETOS", "KOVRA_MAT.PKG_LOGISTICA.ATUALIZAR_ENTREGAS"})
    registerResource(registry, name, standardRun);
  // The failing body serves as resolve too, so this resource stays in error however often it is
  // retried.
  registerResource(registry, "KOVRA_MAT.PKG_TERVALIS.ENVIAR_FATURAMENTO", failingRun, failingRun);
}

}  // namespace hostdb
