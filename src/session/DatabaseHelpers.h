#pragma once
// The database helpers shared by every window. Each one that reads the database runs its
// statement on a temporary query bound to the session database "Data_Base" (the host's
// connection once the host has synchronised) and frees it again; errors of the statement reach
// the caller as db::Error unless said otherwise.

#include "db/DateTime.h"
#include "db/Variant.h"
#include "session/SqlSections.h"  // AtivaTrechoSQL and SubstituiTodos belong to the helpers too

#include <optional>
#include <string>

namespace db {
class Query;
}

namespace session {

// The database server's clock (SYSDATE).
db::DateTime DataHoraServidor();

// The legal name of a company in upper case; "<Todas>" for a code of 0 or less (without a
// query); empty text for a code that does not exist.
std::string NomeEmpresa(double codigoEmpresa);

// The session's current company (KOVRA.PKG_KOVRA.GET_EMPRESA) as an integer.
db::Variant EmpresaAtual();

// The picture bytes of the current company's logo; none when it has no row, no logo or the
// statement fails (the error is not passed on). The Qt layer turns the bytes into a picture.
std::optional<std::string> LogotipoEmpresa();

// One value by key: the first column of the first row of
//   SELECT campo FROM tabela WHERE campoChave = :1 [AND (condicao)]
// with :1 bound as the key's text; Null when no row matches. The table, column and key names
// and the condition are SQL written by the calling code and must never come from a user.
db::Variant BuscaValor(const std::string& tabela, const std::string& campo,
                       const std::string& campoChave, const std::string& condicao,
                       const db::Variant& valor);

// Whether the user has changed the query's current record: a large-object field with its
// modified flag set (any state); in edit state a field whose new and old values differ as text;
// in insert state a field that is not null. False for no query, a closed one or no record.
bool RegistroAlterado(db::Query* query);

// The integration switches of a parameter row (the query is open and positioned on it).
bool UtilizaIntegApiTervalis(db::Query& query);  // utiliza_integ_api_tervalis = 1
int ModoOperacaoIntegracao(db::Query& query);    // modo_operacao_integracao

// The value chosen by the condition (converted to Boolean); both values are already evaluated.
db::Variant IIF(const db::Variant& condicao, const db::Variant& seVerdadeiro,
                const db::Variant& seFalso);

// Reads the host's hand-over rows ("*BDE*" + parameter name in KOVRA.KOVRA_SESSION) in N_VALUE
// order, returns them as NAME=VALUE lines each ended by CR LF (the prefix removed, a null value
// read as empty) and deletes them. Issues no commit: the host's transaction mode applies.
std::string LeParametrosSessao();

}  // namespace session
