#include "console/pausa/PausaRecurso.h"

#include "console/common/Cells.h"
#include "console/common/DateText.h"
#include "console/common/Recusa.h"
#include "console/historico/HistoricoRecurso.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "db/Transaction.h"

#include <algorithm>

namespace console {
namespace {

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

}  // namespace

// A database without the pause table (a host that never installed it) has no pause: its absence
// reads as an empty table; any other failure is thrown.
template <class Ler>
void semTabelaSemPausa(Ler ler) {
  try {
    ler();
  } catch (const db::Error& e) {
    if (e.category() != db::ErrorCategory::NotFound) throw;
  }
}

std::optional<Pausa> PausaRecurso::ler(db::Connection& c, int64_t recurso) {
  std::optional<Pausa> pausa;
  semTabelaSemPausa([&] {
    auto rs =
        c.query({"SELECT USUARIO, DATA_PAUSA, MOTIVO FROM KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA "
                 " WHERE ID_INTEGRACAO_RECURSO = :recurso",
                 {{"recurso", db::Variant(recurso)}}});
    if (rs->next())
      pausa = Pausa{recurso, cells::text(rs->cell(0)), cells::dateTime(rs->cell(1)),
                    cells::text(rs->cell(2))};
  });
  return pausa;
}

std::vector<int64_t> PausaRecurso::pausados(db::Connection& c) {
  std::vector<int64_t> lista;
  semTabelaSemPausa([&] {
    auto rs = c.query({"SELECT ID_INTEGRACAO_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA", {}});
    while (rs->next()) lista.push_back(cells::integer(rs->cell(0)).value_or(0));
  });
  std::sort(lista.begin(), lista.end());
  return lista;
}

std::string PausaRecurso::descricao(const Pausa& p) {
  return "Pausado por " + p.usuario + " em " + dateText(p.quando) + ": " + p.motivo;
}

void PausaRecurso::exigirAdministrador(db::Connection& c, int64_t recurso) {
  agendamento(c, recurso);
}

void PausaRecurso::pausar(db::Connection& c, int64_t recurso, const std::string& motivoDigitado) {
  const Agendamento a = agendamento(c, recurso);
  const std::string motivo(db::AsciiText::trim(motivoDigitado));
  if (motivo.empty()) throw Recusa("Informe o motivo da pausa.");
  if (!a.job || !a.naFila) throw Recusa("O recurso não tem job agendado para pausar.");
  if (ler(c, recurso)) throw Recusa("O recurso já está pausado.");
  db::Transaction transacao(c);
  c.execute({"BEGIN DBMS_JOB.BROKEN(" + std::to_string(*a.job) + ", TRUE); END;", {}});
  c.execute(
      {"INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA (ID_INTEGRACAO_RECURSO, USUARIO, DATA_PAUSA, MOTIVO) "
       "VALUES (:recurso, USER, SYSDATE, :motivo)",
       {{"recurso", db::Variant(recurso)}, {"motivo", db::Variant(motivo)}}});
  HistoricoRecurso::registrar(c, recurso, HistoricoRecurso::kPausar, motivo);
  transacao.commit();
}

void PausaRecurso::retomar(db::Connection& c, int64_t recurso) {
  const Agendamento a = agendamento(c, recurso);
  const std::optional<Pausa> pausa = ler(c, recurso);
  if (!pausa) throw Recusa("O recurso não está pausado.");
  db::Transaction transacao(c);
  // A job dropped while paused (the resource changed to "on demand") has nothing to resume.
  if (a.job && a.naFila) {
    db::DateTime agora(0.0);
    {
      auto rs = c.query({"SELECT SYSDATE FROM DUAL", {}});
      if (rs->next()) agora = cells::dateTime(rs->cell(0)).value_or(agora);
    }
    c.execute({"BEGIN DBMS_JOB.BROKEN(" + std::to_string(*a.job) + ", FALSE, :proxima); END;",
               {{"proxima", db::Variant(db::DateTime(agora.days() + a.frequencia / 1440.0))}}});
  }
  c.execute(
      {"DELETE FROM KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA WHERE ID_INTEGRACAO_RECURSO = :recurso",
       {{"recurso", db::Variant(recurso)}}});
  HistoricoRecurso::registrar(c, recurso, HistoricoRecurso::kRetomar, descricao(*pausa));
  transacao.commit();
}

}  // namespace console
