#pragma once
// Who did what to a resource (KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO): each action taken from the
// console or from `ic-host` is written with the database user (USER) and the server's time
// (SYSDATE) in the caller's transaction, so an action that is rolled back leaves no line.

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

struct AcaoRecurso {
  int64_t recurso = 0;
  std::optional<db::DateTime> quando;
  std::string usuario;
  std::string acao;
  std::string detalhe;
};

class HistoricoRecurso {
public:
  // The actions, as ACAO holds them.
  static constexpr const char* kSalvar = "SALVAR";
  static constexpr const char* kIncluir = "INCLUIR";
  static constexpr const char* kExcluir = "EXCLUIR";
  static constexpr const char* kExecutar = "EXECUTAR";
  static constexpr const char* kIniciarJob = "INICIAR_JOB";
  static constexpr const char* kCargaInicial = "CARGA_INICIAL";
  static constexpr const char* kPausar = "PAUSAR";
  static constexpr const char* kRetomar = "RETOMAR";
  static constexpr const char* kReexecutar = "REEXECUTAR";

  // Writes one line; a detail longer than the column keeps its first 4000 bytes (whole characters).
  static void registrar(db::Connection& connection, int64_t recurso, const std::string& acao,
                        const std::string& detalhe = {});
  // Refused (console::Recusa "Recurso N não encontrado.") for a resource of an API the user does
  // not belong to, and, for a resource since deleted, for a user of no API.
  static void exigirAcesso(db::Connection& connection, int64_t recurso);
  // The resource's lines, newest first; refused as exigirAcesso.
  static std::vector<AcaoRecurso> ler(db::Connection& connection, int64_t recurso);
  // "Pausado" for PAUSAR and so on: the action as the windows name it.
  static std::string descricao(const std::string& acao);
};

}  // namespace console
