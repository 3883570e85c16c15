#pragma once
// The rules by which the console's windows and tools read the integration log: the situations an
// exchange is logged with, and when a failure is still pending ("a failure still pending": marked
// to be resolved, RESOLVE_INTEGRACAO = 1, and no later entry resolved it, ID_RESOLVE_INTEGRACAO
// empty); an item is in error while it is marked (RESOLVE_INTEGRACAO = 1).

#include "webapi/SituacaoLog.h"

#include <string>

namespace console::logRules {

using webapi::situacao::kExecutada;
using webapi::situacao::kFalha;
using webapi::situacao::kOffline;
using webapi::situacao::kResolvido;

// The condition of a pending failure in SQL, on the log table or items named `alias` (empty for
// none): "l.RESOLVE_INTEGRACAO = 1 AND l.ID_RESOLVE_INTEGRACAO IS NULL".
std::string pendingSql(const std::string& alias);
// The same rule on values read: RESOLVE_INTEGRACAO as text ("1") and whether
// ID_RESOLVE_INTEGRACAO is empty.
bool pending(const std::string& resolveIntegracao, bool semResolucao);
// An item of the log in error, in SQL, on the items named `alias`.
std::string itemInErrorSql(const std::string& alias);
// The entry named `alias` has an item in error (an EXISTS over its items).
std::string hasItemInErrorSql(const std::string& alias);
// A failed exchange, whether it was logged as one or only marked to be resolved.
std::string failureSql(const std::string& alias);
// An entry recorded "Offline" (never sent) that no later entry resolved: it waits to be sent.
std::string unsentSql(const std::string& alias);

}  // namespace console::logRules
