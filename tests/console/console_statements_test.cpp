// The statements the console sends for its resource list and its saves, derived from the one
// table of its columns, must stay as the host's tooling knows them, to the byte.

#include "console/ConsoleStatements.h"
#include "console/ResourceColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Case {
  const char* name;
  Lines (*derived)();
  Lines expected;
};

TEST(ConsoleStatementsTest, TheStatementsDerivedFromTheColumnTableAreTheHostsToTheByte) {
  const Case cases[] = {
      {"resource list",
       &console::statements::resourceList,
       {
           "SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE,",
           "       R.FORMA_CONSUMO,",
           "       CASE R.FORMA_CONSUMO WHEN 'P' THEN 'Stored Procedure' WHEN 'R' THEN 'API REST'",
           "                            WHEN 'S' THEN 'SOAP' ELSE '-' END FORMA_CONSUMO_DESCRICAO,",
           "       R.METODO,",
           "       CASE R.METODO WHEN 'T' THEN 'Intervalo de Tempo' WHEN 'D' THEN 'Sob Demanda'",
           "                     ELSE '-' END METODO_DESCRICAO,",
           "       R.FREQUENCIA, R.ID_JOB, SUBSTR(R.PONTEIRO_INTEGRACAO, 1, 19) PONTEIRO_INTEGRACAO,",
           "       R.ULTIMA_MENSAGEM, R.RESOLVE_AUTOMATICO, R.CARGA_INICIAL, R.GRAVAR_LOG_SUBITEM,",
           "       A.NOME NOME_API,",
           "       CASE WHEN R.FORMA_CONSUMO = 'R' THEN A.URL || R.STORED_PROCEDURE ELSE A.URL END URL,",
           "       0 SELECIONADO,",
           "       J.LAST_DATE, J.NEXT_DATE, NVL(J.BROKEN, 'N') BROKEN,",
           "       U.ADMIN",
           "  FROM KOVRA_MAT.INTEGRACAO_RECURSO R",
           "  JOIN KOVRA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API",
           "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO U ON U.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API",
           "                                     AND U.USERNAME = USER",
           "  LEFT JOIN DBA_JOBS J ON J.JOB = R.ID_JOB",
           " WHERE 1 = 1",
           "   /*API(I)*/ AND U.ID_INTEGRACAO_API = :ID_INTEGRACAO_API /*API(F)*/",
           " ORDER BY R.ID_INTEGRACAO_API, R.ID_INTEGRACAO_RECURSO",
       }},
      {"modify",
       &console::statements::modifyResource,
       {
           "UPDATE KOVRA_MAT.INTEGRACAO_RECURSO SET",
           "  ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO,",
           "  ID_INTEGRACAO_API = :ID_INTEGRACAO_API,",
           "  NOME_RECURSO = :NOME_RECURSO,",
           "  FORMA_CONSUMO = :FORMA_CONSUMO,",
           "  METODO = :METODO,",
           "  STORED_PROCEDURE = :STORED_PROCEDURE,",
           "  FREQUENCIA = :FREQUENCIA,",
           "  ID_JOB = :ID_JOB,",
           "  PONTEIRO_INTEGRACAO = DECODE(:PONTEIRO_INTEGRACAO, :OLD_PONTEIRO_INTEGRACAO, PONTEIRO_INTEGRACAO, :PONTEIRO_INTEGRACAO),",
           "  RESOLVE_AUTOMATICO = :RESOLVE_AUTOMATICO,",
           "  CARGA_INICIAL = :CARGA_INICIAL,",
           "  GRAVAR_LOG_SUBITEM = :GRAVAR_LOG_SUBITEM",
           " WHERE ID_INTEGRACAO_RECURSO = :OLD_ID_INTEGRACAO_RECURSO",
       }},
      {"insert",
       &console::statements::insertResource,
       {
           "INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO",
           "  (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, FORMA_CONSUMO, METODO, STORED_PROCEDURE, FREQUENCIA, ID_JOB, PONTEIRO_INTEGRACAO, ULTIMA_MENSAGEM, RESOLVE_AUTOMATICO, CARGA_INICIAL, GRAVAR_LOG_SUBITEM)",
           "VALUES",
           "  (:ID_INTEGRACAO_RECURSO, :ID_INTEGRACAO_API, :NOME_RECURSO, :FORMA_CONSUMO, :METODO, :STORED_PROCEDURE, :FREQUENCIA, :ID_JOB, :PONTEIRO_INTEGRACAO, :ULTIMA_MENSAGEM, :RESOLVE_AUTOMATICO, :CARGA_INICIAL, :GRAVAR_LOG_SUBITEM)",
       }},
      {"delete",
       &console::statements::deleteResource,
       {
           "DELETE FROM KOVRA_MAT.INTEGRACAO_RECURSO",
           " WHERE ID_INTEGRACAO_RECURSO = :OLD_ID_INTEGRACAO_RECURSO",
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.derived(), c.expected) << c.name;
}

TEST(ConsoleStatementsTest, EveryColumnTheSaveWritesButTheKeyGoesIntoTheHistory) {
  const std::vector<std::string> expected = {"ID_INTEGRACAO_API",
                                             "NOME_RECURSO",
                                             "FORMA_CONSUMO",
                                             "METODO",
                                             "STORED_PROCEDURE",
                                             "FREQUENCIA",
                                             "ID_JOB",
                                             "PONTEIRO_INTEGRACAO",
                                             "RESOLVE_AUTOMATICO",
                                             "CARGA_INICIAL",
                                             "GRAVAR_LOG_SUBITEM"};
  EXPECT_EQ(console::ResourceColumns::audited(), expected);
}

}  // namespace
