#pragma once
// The host ERP's own database objects that the library calls, as the stand-in provides them:
//
//   KOVRA.SET_NLS_PARAMETERS                       session language settings
//   KOVRA.SESSAO_ATUAL                             the session's id, whose rows KOVRA_SESSION
//                                                  holds (see SessionTable)
//   KOVRA.PKG_KOVRA.SET_EMPRESA / GET_EMPRESA      the session's current company (default 1)
//   KOVRA.PKG_KOVRA.get_NO_INSERT / _UPDATE / _DELETE
//                                                  permission flags of the session: 1 forbids,
//                                                  Null (the default) permits; the stand-in adds
//                                                  SET_NO_INSERT / _UPDATE / _DELETE so tests and
//                                                  the demo host can forbid an operation
//   KOVRA.SO_NUMERO(text)                          the digits of a text
//   KOVRA.PKG_ERRO.MENSAGEM_ERRO(text)             user text for a technical error message
//                                                  (see HostErrorMessages)
//   KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL          the accounting run's inconsistencies:
//       registra_inconsistencia(...)               noted in the session while the run goes on
//       grava_inconsistencia                       written to INCONSISTENCIA_CONTABILIZACAO
//       zera_inconsistencia                        the session's list cleared
//   KOVRA_FIS.CTB_ONLINE                           a demo accounting run that notes two
//                                                  inconsistencies and fails
//
// The role KOVRA_USER is checked by the stand-in's SET ROLE (HostDatabase::setRolePassword).

#include "db/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hostdb {

class HostSession;
class ProcedureRegistry;

class HostObjects {
public:
  static constexpr int64_t kDefaultCompany = 1;

  enum class Permission { NoInsert, NoUpdate, NoDelete };

  // Registers every routine above (replacing earlier registrations of the same names).
  static void registerAll(ProcedureRegistry& registry);

  // The session's current company: the last SET_EMPRESA, or 1.
  static int64_t currentCompany(const HostSession& session);
  static void setCurrentCompany(HostSession& session, int64_t company);

  // The value get_NO_INSERT / get_NO_UPDATE / get_NO_DELETE return in this session; Null permits.
  static db::Variant permission(const HostSession& session, Permission which);
  static void setPermission(HostSession& session, Permission which, db::Variant value);

  // KOVRA.SO_NUMERO: the text's digits in order; Null when there are none (Oracle's empty text).
  static db::Variant soNumero(const db::Variant& text);

  // One inconsistency of an accounting run, noted in the session by registra_inconsistencia.
  struct Inconsistency {
    db::Variant data;       // date of the accounting entry
    db::Variant chave;      // number of the document's record
    std::string especie;    // kind of document
    std::string documento;  // document number as printed
    std::string descricao;  // what is wrong
  };
  static void noteInconsistency(HostSession& session, const Inconsistency& item);
  static int pendingInconsistencies(const HostSession& session);
};

}  // namespace hostdb
