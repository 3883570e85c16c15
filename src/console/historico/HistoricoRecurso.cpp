#include "console/historico/HistoricoRecurso.h"

#include "console/common/Cells.h"
#include "console/common/Recusa.h"

#include "db/QueryValue.h"

#include <map>

namespace console {
namespace {

constexpr size_t kDetalheMaximo = 4000;

// At most `bytes` bytes, never cutting a UTF-8 character in two.
std::string ate(const std::string& texto, size_t bytes) {
  if (texto.size() <= bytes) return texto;
  size_t fim = bytes;
  while (fim > 0 && (static_cast<unsigned char>(texto[fim]) & 0xC0) == 0x80) --fim;
  return texto.substr(0, fim);
}

}  // namespace

void HistoricoRecurso::registrar(db::Connection& c, int64_t recurso, const std::string& acao,
                                 const std::string& detalhe) {
  c.execute(
      {"INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO "
       "(ID_INTEGRACAO_RECURSO, DATA_ACAO, USUARIO, ACAO, DETALHE) "
       "VALUES (:recurso, SYSDATE, USER, :acao, :detalhe)",
       {{"recurso", db::Variant(recurso)},
        {"acao", db::Variant(acao)},
        {"detalhe", detalhe.empty() ? db::Variant() : db::Variant(ate(detalhe, kDetalheMaximo))}}});
}

void HistoricoRecurso::exigirAcesso(db::Connection& c, int64_t recurso) {
  const db::Variant id(recurso);
  // A resource that is gone has no API left to ask: its lines are for whoever belongs to one.
  const bool existe =
      !db::queryValue(
           c, {"SELECT 1 FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = :recurso",
               {{"recurso", id}}})
           .isNull();
  const db::Statement membro =
      existe ? db::Statement{"SELECT 1 FROM KOVRA_MAT.INTEGRACAO_RECURSO r "
                             "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO u ON u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API "
                             "   AND u.USERNAME = USER "
                             " WHERE r.ID_INTEGRACAO_RECURSO = :recurso",
                             {{"recurso", id}}}
             : db::Statement{"SELECT 1 FROM KOVRA_MAT.INTEGRACAO_USUARIO WHERE USERNAME = USER", {}};
  if (db::queryValue(c, membro).isNull())
    throw Recusa("Recurso " + std::to_string(recurso) + " não encontrado.");
}

std::vector<AcaoRecurso> HistoricoRecurso::ler(db::Connection& c, int64_t recurso) {
  exigirAcesso(c, recurso);
  std::vector<AcaoRecurso> lista;
  auto rs = c.query(
      {"SELECT ID_INTEGRACAO_RECURSO, DATA_ACAO, USUARIO, ACAO, DETALHE "
       "  FROM KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO WHERE ID_INTEGRACAO_RECURSO = :recurso "
       " ORDER BY DATA_ACAO DESC, ID_INTEGRACAO_RECURSO_HISTORICO DESC",
       {{"recurso", db::Variant(recurso)}}});
  while (rs->next())
    lista.push_back({cells::integer(rs->cell(0)).value_or(0), cells::dateTime(rs->cell(1)),
                     cells::text(rs->cell(2)), cells::text(rs->cell(3)), cells::text(rs->cell(4))});
  return lista;
}

std::string HistoricoRecurso::descricao(const std::string& acao) {
  static const std::map<std::string, std::string> nomes = {
      {kSalvar, "Alterado"},    {kIncluir, "Incluído"},        {kExcluir, "Excluído"},
      {kExecutar, "Executado"}, {kIniciarJob, "Job iniciado"}, {kCargaInicial, "Carga inicial"},
      {kPausar, "Pausado"},     {kRetomar, "Retomado"},        {kReexecutar, "Reexecução do log"}};
  auto it = nomes.find(acao);
  return it == nomes.end() ? acao : it->second;
}

}  // namespace console
