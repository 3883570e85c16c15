#include "console/RegistroConsole.h"

#include "console/ConsoleIntegracao.h"
#include "console/ResourceColumns.h"
#include "console/common/Cells.h"
#include "console/historico/HistoricoRecurso.h"

#include "db/Database.h"

namespace console {
namespace {

db::Connection& sessao() { return db::Database::byName("Data_Base").connection(); }

std::string texto(const db::Variant& v) {
  return v.isNull() ? std::string("(vazio)") : v.toString();
}

}  // namespace

void RegistroConsole::alteracao(TF_ConsoleIntegracao& console) {
  db::Query& q = console.MainTable;
  if (q.state() != db::DatasetState::Edit) return;
  std::string detalhe;
  for (const std::string& campo : ResourceColumns::audited()) {
    const db::Field& f = q.fieldByName(campo);
    const db::Variant agora = f.value(), antes = f.oldValue();
    if (agora.isNull() == antes.isNull() &&
        (agora.isNull() || agora.toString() == antes.toString()))
      continue;
    detalhe += (detalhe.empty() ? "" : "; ") + campo + ": " + texto(antes) + " -> " + texto(agora);
  }
  if (detalhe.empty()) return;
  HistoricoRecurso::registrar(sessao(), q.fieldByName("ID_INTEGRACAO_RECURSO").asInteger(),
                              HistoricoRecurso::kSalvar, detalhe);
}

int64_t RegistroConsole::maiorRecurso() {
  auto rs =
      sessao().query({"SELECT MAX(ID_INTEGRACAO_RECURSO) FROM KOVRA_MAT.INTEGRACAO_RECURSO", {}});
  return rs->next() ? cells::integer(rs->cell(0)).value_or(0) : 0;
}

void RegistroConsole::inclusoes(TF_ConsoleIntegracao& console, int64_t maiorAntes) {
  db::Query& q = console.MainTable;
  if (!q.active()) return;
  const db::Field* id = q.findField("ID_INTEGRACAO_RECURSO");
  const db::Field* nome = q.findField("NOME_RECURSO");
  if (!id || !nome) return;
  for (int r = 0; r < q.rowCount(); ++r) {
    const int64_t recurso = q.valueAt(r, id->index()).toInt();
    if (recurso > maiorAntes)
      HistoricoRecurso::registrar(sessao(), recurso, HistoricoRecurso::kIncluir,
                                  q.valueAt(r, nome->index()).toString());
  }
}

void RegistroConsole::exclusao(int64_t recurso, const std::string& nome) {
  auto rs = sessao().query(
      {"SELECT 1 FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = :recurso",
       {{"recurso", db::Variant(recurso)}}});
  if (rs->next()) return;
  rs.reset();
  HistoricoRecurso::registrar(sessao(), recurso, HistoricoRecurso::kExcluir, nome);
}

void RegistroConsole::execucao(int64_t recurso, const char* acao, const std::string& erro) {
  HistoricoRecurso::registrar(sessao(), recurso, acao,
                              erro.empty() ? "concluída" : "falhou: " + erro);
}

}  // namespace console
