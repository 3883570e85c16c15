#include "console/pausa/PausaRecurso.h"

#include "console/common/Cells.h"
#include "console/common/DateText.h"
#include "console/common/Recusa.h"
#include "console/historico/HistoricoRecurso.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "db/Transaction.h"

#include <regex>

namespace console {
namespace {

// The job number noted on the resource and whether the queue really has that job are kept apart:
// job can hold a number while naFila is false, when the job has been removed from the queue. Code
// that calls DBMS_JOB needs both.
struct Agendamento {
  std::optional<int64_t> job;
  bool naFila = false;
  double frequencia = 0;
};

// The resource as the user sees it in the console (only APIs he belongs to), with its job; only
// an administrator of its API may pause or resume it.
Agendamento agendamento(db::Connection& c, int64_t recurso) {
  auto rs =
      c.query({"SELECT r.ID_JOB, j.JOB, r.FREQUENCIA, u.ADMIN FROM KOVRA_MAT.INTEGRACAO_RECURSO r "
               "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO u ON u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API "
               "   AND u.USERNAME = USER "
               "  LEFT JOIN DBA_JOBS j ON j.JOB = r.ID_JOB "
               " WHERE r.ID_INTEGRACAO_RECURSO = :recurso",
               {{"recurso", db::Variant(recurso)}}});
  if (!rs->next()) throw Recusa("Recurso " + std::to_string(recurso) + " não encontrado.");
  Agendamento a;
  a.job = cells::integer(rs->cell(0));
  a.naFila = rs->cell(1).kind != db::CellView::Kind::Null;
  const db::CellView f = rs->cell(2);
  a.frequencia =
      f.kind == db::CellView::Kind::Float ? f.real : double(cells::integer(f).value_or(0));
  if (cells::integer(rs->cell(3)).value_or(0) != 1) throw Recusa(kSomenteAdministradoresDaApi);
  return a;
}

// The server's clock, as SYSDATE gives it.
db::DateTime agora(db::Connection& c) {
  auto rs = c.query({"SELECT SYSDATE FROM DUAL", {}});
  return rs->next() ? cells::dateTime(rs->cell(0)).value_or(db::DateTime(0.0)) : db::DateTime(0.0);
}

// A column or a table the database does not have (one made before it existed).
bool faltaNoBanco(const db::Error& e) { return e.category() == db::ErrorCategory::NotFound; }

// The pauses `onde` chooses. A database without the pause table has none; one without the end
// column has pauses without an end; any other failure is thrown.
std::vector<Pausa> lerPausas(db::Connection& c, const std::string& onde,
                             const db::ParamList& params) {
  std::vector<Pausa> lista;
  for (const bool comFim : {true, false}) {
    try {
      auto rs = c.query({std::string("SELECT ID_INTEGRACAO_RECURSO, USUARIO, DATA_PAUSA, MOTIVO") +
                             (comFim ? ", DATA_FIM_PAUSA" : "") +
                             " FROM KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA" + onde +
                             " ORDER BY ID_INTEGRACAO_RECURSO",
                         params});
      while (rs->next())
        lista.push_back({cells::integer(rs->cell(0)).value_or(0), cells::text(rs->cell(1)),
                         cells::dateTime(rs->cell(2)), cells::text(rs->cell(3)),
                         comFim ? cells::dateTime(rs->cell(4)) : std::nullopt});
      return lista;
    } catch (const db::Error& e) {
      if (!faltaNoBanco(e)) throw;
      lista.clear();
    }
  }
  return lista;
}

// The queue's job that lifts the pauses whose end has passed, submitted once: every minute, the
// runners' own pace (the server's pg_cron ticks each minute).
void agendarRetomada(db::Connection& c) {
  {
    auto rs = c.query({"SELECT JOB FROM DBA_JOBS WHERE WHAT = :what",
                       {{"what", db::Variant(PausaRecurso::kBlocoRetomada)}}});
    if (rs->next()) return;
  }
  int64_t job = 1;
  {
    auto rs = c.query({"SELECT MAX(JOB) FROM DBA_JOBS", {}});
    if (rs->next()) job = cells::integer(rs->cell(0)).value_or(0) + 1;
  }
  c.execute({"BEGIN DBMS_JOB.ISUBMIT(:job, :what, SYSDATE + 1/1440, 'SYSDATE + 1/1440'); END;",
             {{"job", db::Variant(job)}, {"what", db::Variant(PausaRecurso::kBlocoRetomada)}}});
}

std::string fimTexto(const Pausa& p) {
  return p.fim ? " até " + p.fim->format("dd/mm/yyyy hh:nn") : "";
}

}  // namespace

std::optional<Pausa> PausaRecurso::ler(db::Connection& c, int64_t recurso) {
  std::vector<Pausa> lista =
      lerPausas(c, " WHERE ID_INTEGRACAO_RECURSO = :recurso", {{"recurso", db::Variant(recurso)}});
  if (lista.empty()) return std::nullopt;
  return lista.front();
}

std::vector<Pausa> PausaRecurso::todas(db::Connection& c) { return lerPausas(c, "", {}); }

std::vector<int64_t> PausaRecurso::pausados(db::Connection& c) {
  std::vector<int64_t> lista;
  for (const Pausa& p : todas(c)) lista.push_back(p.recurso);
  return lista;
}

std::optional<db::DateTime> PausaRecurso::fimDigitado(const std::string& digitado) {
  const std::string texto(db::AsciiText::trim(digitado));
  if (texto.empty()) return std::nullopt;
  // Exactly "dd/mm/aaaa hh:mm", whatever the session's date format: a date alone would be read
  // as its midnight, which nobody means.
  static const std::regex forma(R"((\d{2})/(\d{2})/(\d{4}) (\d{2}):(\d{2}))");
  std::smatch partes;
  if (std::regex_match(texto, partes, forma)) {
    auto n = [&](int i) { return std::stoi(partes[i].str()); };
    const int mes = n(2);
    if (mes >= 1 && mes <= 12) {
      const db::DateTime fim = db::DateTime::fromCivil({n(3), mes, n(1), n(4), n(5), 0, 0});
      // A day or a time out of range comes back as another one.
      if (fim.format("dd/mm/yyyy hh:nn") == texto) return fim;
    }
  }
  throw Recusa("Informe o fim da pausa como dd/mm/aaaa hh:mm (por exemplo 20/05/2024 08:00).");
}

std::string PausaRecurso::descricao(const Pausa& p) {
  return "Pausado por " + p.usuario + " em " + dateText(p.quando) + fimTexto(p) + ": " + p.motivo;
}

std::string PausaRecurso::resumo(const Pausa& p) {
  return "Pausado" + fimTexto(p) + ": " + p.motivo;
}

void PausaRecurso::exigirAdministrador(db::Connection& c, int64_t recurso) {
  agendamento(c, recurso);
}

void PausaRecurso::pausar(db::Connection& c, int64_t recurso, const std::string& motivoDigitado,
                          std::optional<db::DateTime> fim) {
  const Agendamento a = agendamento(c, recurso);
  const std::string motivo(db::AsciiText::trim(motivoDigitado));
  if (motivo.empty()) throw Recusa("Informe o motivo da pausa.");
  if (fim) {
    const db::DateTime servidor = agora(c);
    if (fim->days() <= servidor.days())
      throw Recusa("O fim da pausa deve ser posterior a agora (" +
                   servidor.format("dd/mm/yyyy hh:nn") + ").");
  }
  if (!a.job || !a.naFila) throw Recusa("O recurso não tem job agendado para pausar.");
  if (ler(c, recurso)) throw Recusa("O recurso já está pausado.");
  db::Transaction transacao(c);
  c.execute({"BEGIN DBMS_JOB.BROKEN(" + std::to_string(*a.job) + ", TRUE); END;", {}});
  db::ParamList valores = {{"recurso", db::Variant(recurso)}, {"motivo", db::Variant(motivo)}};
  if (!fim) {
    c.execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA (ID_INTEGRACAO_RECURSO, USUARIO, DATA_PAUSA, MOTIVO) "
         "VALUES (:recurso, USER, SYSDATE, :motivo)",
         valores});
  } else {
    // A database made before the end column existed cannot keep the end.
    try {
      c.query({"SELECT DATA_FIM_PAUSA FROM KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA WHERE 1 = 0", {}})
          ->next();
    } catch (const db::Error& e) {
      if (!faltaNoBanco(e)) throw;
      throw Recusa(
          "Este banco de dados não guarda o fim de uma pausa: pause sem data de fim e retome "
          "o recurso quando for a hora.");
    }
    valores.push_back({"fim", db::Variant(*fim)});
    c.execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA (ID_INTEGRACAO_RECURSO, USUARIO, DATA_PAUSA, MOTIVO, DATA_FIM_PAUSA) "
         "VALUES (:recurso, USER, SYSDATE, :motivo, :fim)",
         valores});
    agendarRetomada(c);
  }
  HistoricoRecurso::registrar(c, recurso, HistoricoRecurso::kPausar,
                              motivo + fimTexto(Pausa{.motivo = motivo, .fim = fim}));
  transacao.commit();
}

void PausaRecurso::retomar(db::Connection& c, int64_t recurso) {
  const Agendamento a = agendamento(c, recurso);
  const std::optional<Pausa> pausa = ler(c, recurso);
  if (!pausa) throw Recusa("O recurso não está pausado.");
  db::Transaction transacao(c);
  // A job dropped while paused (the resource changed to "on demand") has nothing to resume.
  if (a.job && a.naFila)
    c.execute({"BEGIN DBMS_JOB.BROKEN(" + std::to_string(*a.job) + ", FALSE, :proxima); END;",
               {{"proxima", db::Variant(db::DateTime(agora(c).days() + a.frequencia / 1440.0))}}});
  c.execute(
      {"DELETE FROM KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA WHERE ID_INTEGRACAO_RECURSO = :recurso",
       {{"recurso", db::Variant(recurso)}}});
  HistoricoRecurso::registrar(c, recurso, HistoricoRecurso::kRetomar, descricao(*pausa));
  transacao.commit();
}

bool PausaRecurso::manterPausado(db::Connection& c, int64_t recurso, int64_t job) {
  if (!ler(c, recurso)) return false;
  c.execute({"BEGIN DBMS_JOB.BROKEN(" + std::to_string(job) + ", TRUE); END;", {}});
  HistoricoRecurso::registrar(c, recurso, HistoricoRecurso::kSalvar,
                              "job " + std::to_string(job) + " recriado e mantido pausado");
  return true;
}

}  // namespace console
