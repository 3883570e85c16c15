#include "console/alertas/RegraAlerta.h"

#include "console/common/Cells.h"
#include "console/common/Recusa.h"
#include "console/health/Idade.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "db/Transaction.h"

#include <array>
#include <map>
#include <utility>

namespace console {
namespace {

using Tipo = RegraAlerta::Tipo;

constexpr std::array<std::pair<Tipo, const char*>, 6> kTipos = {{
    {Tipo::FalhasSeguidas, "FALHAS_SEGUIDAS"},
    {Tipo::Pendencia, "PENDENCIA"},
    {Tipo::Atraso, "ATRASO"},
    {Tipo::Offline, "OFFLINE"},
    {Tipo::JobParado, "JOB_PARADO"},
    {Tipo::Pausa, "PAUSA"},
}};

db::Variant opcional(const std::optional<int64_t>& v) {
  return v ? db::Variant(*v) : db::Variant();
}

void exigirAdministradorDaApi(db::Connection& c, int64_t api) {
  auto rs =
      c.query({"SELECT ADMIN FROM KOVRA_MAT.INTEGRACAO_USUARIO "
               " WHERE ID_INTEGRACAO_API = :api AND USERNAME = USER",
               {{"api", db::Variant(api)}}});
  if (!rs->next() || cells::integer(rs->cell(0)).value_or(0) != 1)
    throw Recusa(kSomenteAdministradoresDaApi);
}

// Refused for a rule that is not there, or of an API the user does not administer.
void exigirAdministradorDaRegra(db::Connection& c, int64_t regra) {
  auto rs =
      c.query({"SELECT ID_INTEGRACAO_API FROM KOVRA_MAT.INTEGRACAO_ALERTA_REGRA "
               " WHERE ID_INTEGRACAO_ALERTA_REGRA = :id",
               {{"id", db::Variant(regra)}}});
  if (!rs->next()) throw Recusa("Regra de alerta " + std::to_string(regra) + " não encontrada.");
  exigirAdministradorDaApi(c, cells::integer(rs->cell(0)).value_or(0));
}

// A mail address has one @ with text on both sides and no spaces; a webhook is an http(s) URL.
void conferirDestino(const DestinoAlerta& d) {
  const std::string& e = d.endereco;
  if (e.find_first_of(" \t\r\n<>,;") != std::string::npos || e.empty())
    throw Recusa("Endereço de alerta inválido: \"" + e + "\".");
  if (d.canal == DestinoAlerta::Canal::Email) {
    const auto arroba = e.find('@');
    if (arroba == std::string::npos || arroba == 0 || arroba + 1 == e.size() ||
        e.find('@', arroba + 1) != std::string::npos)
      throw Recusa("Endereço de e-mail inválido: \"" + e + "\".");
  } else if (e.rfind("http://", 0) != 0 && e.rfind("https://", 0) != 0) {
    throw Recusa("O endereço do webhook deve começar com http:// ou https://: \"" + e + "\".");
  }
}

void conferir(db::Connection& c, const RegraAlerta& r) {
  exigirAdministradorDaApi(c, r.api);
  if (r.recurso) {
    auto rs =
        c.query({"SELECT ID_INTEGRACAO_API FROM KOVRA_MAT.INTEGRACAO_RECURSO "
                 " WHERE ID_INTEGRACAO_RECURSO = :recurso",
                 {{"recurso", db::Variant(*r.recurso)}}});
    if (!rs->next() || cells::integer(rs->cell(0)).value_or(0) != r.api)
      throw Recusa("O recurso " + std::to_string(*r.recurso) + " não é dessa API.");
  }
  auto exigir = [](const std::optional<int64_t>& v, const char* oque) {
    if (!v || *v < 1) throw Recusa(std::string("Informe ") + oque + " (1 ou mais).");
  };
  switch (r.tipo) {
    case Tipo::FalhasSeguidas: exigir(r.limite, "o número de falhas seguidas"); break;
    case Tipo::Pendencia: exigir(r.minutos, "os minutos de espera da falha pendente"); break;
    case Tipo::Atraso: exigir(r.limite, "quantos intervalos de atraso"); break;
    case Tipo::Offline:
      if (!r.limite && !r.minutos)
        throw Recusa("Informe a quantidade de registros Offline ou os minutos de espera.");
      if (r.limite) exigir(r.limite, "a quantidade de registros Offline");
      if (r.minutos) exigir(r.minutos, "os minutos de espera do registro Offline");
      break;
    case Tipo::JobParado:
    case Tipo::Pausa: break;
  }
  if (r.destinos.empty()) throw Recusa("Informe ao menos um destinatário do alerta.");
  for (const DestinoAlerta& d : r.destinos) conferirDestino(d);
}

std::string quantos(int64_t n, const char* um, const char* varios) {
  return std::to_string(n) + " " + (n == 1 ? um : varios);
}

}  // namespace

const char* RegrasAlerta::nomeTipo(Tipo tipo) {
  for (const auto& [t, nome] : kTipos)
    if (t == tipo) return nome;
  return "";
}

std::optional<Tipo> RegrasAlerta::tipoDe(const std::string& nome) {
  for (const auto& [t, n] : kTipos)
    if (nome == n) return t;
  return std::nullopt;
}

const char* RegrasAlerta::nomeCanal(DestinoAlerta::Canal canal) {
  return canal == DestinoAlerta::Canal::Email ? "EMAIL" : "WEBHOOK";
}

std::string RegrasAlerta::descricao(const RegraAlerta& r) {
  const int64_t limite = r.limite.value_or(0);
  const int64_t minutos = r.minutos.value_or(0);
  switch (r.tipo) {
    case Tipo::FalhasSeguidas: return std::to_string(limite) + " ou mais falhas seguidas";
    case Tipo::Pendencia: return "Falha pendente há " + std::to_string(minutos) + " min ou mais";
    case Tipo::Atraso:
      return "Job atrasado mais de " + quantos(limite, "intervalo", "intervalos") + " sem registro";
    case Tipo::Offline: {
      std::string t = "Offline: ";
      if (r.limite) t += std::to_string(limite) + " registros ou mais";
      if (r.limite && r.minutos) t += " ou ";
      if (r.minutos) t += "o mais antigo há " + std::to_string(minutos) + " min ou mais";
      return t;
    }
    case Tipo::JobParado: return "Job parado sem pausa";
    case Tipo::Pausa:
      return "Pausa que termina em " + std::to_string(kMinutosAntesDoFimDaPausa) + " min ou menos";
  }
  return "";
}

bool RegrasAlerta::disponivel(db::Connection& c) {
  try {
    c.query({"SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_ALERTA_REGRA WHERE 1 = 0", {}})->next();
    return true;
  } catch (const db::Error& e) {
    if (e.category() != db::ErrorCategory::NotFound) throw;
    return false;
  }
}

std::vector<RegraAlerta> RegrasAlerta::ler(db::Connection& c) {
  std::vector<RegraAlerta> regras;
  std::map<int64_t, size_t> posicao;
  {
    auto rs = c.query(
        {"SELECT ID_INTEGRACAO_ALERTA_REGRA, ID_INTEGRACAO_API, ID_INTEGRACAO_RECURSO, TIPO, LIMITE, MINUTOS "
         "  FROM KOVRA_MAT.INTEGRACAO_ALERTA_REGRA ORDER BY ID_INTEGRACAO_ALERTA_REGRA",
         {}});
    while (rs->next()) {
      const auto tipo = tipoDe(cells::text(rs->cell(3)));
      if (!tipo) continue;  // a kind a newer console wrote
      RegraAlerta r;
      r.id = cells::integer(rs->cell(0)).value_or(0);
      r.api = cells::integer(rs->cell(1)).value_or(0);
      r.recurso = cells::integer(rs->cell(2));
      r.tipo = *tipo;
      r.limite = cells::integer(rs->cell(4));
      r.minutos = cells::integer(rs->cell(5));
      posicao[r.id] = regras.size();
      regras.push_back(std::move(r));
    }
  }
  auto rs =
      c.query({"SELECT ID_INTEGRACAO_ALERTA_REGRA, CANAL, ENDERECO "
               "  FROM KOVRA_MAT.INTEGRACAO_ALERTA_DESTINO ORDER BY ID_INTEGRACAO_ALERTA_DESTINO",
               {}});
  while (rs->next()) {
    const auto p = posicao.find(cells::integer(rs->cell(0)).value_or(0));
    if (p == posicao.end()) continue;
    regras[p->second].destinos.push_back({cells::text(rs->cell(1)) == "WEBHOOK"
                                              ? DestinoAlerta::Canal::Webhook
                                              : DestinoAlerta::Canal::Email,
                                          cells::text(rs->cell(2))});
  }
  return regras;
}

int64_t RegrasAlerta::salvar(db::Connection& c, const RegraAlerta& r) {
  RegraAlerta regra = r;
  for (DestinoAlerta& d : regra.destinos) d.endereco = std::string(db::AsciiText::trim(d.endereco));
  conferir(c, regra);
  db::Transaction transacao(c);
  int64_t id = regra.id;
  if (id == 0) {
    auto rs = c.query(
        {"SELECT COALESCE(MAX(ID_INTEGRACAO_ALERTA_REGRA), 0) + 1 FROM KOVRA_MAT.INTEGRACAO_ALERTA_REGRA",
         {}});
    id = rs->next() ? cells::integer(rs->cell(0)).value_or(1) : 1;
  } else {
    // The administrator of the API the rule belongs to now, as well as of the one it moves to.
    exigirAdministradorDaRegra(c, id);
    c.execute(
        {"DELETE FROM KOVRA_MAT.INTEGRACAO_ALERTA_DESTINO WHERE ID_INTEGRACAO_ALERTA_REGRA = :id",
         {{"id", db::Variant(id)}}});
  }
  c.execute(
      {regra.id == 0
           ? "INSERT INTO KOVRA_MAT.INTEGRACAO_ALERTA_REGRA (ID_INTEGRACAO_ALERTA_REGRA, "
             "ID_INTEGRACAO_API, ID_INTEGRACAO_RECURSO, TIPO, LIMITE, MINUTOS, USUARIO, "
             "DATA_ALTERACAO) VALUES (:id, :api, :recurso, :tipo, :limite, :minutos, USER, SYSDATE)"
           : "UPDATE KOVRA_MAT.INTEGRACAO_ALERTA_REGRA SET ID_INTEGRACAO_API = :api, "
             "ID_INTEGRACAO_RECURSO = :recurso, TIPO = :tipo, LIMITE = :limite, "
             "MINUTOS = :minutos, USUARIO = USER, DATA_ALTERACAO = SYSDATE "
             "WHERE ID_INTEGRACAO_ALERTA_REGRA = :id",
       {{"id", db::Variant(id)},
        {"api", db::Variant(regra.api)},
        {"recurso", opcional(regra.recurso)},
        {"tipo", db::Variant(std::string(nomeTipo(regra.tipo)))},
        {"limite", opcional(regra.limite)},
        {"minutos", opcional(regra.minutos)}}});
  for (const DestinoAlerta& d : regra.destinos)
    c.execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_ALERTA_DESTINO (ID_INTEGRACAO_ALERTA_REGRA, CANAL, ENDERECO) "
         "VALUES (:id, :canal, :endereco)",
         {{"id", db::Variant(id)},
          {"canal", db::Variant(std::string(nomeCanal(d.canal)))},
          {"endereco", db::Variant(d.endereco)}}});
  transacao.commit();
  return id;
}

void RegrasAlerta::excluir(db::Connection& c, int64_t regra) {
  exigirAdministradorDaRegra(c, regra);
  db::Transaction transacao(c);
  const db::ParamList p = {{"id", db::Variant(regra)}};
  c.execute(
      {"DELETE FROM KOVRA_MAT.INTEGRACAO_ALERTA_DESTINO WHERE ID_INTEGRACAO_ALERTA_REGRA = :id",
       p});
  c.execute(
      {"DELETE FROM KOVRA_MAT.INTEGRACAO_ALERTA_REGRA WHERE ID_INTEGRACAO_ALERTA_REGRA = :id", p});
  transacao.commit();
}

std::optional<std::string> RegrasAlerta::motivo(const RegraAlerta& r, const SaudeRecurso& s,
                                                const std::optional<Pausa>& pausa,
                                                db::DateTime agora) {
  auto idade = [&](int quantos, const std::optional<db::DateTime>& desde) -> std::optional<Idade> {
    if (quantos <= 0 || !desde) return std::nullopt;
    return Idade::entre(*desde, agora);
  };
  switch (r.tipo) {
    case Tipo::FalhasSeguidas:
      if (s.falhasSeguidas < r.limite.value_or(1)) return std::nullopt;
      return quantos(s.falhasSeguidas, "falha seguida", "falhas seguidas");
    case Tipo::Pendencia: {
      const auto i = idade(s.pendentes, s.pendenteMaisAntiga);
      if (!i || i->minutos() < r.minutos.value_or(0)) return std::nullopt;
      return "Falha pendente há " + i->texto();
    }
    case Tipo::Atraso: {
      const auto atraso = SaudeRecursos::atrasoDoJob(s, agora, int(r.limite.value_or(1)));
      if (!atraso) return std::nullopt;
      return "Job atrasado há " + atraso->texto() + ", sem registro desde então";
    }
    case Tipo::Offline: {
      const auto i = idade(s.offline, s.offlineMaisAntigo);
      if (!i) return std::nullopt;
      const bool muitos = r.limite && s.offline >= *r.limite;
      const bool antigo = r.minutos && i->minutos() >= *r.minutos;
      if (!muitos && !antigo) return std::nullopt;
      return quantos(s.offline, "registro Offline", "registros Offline") + ", o mais antigo há " +
             i->texto();
    }
    case Tipo::JobParado:
      if (!s.jobParado || s.pausado) return std::nullopt;
      return std::string("Job parado sem pausa");
    case Tipo::Pausa: {
      if (!pausa || !pausa->fim) return std::nullopt;
      const double faltam = (pausa->fim->days() - agora.days()) * 24 * 60;
      if (faltam > kMinutosAntesDoFimDaPausa) return std::nullopt;
      const std::string fim = pausa->fim->format("dd/mm/yyyy hh:nn");
      return faltam <= 0 ? "A pausa terminou em " + fim + " (" + pausa->motivo + ")"
                         : "A pausa termina em " + fim + " (" + pausa->motivo + ")";
    }
  }
  return std::nullopt;
}

}  // namespace console
