#include "console/common/LogRules.h"

namespace console::logRules {

std::string pendingSql(const std::string& alias) {
  const std::string p = alias.empty() ? std::string() : alias + ".";
  return p + "RESOLVE_INTEGRACAO = 1 AND " + p + "ID_RESOLVE_INTEGRACAO IS NULL";
}

std::string itemInErrorSql(const std::string& alias) {
  return (alias.empty() ? std::string() : alias + ".") + "RESOLVE_INTEGRACAO = 1";
}

std::string hasItemInErrorSql(const std::string& alias) {
  return "EXISTS (SELECT 1 FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM it WHERE it.ID_INTEGRACAO_LOG = " +
         alias + ".ID_INTEGRACAO_LOG AND " + itemInErrorSql("it") + ")";
}

std::string failureSql(const std::string& alias) {
  const std::string p = alias.empty() ? std::string() : alias + ".";
  return "(" + p + "SITUACAO = '" + kFalha + "' OR " + p + "RESOLVE_INTEGRACAO = 1)";
}

std::string unsentSql(const std::string& alias) {
  const std::string p = alias.empty() ? std::string() : alias + ".";
  return p + "SITUACAO = '" + kOffline + "' AND " + p + "ID_RESOLVE_INTEGRACAO IS NULL";
}

bool pending(const std::string& resolveIntegracao, bool semResolucao) {
  return resolveIntegracao == "1" && semResolucao;
}

}  // namespace console::logRules
