#include "console/health/SaudeRecurso.h"

#include "console/logsearch/Cells.h"

#include <algorithm>
#include <cmath>

namespace console {
namespace {

std::optional<db::DateTime> dataDe(db::Connection& c, const std::string& sql, int64_t recurso,
                                   const db::ParamList& extra = {}) {
  db::ParamList params = {{"recurso", db::Variant(recurso)}};
  params.insert(params.end(), extra.begin(), extra.end());
  auto rs = c.query({sql, params});
  return rs->next() ? cells::dateTime(rs->cell(0)) : std::nullopt;
}

int64_t contagem(db::Connection& c, const std::string& sql, const db::ParamList& params) {
  auto rs = c.query({sql, params});
  return rs->next() ? cells::integer(rs->cell(0)).value_or(0) : 0;
}

std::optional<db::DateTime> maior(std::optional<db::DateTime> a, std::optional<db::DateTime> b) {
  if (!a) return b;
  if (!b) return a;
  return *a > *b ? a : b;
}

// Each figure is one statement that an index of the log answers (the newest or oldest entry of a
// resource in a situation), so a log of millions of entries costs no more than a small one.
constexpr const char* kUltimaSituacao =
    "SELECT MAX(DATA_CRIACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
    " WHERE ID_INTEGRACAO_RECURSO = :recurso AND SITUACAO = :situacao";
constexpr const char* kUltimaMarcada =
    "SELECT MAX(DATA_CRIACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
    " WHERE ID_INTEGRACAO_RECURSO = :recurso AND RESOLVE_INTEGRACAO = 1";
constexpr const char* kPendentes =
    "SELECT COUNT(*), MIN(DATA_CRIACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
    " WHERE ID_INTEGRACAO_RECURSO = :recurso AND RESOLVE_INTEGRACAO = 1 AND ID_RESOLVE_INTEGRACAO IS NULL";
constexpr const char* kFalhasDepois =
    "SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG "
    " WHERE ID_INTEGRACAO_RECURSO = :recurso AND DATA_CRIACAO_LOG > :depois "
    "   AND (SITUACAO = 'Falha na Execução' OR RESOLVE_INTEGRACAO = 1)";
constexpr const char* kFalhasTodas =
    "SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG "
    " WHERE ID_INTEGRACAO_RECURSO = :recurso "
    "   AND (SITUACAO = 'Falha na Execução' OR RESOLVE_INTEGRACAO = 1)";

// Whole minutes first, so that 47 h 59 min 59.9 s reads as the 48 h it is.
std::string horas(double h) {
  const long long minutos = std::llround(h * 60);
  if (minutos < 60) return std::to_string(minutos) + " min";
  if (minutos < 48 * 60) return std::to_string((minutos + 30) / 60) + " h";
  return std::to_string((minutos + 720) / 1440) + " dias";
}

}  // namespace

double SaudeRecurso::horasPendente(db::DateTime agora) const {
  return pendenteMaisAntiga ? std::max(0.0, (agora.days() - pendenteMaisAntiga->days()) * 24.0)
                            : 0.0;
}

const char* SaudeRecursos::nomeMarca(SaudeRecurso::Marca marca) {
  switch (marca) {
    case SaudeRecurso::Marca::Verde: return "verde";
    case SaudeRecurso::Marca::Amarela: return "amarela";
    case SaudeRecurso::Marca::Vermelha: return "vermelha";
  }
  return "";
}

void SaudeRecursos::classificar(SaudeRecurso& s, db::DateTime agora) {
  const double espera = s.horasPendente(agora);
  s.idadePendencia = s.pendentes > 0 ? horas(espera) : std::string();
  using M = SaudeRecurso::Marca;
  if (s.pendentes > 0 && espera > kHorasVermelho) {
    s.marca = M::Vermelha;
    s.motivo = "Falha pendente há " + horas(espera);
  } else if (s.falhasSeguidas >= kFalhasVermelho) {
    s.marca = M::Vermelha;
    s.motivo = std::to_string(s.falhasSeguidas) + " falhas seguidas";
  } else if (s.jobParado && !s.pausado) {
    s.marca = M::Vermelha;
    s.motivo = "Job parado sem pausa";
  } else if (s.pendentes > 0) {
    s.marca = M::Amarela;
    s.motivo = "Falha pendente há " + horas(espera);
  } else if (s.falhasSeguidas > 0) {
    s.marca = M::Amarela;
    s.motivo = s.falhasSeguidas == 1
                   ? "1 falha desde o último sucesso"
                   : std::to_string(s.falhasSeguidas) + " falhas desde o último sucesso";
  } else if (s.pausado) {
    s.marca = M::Amarela;
    s.motivo = "Pausado";
  } else {
    s.marca = M::Verde;
    s.motivo = "Sem falhas pendentes";
  }
}

std::vector<SaudeRecurso> SaudeRecursos::ler(db::Connection& c, std::optional<int64_t> recurso) {
  std::vector<SaudeRecurso> lista;
  db::DateTime agora(0.0);
  {
    auto rs = c.query({"SELECT SYSDATE FROM DUAL", {}});
    if (rs->next()) agora = cells::dateTime(rs->cell(0)).value_or(agora);
  }
  {
    db::Statement st{
        "SELECT r.ID_INTEGRACAO_RECURSO, r.NOME_RECURSO, a.NOME, j.BROKEN, p.ID_INTEGRACAO_RECURSO PAUSADO "
        "  FROM KOVRA_MAT.INTEGRACAO_RECURSO r "
        "  JOIN KOVRA_MAT.INTEGRACAO_API a ON a.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API "
        "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO u ON u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API AND u.USERNAME = USER "
        "  LEFT JOIN DBA_JOBS j ON j.JOB = r.ID_JOB "
        "  LEFT JOIN KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA p ON p.ID_INTEGRACAO_RECURSO = r.ID_INTEGRACAO_RECURSO ",
        {}};
    if (recurso) {
      st.sql += " WHERE r.ID_INTEGRACAO_RECURSO = :recurso ";
      st.params.emplace_back("recurso", db::Variant(*recurso));
    }
    st.sql += " ORDER BY r.ID_INTEGRACAO_API, r.ID_INTEGRACAO_RECURSO";
    auto rs = c.query(st);
    while (rs->next()) {
      SaudeRecurso s;
      s.recurso = cells::integer(rs->cell(0)).value_or(0);
      s.nomeRecurso = cells::text(rs->cell(1));
      s.nomeApi = cells::text(rs->cell(2));
      s.jobParado = cells::text(rs->cell(3)) == "Y";
      s.pausado = rs->cell(4).kind != db::CellView::Kind::Null;
      lista.push_back(std::move(s));
    }
  }
  for (SaudeRecurso& s : lista) {
    const db::Variant id(s.recurso);
    s.ultimoSucesso =
        maior(dataDe(c, kUltimaSituacao, s.recurso, {{"situacao", db::Variant("Executada")}}),
              dataDe(c, kUltimaSituacao, s.recurso, {{"situacao", db::Variant("Resolvido")}}));
    s.ultimaFalha = maior(
        dataDe(c, kUltimaSituacao, s.recurso, {{"situacao", db::Variant("Falha na Execução")}}),
        dataDe(c, kUltimaMarcada, s.recurso));
    {
      auto rs = c.query({kPendentes, {{"recurso", id}}});
      if (rs->next()) {
        s.pendentes = int(cells::integer(rs->cell(0)).value_or(0));
        s.pendenteMaisAntiga = cells::dateTime(rs->cell(1));
      }
    }
    s.falhasSeguidas =
        int(s.ultimoSucesso ? contagem(c, kFalhasDepois,
                                       {{"recurso", id}, {"depois", db::Variant(*s.ultimoSucesso)}})
                            : contagem(c, kFalhasTodas, {{"recurso", id}}));
    classificar(s, agora);
  }
  return lista;
}

}  // namespace console
