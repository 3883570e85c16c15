#include "console/ConsoleStatements.h"

#include "console/ResourceColumns.h"

#include "session/SqlSections.h"

namespace console::statements {

Lines resourceList() {
  Lines lines = ResourceColumns::selectList();
  for (const char* line : {
           "  FROM KOVRA_MAT.INTEGRACAO_RECURSO R",
           "  JOIN KOVRA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API",
           "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO U ON U.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API",
           "                                     AND U.USERNAME = USER",
           "  LEFT JOIN DBA_JOBS J ON J.JOB = R.ID_JOB",
           " WHERE 1 = 1",
           "   /*API(I)*/ AND U.ID_INTEGRACAO_API = :ID_INTEGRACAO_API /*API(F)*/",
           " ORDER BY R.ID_INTEGRACAO_API, R.ID_INTEGRACAO_RECURSO",
       })
    lines.emplace_back(line);
  return lines;
}

// The integration runs in the database own PONTEIRO_INTEGRACAO and ULTIMA_MENSAGEM: a run that
// finishes while the editor is open must not be undone by the save. The pointer is written only
// when the person changed it (DECODE matches NULL with NULL; the list shows only its first 19
// characters, so an unchanged longer pointer also stays whole). The message is never written: the
// console shows it read-only, and a CLOB cannot be compared in SQL.
Lines modifyResource() {
  Lines lines{"UPDATE KOVRA_MAT.INTEGRACAO_RECURSO SET"};
  const std::vector<const ResourceColumn*> columns = ResourceColumns::updated();
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string c = columns[i]->field;
    std::string set =
        columns[i]->update == ResourceColumn::Update::WhenChanged
            ? "  " + c + " = DECODE(:" + c + ", :OLD_" + c + ", " + c + ", :" + c + ")"
            : "  " + c + " = :" + c;
    lines.push_back(set + (i + 1 < columns.size() ? "," : ""));
  }
  lines.push_back(" WHERE ID_INTEGRACAO_RECURSO = :OLD_ID_INTEGRACAO_RECURSO");
  return lines;
}

Lines insertResource() {
  std::string columns, values;
  for (const ResourceColumn* c : ResourceColumns::inserted()) {
    columns += std::string(columns.empty() ? "" : ", ") + c->field;
    values += std::string(values.empty() ? ":" : ", :") + c->field;
  }
  return {"INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO", "  (" + columns + ")", "VALUES",
          "  (" + values + ")"};
}

Lines deleteResource() {
  return {"DELETE FROM KOVRA_MAT.INTEGRACAO_RECURSO",
          " WHERE ID_INTEGRACAO_RECURSO = :OLD_ID_INTEGRACAO_RECURSO"};
}

// ORDER BY 1 sorts the whole union by its first column, which puts "Todas" at the top as long as
// API codes are above 0.
Lines apiFilterChoices() {
  // EXISTS instead of a join with DISTINCT: the cost follows the number of APIs, not of resources.
  return {
      "SELECT 0 ID_INTEGRACAO_API, 'Todas' NOME FROM DUAL",
      "UNION ALL",
      "SELECT A.ID_INTEGRACAO_API, A.NOME",
      "  FROM KOVRA_MAT.INTEGRACAO_API A",
      " WHERE EXISTS (SELECT 1 FROM KOVRA_MAT.INTEGRACAO_RECURSO R",
      "                WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API)",
      "   AND EXISTS (SELECT 1 FROM KOVRA_MAT.INTEGRACAO_USUARIO U",
      "                WHERE U.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API",
      "                  AND U.USERNAME = USER)",
      " ORDER BY 1",
  };
}

// A count without GROUP BY returns one row even when nothing matches, so a user who administers
// nothing gets 0, not an empty result.
Lines adminApiCount() {
  return {" select count(1) api ", "   from kovra_mat.Integracao_Usuario u ",
          "  where u.Username = user ", "    and u.admin = 1 "};
}

// The quoted aliases keep their case and accent in Oracle, which would turn unquoted ones into
// upper case.
std::string administeredApis() {
  return "SELECT A.ID_INTEGRACAO_API \"Código\", A.NOME \"API\"\r\n"
         "  FROM KOVRA_MAT.INTEGRACAO_API A\r\n"
         "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO U ON U.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API\r\n"
         " WHERE U.ADMIN = 1\r\n"
         "   AND U.USERNAME = USER";
}

// Gives one row per log entry, so only the presence of a first row matters.
Lines resourceHasLog(int64_t resourceId) {
  return {
      "  SELECT 1               from kovra_mat.integracao_log    where Id_Integracao_recurso = " +
      std::to_string(resourceId)};
}

Lines jobExists(int64_t job) {
  return {"  SELECT 1               FROM DBA_JOBS       WHERE JOB = " + std::to_string(job)};
}

Lines highestJob() { return {"  SELECT max(JOB) maior_job         FROM DBA_JOBS    "}; }

Lines dropJob(int64_t job) {
  return {"BEGIN",
          "  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.DROP_JOB_INTEGRACAO_RECURSO(" + std::to_string(job) +
              "); ",
          "END;"};
}

Lines runJob(int64_t job) {
  return {"BEGIN", "  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(" + std::to_string(job) + "); ",
          "END;"};
}

// The interval and block texts that jobInterval and jobBlock build contain SQL of their own; as
// parameters they need no quoting.
Lines createJob() {
  return {"  BEGIN",
          "     KOVRA_MAT.PKG_INTEGRACAO_RECURSO.CRIAR_JOB_INTEGRACAO_RECURSO(:job , :p_nextDate, "
          ":p_interval , :p_what); ",
          "  END;"};
}

// The target is inserted as it stands and gets its semicolon here, so it must be one complete call
// without its own: "P(1)" becomes "BEGIN P(1); END;". There is no commit, unlike in jobBlock.
Lines runTarget(const std::string& target) { return {"BEGIN", "  " + target + "; ", "END;"}; }

Lines initialLoad(const std::string& procedureName) {
  return {"BEGIN", "  " + procedureName + "(:ID, :INICIAL);", "END;"};
}

// Oracle adds numbers to dates as days, so 1/24/60 is one minute. "15" gives "(sysdate + (1/24/60)
// *15)" and "2,5" ends in "*2.5)". An empty frequency would leave the product without its second
// factor, which is not valid SQL.
std::string jobInterval(const std::string& frequencyText) {
  return session::SubstituiTodos("(sysdate + (1/24/60) *" + frequencyText + ")", ",", ".");
}

std::string jobBlock(const std::string& target) {
  return std::string(" begin     ") + target + "; " + "    COMMIT;       " + " end;             ";
}

// "PKG.LOAD(1, 2)" gives "PKG.LOAD", to which initialLoad adds its own parameters. Without a
// parenthesis find returns npos, and substr then returns the whole target.
std::string initialLoadProcedure(const std::string& target) {
  return target.substr(0, target.find('('));
}

}  // namespace console::statements
