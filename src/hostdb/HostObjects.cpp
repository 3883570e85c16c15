#include "hostdb/HostObjects.h"

#include "db/Error.h"
#include "hostdb/HostErrorMessages.h"
#include "hostdb/HostSession.h"
#include "hostdb/ProcedureRegistry.h"
#include "hostdb/SessionTable.h"

#include <cctype>

namespace hostdb {
namespace {

// HostSession upper-cases a key when it stores and when it reads, so these keys are found whatever
// the case of the caller's spelling.
constexpr std::string_view kCompanyKey = "KOVRA.PKG_KOVRA.EMPRESA";
constexpr std::string_view kNlsKey = "KOVRA.NLS_PARAMETERS";
// The dot at the end belongs to the prefix: the key builders below append the index or COUNT
// straight after it.
constexpr std::string_view kInconsistencyPrefix = "KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.";

std::string_view permissionKey(HostObjects::Permission which) {
  // Without a default branch, a compiler that warns about unhandled enumerators points here when a
  // permission is added. The return below serves a value outside the enum.
  switch (which) {
    case HostObjects::Permission::NoInsert: return "KOVRA.PKG_KOVRA.NO_INSERT";
    case HostObjects::Permission::NoUpdate: return "KOVRA.PKG_KOVRA.NO_UPDATE";
    case HostObjects::Permission::NoDelete: return "KOVRA.PKG_KOVRA.NO_DELETE";
  }
  return {};
}

// Keys of the session's noted inconsistencies: "<prefix>COUNT" and "<prefix><n>.<FIELD>".
std::string inconsistencyKey(int index, std::string_view field) {
  // Indexes start at 0, so the first entry's CHAVE is kept under
  // "KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.0.CHAVE".
  return std::string(kInconsistencyPrefix) + std::to_string(index) + "." + std::string(field);
}
std::string inconsistencyCountKey() { return std::string(kInconsistencyPrefix) + "COUNT"; }

// Oracle knows no empty text, so an empty string becomes Null before it reaches SQL or the
// session.
db::Variant textOrNull(const std::string& s) { return s.empty() ? db::Variant() : db::Variant(s); }

void setNlsParameters(HostSession& session, const CallArguments&) {
  // The host's Brazilian settings; the stand-in's own formats do not depend on them, but the
  // session remembers that the host prepared it.
  session.setPackageValue(kNlsKey,
                          "NLS_LANGUAGE=BRAZILIAN PORTUGUESE;NLS_TERRITORY=BRAZIL;"
                          "NLS_DATE_FORMAT=DD/MM/YYYY;NLS_NUMERIC_CHARACTERS=,.");
}

// Inserts one row for each noted entry, in the order of noting. The SQL text is the same in each
// round, so the session translates it once and then finds it in its cache. The list stays as it
// is, and a second call would try to insert the same rows again.
void gravaInconsistencia(HostSession& session, const CallArguments&) {
  int count = static_cast<int>(session.packageValue(inconsistencyCountKey()).toInt());
  for (int i = 0; i < count; ++i) {
    session.execute(
        {"INSERT INTO KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO "
         "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
         "VALUES (:empresa, :data, :chave, :especie, :documento, :descricao)",
         {{"empresa", session.packageValue(inconsistencyKey(i, "EMPRESA"))},
          {"data", session.packageValue(inconsistencyKey(i, "DATA"))},
          {"chave", session.packageValue(inconsistencyKey(i, "CHAVE"))},
          {"especie", session.packageValue(inconsistencyKey(i, "ESPECIE"))},
          {"documento", session.packageValue(inconsistencyKey(i, "DOCUMENTO"))},
          {"descricao", session.packageValue(inconsistencyKey(i, "DESCRICAO"))}}});
  }
}

// Overwrites the entries with Null instead of removing the keys; packageValue() gives Null for a
// missing key too, so both read alike. The field names must match those noteInconsistency()
// writes, or an old value would stay behind under its index.
void zeraInconsistencia(HostSession& session, const CallArguments&) {
  int count = static_cast<int>(session.packageValue(inconsistencyCountKey()).toInt());
  for (int i = 0; i < count; ++i)
    for (std::string_view field : {"EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO"})
      session.setPackageValue(inconsistencyKey(i, field), db::Variant());
  session.setPackageValue(inconsistencyCountKey(), db::Variant());
}

// The arguments come in the order of the parameter names given in registerAll(). The company is
// not among them: noteInconsistency() takes it from the session.
void registraInconsistencia(HostSession& session, const CallArguments& args) {
  HostObjects::noteInconsistency(
      session, {args[0], args[1], args[2].toString(), args[3].toString(), args[4].toString()});
}

// A stand-in of the host's online accounting run for the demo: it finds two documents it cannot
// post and fails the way the host's run does, naming CTB_ONLINE in its message.
void ctbOnline(HostSession& session, const CallArguments&) {
  db::DateTime today = session.sysdate().date();
  // Both entries are noted before the error is thrown. They live in the session's package values,
  // which a rollback does not touch, so the caller can still write them to the table after the
  // failure.
  HostObjects::noteInconsistency(session,
                                 {today, int64_t(104233), "NOTA FISCAL ENTRADA", "000.458.221",
                                  "Conta contábil do fornecedor não informada."});
  HostObjects::noteInconsistency(session, {today, int64_t(104240), "DUPLICATA A PAGAR", "7781/1",
                                           "Centro de custo inativo para o período contábil."});
  // HostErrorMessages::translate() takes this as an application error: it drops "ORA-20500:" and
  // stops at "ORA-06512", which leaves the sentence that begins with "CTB_ONLINE:".
  throw db::Error(
      "ORA-20500: CTB_ONLINE: a contabilização on-line encontrou inconsistências.\n"
      "ORA-06512: at \"KOVRA_FIS.CTB_ONLINE\", line 212");
}

}  // namespace

int64_t HostObjects::currentCompany(const HostSession& session) {
  db::Variant company = session.packageValue(kCompanyKey);
  // Only Null stands for the default; a company set to 0 is returned as 0.
  return company.isNull() ? kDefaultCompany : company.toInt();
}

void HostObjects::setCurrentCompany(HostSession& session, int64_t company) {
  session.setPackageValue(kCompanyKey, company);
}

db::Variant HostObjects::permission(const HostSession& session, Permission which) {
  return session.packageValue(permissionKey(which));
}

void HostObjects::setPermission(HostSession& session, Permission which, db::Variant value) {
  session.setPackageValue(permissionKey(which), std::move(value));
}

// "000.458.221" gives "000458221": the result is a text, so leading zeros stay. A text without
// digits, such as "abc", gives Null just as a Null argument does.
db::Variant HostObjects::soNumero(const db::Variant& text) {
  if (text.isNull()) return {};
  std::string digits;
  for (char c : text.toString())
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return textOrNull(digits);
}

// Appends at the index equal to the present count: with two entries pending the new one gets index
// 2 and the count becomes 3. The count is written last, so it covers an entry only when its fields
// are in place.
void HostObjects::noteInconsistency(HostSession& session, const Inconsistency& item) {
  int index = pendingInconsistencies(session);
  // The company is fixed when the entry is noted; a later SET_EMPRESA does not change the row that
  // gets written.
  session.setPackageValue(inconsistencyKey(index, "EMPRESA"), currentCompany(session));
  session.setPackageValue(inconsistencyKey(index, "DATA"), item.data);
  session.setPackageValue(inconsistencyKey(index, "CHAVE"), item.chave);
  session.setPackageValue(inconsistencyKey(index, "ESPECIE"), textOrNull(item.especie));
  session.setPackageValue(inconsistencyKey(index, "DOCUMENTO"), textOrNull(item.documento));
  session.setPackageValue(inconsistencyKey(index, "DESCRICAO"), textOrNull(item.descricao));
  session.setPackageValue(inconsistencyCountKey(), int64_t(index + 1));
}

// Counts what was noted since the list was last cleared, whether or not it has been written to the
// table meanwhile.
int HostObjects::pendingInconsistencies(const HostSession& session) {
  return static_cast<int>(session.packageValue(inconsistencyCountKey()).toInt());
}

void HostObjects::registerAll(ProcedureRegistry& registry) {
  registry.addProcedure("KOVRA.SET_NLS_PARAMETERS", {}, setNlsParameters);
  SessionTable::registerRoutine(registry);

  // A Null company goes back to the default.
  registry.addProcedure("KOVRA.PKG_KOVRA.SET_EMPRESA", {"P_CODIGO_EMPRESA"},
                        [](HostSession& session, const CallArguments& args) {
                          session.setPackageValue(kCompanyKey, args[0].isNull()
                                                                   ? db::Variant()
                                                                   : db::Variant(args[0].toInt()));
                        });
  registry.addFunction(
      "KOVRA.PKG_KOVRA.GET_EMPRESA", {},
      [](HostSession& session, const CallArguments&) {
        return db::Variant(currentCompany(session));
      },
      db::FieldType::Float);

  struct PermissionRoutine {
    Permission which;
    const char* getter;
    const char* setter;
  };
  for (PermissionRoutine r :
       {PermissionRoutine{Permission::NoInsert, "KOVRA.PKG_KOVRA.GET_NO_INSERT",
                          "KOVRA.PKG_KOVRA.SET_NO_INSERT"},
        PermissionRoutine{Permission::NoUpdate, "KOVRA.PKG_KOVRA.GET_NO_UPDATE",
                          "KOVRA.PKG_KOVRA.SET_NO_UPDATE"},
        PermissionRoutine{Permission::NoDelete, "KOVRA.PKG_KOVRA.GET_NO_DELETE",
                          "KOVRA.PKG_KOVRA.SET_NO_DELETE"}}) {
    registry.addFunction(
        r.getter, {},
        [which = r.which](HostSession& session, const CallArguments&) {
          return permission(session, which);
        },
        db::FieldType::Float);
    registry.addProcedure(r.setter, {"P_VALOR"},
                          [which = r.which](HostSession& session, const CallArguments& args) {
                            setPermission(session, which, args[0]);
                          });
  }

  registry.addFunction(
      "KOVRA.SO_NUMERO", {"P_TEXTO"},
      [](HostSession&, const CallArguments& args) { return soNumero(args[0]); },
      db::FieldType::String);

  registry.addFunction(
      "KOVRA.PKG_ERRO.MENSAGEM_ERRO", {"P_MENSAGEM"},
      [](HostSession&, const CallArguments& args) {
        if (args[0].isNull()) return db::Variant();
        return textOrNull(HostErrorMessages::translate(args[0].toString()));
      },
      db::FieldType::String);

  registry.addProcedure("KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {},
                        gravaInconsistencia);
  registry.addProcedure("KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", {},
                        zeraInconsistencia);
  registry.addProcedure("KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA",
                        {"P_DATA", "P_CHAVE", "P_ESPECIE", "P_DOCUMENTO", "P_DESCRICAO_ERRO"},
                        registraInconsistencia);
  registry.addProcedure("KOVRA_FIS.CTB_ONLINE", {}, ctbOnline);
}

}  // namespace hostdb
