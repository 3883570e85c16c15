#include "console/health/SaudeRecurso.h"

#include "console/common/Cells.h"
#include "console/common/LogRules.h"
#include "console/health/Idade.h"

#include <algorithm>

namespace console {
namespace {

// Gives 0 when the statement returns no row or its first cell does not read as a number.
int64_t contagem(db::Connection& c, const std::string& sql, const db::ParamList& params) {
  auto rs = c.query({sql, params});
  return rs->next() ? cells::integer(rs->cell(0)).value_or(0) : 0;
}

// FREQUENCIA: whole or fractional minutes (7.5), as the backend types the number.
double minutos(const db::CellView& f) {
  return f.kind == db::CellView::Kind::Float ? f.real : double(cells::integer(f).value_or(0));
}

// The later of two times, where a missing one loses to a present one; nullopt only when both are
// missing.
std::optional<db::DateTime> maior(std::optional<db::DateTime> a, std::optional<db::DateTime> b) {
  if (!a) return b;
  if (!b) return a;
  return *a > *b ? a : b;
}

// Each figure is a subquery that an index of the log answers (the newest or oldest entry of a
// resource in a situation), so a log of millions of entries costs no more than a small one; the
// figures of a resource come in one statement, read only for a resource that has entries.
std::string situacao(const char* texto) { return std::string("SITUACAO = '") + texto + "'"; }
std::string naoEnviado() { return logRules::unsentSql(""); }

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
    ") PENDENTE_MAIS_ANTIGA, "
    "       (SELECT MAX(DATA_CRIACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
    "         WHERE ID_INTEGRACAO_RECURSO = :recurso) ULTIMO_REGISTRO, "
    "       (SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG "
    "         WHERE ID_INTEGRACAO_RECURSO = :recurso AND " +
    naoEnviado() +
    ") OFFLINE, "
    "       (SELECT MIN(DATA_CRIACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
    "         WHERE ID_INTEGRACAO_RECURSO = :recurso AND " +
    naoEnviado() +
    ") OFFLINE_MAIS_ANTIGO "
    "  FROM DUAL";
// Items have no date of their own: an item waits since its entry was logged. Read only for a
// resource that writes items (as the log viewer shows them only there): no index of the items
// holds their mark, so this walks the resource's entries.
const std::string kItensComErro =
    "SELECT COUNT(*), MIN(l.DATA_CRIACAO_LOG) "
    "  FROM KOVRA_MAT.INTEGRACAO_LOG l "
    "  JOIN KOVRA_MAT.INTEGRACAO_LOG_ITEM i ON i.ID_INTEGRACAO_LOG = l.ID_INTEGRACAO_LOG "
    " WHERE l.ID_INTEGRACAO_RECURSO = :recurso AND " +
    logRules::itemInErrorSql("i");
const std::string kFalha = logRules::failureSql("");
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

// "N itens com erro, o mais antigo há 3 dias"; one of them: "1 item com erro há 3 dias".
std::string quantosHa(int n, const char* um, const char* varios, const Idade& idade) {
  if (n == 1) return std::string("1 ") + um + " há " + idade.texto();
  return std::to_string(n) + " " + varios + ", o mais antigo há " + idade.texto();
}

std::optional<Idade> idadeDe(int quantos, const std::optional<db::DateTime>& desde,
                             db::DateTime agora) {
  if (quantos <= 0 || !desde) return std::nullopt;
  return Idade::entre(*desde, agora);
}

}  // namespace

const char* SaudeRecursos::nomeMarca(SaudeRecurso::Marca marca) {
  switch (marca) {
    case SaudeRecurso::Marca::Verde: return "verde";
    case SaudeRecurso::Marca::Amarela: return "amarela";
    case SaudeRecurso::Marca::Vermelha: return "vermelha";
  }
  return "";
}

// How late the job is, when it counts as late: its next run passed longer ago than `vezes` of its
// intervals (and a quarter of an hour at least), it is not broken, and nothing was logged since.
std::optional<Idade> SaudeRecursos::atrasoDoJob(const SaudeRecurso& s, db::DateTime agora,
                                                int vezes) {
  if (!s.proximaExecucao || s.jobParado) return std::nullopt;
  if (s.ultimoRegistro && *s.ultimoRegistro >= *s.proximaExecucao) return std::nullopt;
  const Idade atraso = Idade::entre(*s.proximaExecucao, agora);
  const double limite = std::max(vezes * s.frequencia, double(kAtrasoMinimoMinutos));
  if (double(atraso.minutos()) <= limite) return std::nullopt;
  return atraso;
}

void SaudeRecursos::classificar(SaudeRecurso& s, db::DateTime agora) {
  const std::optional<Idade> pendencia = idadeDe(s.pendentes, s.pendenteMaisAntiga, agora);
  const std::optional<Idade> item = idadeDe(s.itensComErro, s.itemComErroMaisAntigo, agora);
  const std::optional<Idade> offline = idadeDe(s.offline, s.offlineMaisAntigo, agora);
  const std::optional<Idade> atraso = atrasoDoJob(s, agora);
  s.idadePendencia = pendencia ? pendencia->texto() : std::string();
  auto antiga = [](const std::optional<Idade>& idade) {
    return idade && idade->horas() >= kHorasVermelho;
  };
  auto falhaPendente = [&] { return "Falha pendente há " + pendencia->texto(); };
  auto itens = [&] { return quantosHa(s.itensComErro, "item com erro", "itens com erro", *item); };
  auto naoEnviados = [&] {
    return quantosHa(s.offline, "registro Offline", "registros Offline", *offline);
  };
  using M = SaudeRecurso::Marca;
  auto marcar = [&s](M marca, std::string motivo) {
    s.marca = marca;
    s.motivo = std::move(motivo);
  };
  if (antiga(pendencia)) marcar(M::Vermelha, falhaPendente());
  else if (antiga(item)) marcar(M::Vermelha, itens());
  else if (antiga(offline)) marcar(M::Vermelha, naoEnviados());
  else if (s.falhasSeguidas >= kFalhasVermelho)
    marcar(M::Vermelha, std::to_string(s.falhasSeguidas) + " falhas seguidas");
  else if (s.jobParado && !s.pausado) marcar(M::Vermelha, "Job parado sem pausa");
  else if (atraso) marcar(M::Vermelha, "Job atrasado há " + atraso->texto());
  else if (pendencia) marcar(M::Amarela, falhaPendente());
  else if (item) marcar(M::Amarela, itens());
  else if (offline) marcar(M::Amarela, naoEnviados());
  else if (s.falhasSeguidas > 0)
    marcar(M::Amarela, s.falhasSeguidas == 1
                           ? "1 falha desde o último sucesso"
                           : std::to_string(s.falhasSeguidas) + " falhas desde o último sucesso");
  else if (s.pausado) marcar(M::Amarela, "Pausado");
  else marcar(M::Verde, "Sem falhas pendentes");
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
    s.ultimoRegistro = cells::dateTime(rs->cell(6));
    s.offline = int(cells::integer(rs->cell(7)).value_or(0));
    s.offlineMaisAntigo = cells::dateTime(rs->cell(8));
  }
  if (s.gravaItens) {
    auto rs = c.query({kItensComErro, {{"recurso", id}}});
    if (rs->next()) {
      s.itensComErro = int(cells::integer(rs->cell(0)).value_or(0));
      s.itemComErroMaisAntigo = cells::dateTime(rs->cell(1));
    }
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
  // The fallback is day 0, so pending entries dated later get a negative age, which horasPendente
  // turns into 0 hours.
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
        "            THEN 1 ELSE 0 END COM_LOG, "
        "       j.NEXT_DATE, r.FREQUENCIA, r.GRAVAR_LOG_SUBITEM "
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
      s.proximaExecucao = cells::dateTime(rs->cell(6));
      s.frequencia = minutos(rs->cell(7));
      s.gravaItens = cells::integer(rs->cell(8)).value_or(0) == 1;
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
