#include "console/health/SaudeRecurso.h"

#include "console/common/Cells.h"
#include "console/common/LogRules.h"

#include <algorithm>
#include <cmath>

namespace console {
namespace {

int64_t contagem(db::Connection& c, const std::string& sql, const db::ParamList& params) {
  auto rs = c.query({sql, params});
  return rs->next() ? cells::integer(rs->cell(0)).value_or(0) : 0;
}

std::optional<db::DateTime> maior(std::optional<db::DateTime> a, std::optional<db::DateTime> b) {
  if (!a) return b;
  if (!b) return a;
  return *a > *b ? a : b;
}

// Each figure is a subquery that an index of the log answers (the newest or oldest entry of a
// resource in a situation), so a log of millions of entries costs no more than a small one; the
// figures of a resource come in one statement, read only for a resource that has entries.
std::string situacao(const char* texto) { return std::string("SITUACAO = '") + texto + "'"; }

const std::string kFiguras =
    "SELECT (SELECT MAX(DATA_CRIACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
    "         WHERE ID_INTEGRACAO_RECURSO = :recurso AND " +
    situacao(logRules::kExecutada) +
    ") EXECUTADA, "
    "       (SELECT MAX(DATA_CRIACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
    "         WHERE ID_INTEGRACAO_RECURSO = :recurso AND " +
    situacao(logRules::kResolvido) +
    ") RESOLVIDO, "
    "       (SELECT MAX(DATA_CRIACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
    "         WHERE ID_INTEGRACAO_RECURSO = :recurso AND " +
    situacao(logRules::kFalha) +
    ") FALHA, "
    "       (SELECT MAX(DATA_CRIACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
    "         WHERE ID_INTEGRACAO_RECURSO = :recurso AND RESOLVE_INTEGRACAO = 1) MARCADA, "
    "       (SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG "
    "         WHERE ID_INTEGRACAO_RECURSO = :recurso AND " +
    logRules::pendingSql("") +
    ") PENDENTES, "
    "       (SELECT MIN(DATA_CRIACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
    "         WHERE ID_INTEGRACAO_RECURSO = :recurso AND " +
    logRules::pendingSql("") +
    ") PENDENTE_MAIS_ANTIGA "
    "  FROM DUAL";
// A failure counts whether it was logged as one or only marked to be resolved.
const std::string kFalha = "(" + situacao(logRules::kFalha) + " OR RESOLVE_INTEGRACAO = 1)";
const std::string kFalhasDepois =
    "SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG "
    " WHERE ID_INTEGRACAO_RECURSO = :recurso AND DATA_CRIACAO_LOG > :depois "
    "   AND " +
    kFalha;
const std::string kFalhasTodas =
    "SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG "
    " WHERE ID_INTEGRACAO_RECURSO = :recurso "
    "   AND " +
    kFalha;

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

void SaudeRecursos::lerFiguras(db::Connection& c, SaudeRecurso& s) {
  const db::Variant id(s.recurso);
  {
    auto rs = c.query({kFiguras, {{"recurso", id}}});
    if (!rs->next()) return;
    s.ultimoSucesso = maior(cells::dateTime(rs->cell(0)), cells::dateTime(rs->cell(1)));
    s.ultimaFalha = maior(cells::dateTime(rs->cell(2)), cells::dateTime(rs->cell(3)));
    s.pendentes = int(cells::integer(rs->cell(4)).value_or(0));
    s.pendenteMaisAntiga = cells::dateTime(rs->cell(5));
  }
  // The newest failure is the newest of exactly the entries counted here: none newer than the
  // last success, none to count.
  if (!s.ultimaFalha || (s.ultimoSucesso && !(*s.ultimaFalha > *s.ultimoSucesso))) return;
  s.falhasSeguidas =
      int(s.ultimoSucesso ? contagem(c, kFalhasDepois,
                                     {{"recurso", id}, {"depois", db::Variant(*s.ultimoSucesso)}})
                          : contagem(c, kFalhasTodas, {{"recurso", id}}));
}

db::DateTime SaudeRecursos::agora(db::Connection& c) {
  auto rs = c.query({"SELECT SYSDATE FROM DUAL", {}});
  return rs->next() ? cells::dateTime(rs->cell(0)).value_or(db::DateTime(0.0)) : db::DateTime(0.0);
}

std::vector<SaudeRecurso> SaudeRecursos::ler(db::Connection& c, std::optional<int64_t> recurso) {
  std::vector<SaudeRecurso> lista;
  std::vector<bool> comLog;  // a resource without log entries has no figures to read
  const db::DateTime agora = SaudeRecursos::agora(c);
  {
    db::Statement st{
        "SELECT r.ID_INTEGRACAO_RECURSO, r.NOME_RECURSO, a.NOME, j.BROKEN, p.ID_INTEGRACAO_RECURSO PAUSADO, "
        "       CASE WHEN EXISTS (SELECT 1 FROM KOVRA_MAT.INTEGRACAO_LOG l "
        "                          WHERE l.ID_INTEGRACAO_RECURSO = r.ID_INTEGRACAO_RECURSO) "
        "            THEN 1 ELSE 0 END COM_LOG "
        "  FROM KOVRA_MAT.INTEGRACAO_RECURSO r "
        "  JOIN KOVRA_MAT.INTEGRACAO_API a ON a.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API "
        "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO u ON u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API AND u.USERNAME = USER "
        "  LEFT JOIN DBA_JOBS j ON j.JOB = r.ID_JOB "
        "  LEFT JOIN KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA p ON p.ID_INTEGRACAO_RECURSO = r.ID_INTEGRACAO_RECURSO ",
        {}};
    if (recurso) {
      st.sql += " WHERE r.ID_INTEGRACAO_RECURSO = :recurso ";
      const db::Variant id(*recurso);  // a named value: GCC 12 warns wrongly about a temporary
      st.params.emplace_back("recurso", id);
    }
    st.sql += " ORDER BY r.ID_INTEGRACAO_API, r.ID_INTEGRACAO_RECURSO";
    auto rs = c.query(st);
    while (rs->next()) {
      SaudeRecurso s;
      comLog.push_back(cells::integer(rs->cell(5)).value_or(1) != 0);
      s.recurso = cells::integer(rs->cell(0)).value_or(0);
      s.nomeRecurso = cells::text(rs->cell(1));
      s.nomeApi = cells::text(rs->cell(2));
      s.jobParado = cells::text(rs->cell(3)) == "Y";
      s.pausado = rs->cell(4).kind != db::CellView::Kind::Null;
      lista.push_back(std::move(s));
    }
  }
  for (size_t i = 0; i < lista.size(); ++i) {
    SaudeRecurso& s = lista[i];
    if (comLog[i]) lerFiguras(c, s);
    classificar(s, agora);
  }
  return lista;
}

}  // namespace console
