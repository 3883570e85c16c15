-- Schema KOVRA_MAT: the console's own tables beside the host's catalogue. They only add data
-- that the host's tables have no place for; no host column changes meaning. The statements are
-- plain and portable (types and keys as in 30_kovra_mat.sql) so every backend runs this file.

-- A scheduled resource paused by a user. While the row exists the resource's job is kept
-- broken; resuming deletes the row. One row per resource at most. DATA_FIM_PAUSA, when set, is
-- when the queue's own job (PKG_INTEGRACAO_RECURSO.RETOMAR_PAUSAS_VENCIDAS) resumes it; a
-- database made before the column existed reads as pauses without an end.
CREATE TABLE KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA (
  ID_INTEGRACAO_RECURSO  NUMBER NOT NULL PRIMARY KEY,
  USUARIO                VARCHAR2(30) NOT NULL,
  DATA_PAUSA             DATE NOT NULL,
  MOTIVO                 VARCHAR2(4000) NOT NULL,
  DATA_FIM_PAUSA         DATE
);

-- Who did what to a resource: one row per action taken from the console or the command line.
-- ACAO is one of SALVAR, INCLUIR, EXCLUIR, EXECUTAR, INICIAR_JOB, CARGA_INICIAL, PAUSAR,
-- RETOMAR, REEXECUTAR; DETALHE says what the action touched (a reason, ids, an outcome).
-- No reference to INTEGRACAO_RECURSO: the history of a deleted resource stays.
CREATE TABLE KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO (
  ID_INTEGRACAO_RECURSO_HISTORICO  INTEGER PRIMARY KEY AUTOINCREMENT,
  ID_INTEGRACAO_RECURSO            NUMBER NOT NULL,
  DATA_ACAO                        DATE NOT NULL,
  USUARIO                          VARCHAR2(30) NOT NULL,
  ACAO                             VARCHAR2(30) NOT NULL,
  DETALHE                          VARCHAR2(4000)
);

CREATE INDEX KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO_RECURSO
  ON INTEGRACAO_RECURSO_HISTORICO (ID_INTEGRACAO_RECURSO, DATA_ACAO);

-- How many days the log of an API's resources is kept (1 to 3650: a date that far back is
-- still a date on every backend). An API without a row keeps everything.
CREATE TABLE KOVRA_MAT.INTEGRACAO_API_RETENCAO (
  ID_INTEGRACAO_API  NUMBER NOT NULL PRIMARY KEY,
  DIAS_RETENCAO      NUMBER NOT NULL CHECK (DIAS_RETENCAO BETWEEN 1 AND 3650)
);

-- Each run of the log retention, one row per API with a setting: when, who (the user of the
-- console or ic-host, or the job's session for the daily run), the days kept, how many entries
-- went and how it ran (ORIGEM: JOB for the daily job, MANUAL for the window and ic-host).
-- Retention is per API, not per resource, so it has a table of its own beside the resources'
-- history.
CREATE TABLE KOVRA_MAT.INTEGRACAO_API_RETENCAO_HISTORICO (
  ID_INTEGRACAO_API_RETENCAO_HISTORICO  INTEGER PRIMARY KEY AUTOINCREMENT,
  ID_INTEGRACAO_API                     NUMBER NOT NULL,
  DATA_EXECUCAO                         DATE NOT NULL,
  USUARIO                               VARCHAR2(30) NOT NULL,
  DIAS_RETENCAO                         NUMBER NOT NULL,
  REMOVIDAS                             NUMBER NOT NULL,
  ORIGEM                                VARCHAR2(10) NOT NULL
);

-- The log search over every resource selects by creation time alone.
CREATE INDEX KOVRA_MAT.INTEGRACAO_LOG_DATA ON INTEGRACAO_LOG (DATA_CRIACAO_LOG);

-- The health of a resource: its latest entry of each situation, and its unresolved failures.
CREATE INDEX KOVRA_MAT.INTEGRACAO_LOG_RECURSO_SITUACAO
  ON INTEGRACAO_LOG (ID_INTEGRACAO_RECURSO, SITUACAO, DATA_CRIACAO_LOG);
CREATE INDEX KOVRA_MAT.INTEGRACAO_LOG_RECURSO_PENDENTE
  ON INTEGRACAO_LOG (ID_INTEGRACAO_RECURSO, RESOLVE_INTEGRACAO, DATA_CRIACAO_LOG);

-- The retention keeps an entry that a kept entry was resolved by: it looks up, per entry, the
-- entries naming it as their resolving one.
CREATE INDEX KOVRA_MAT.INTEGRACAO_LOG_ID_RESOLVE ON INTEGRACAO_LOG (ID_RESOLVE_INTEGRACAO);

-- The items in error of an entry (health, the search of pending failures, retention) are found by
-- their mark and entry, not by walking every item of the log.
CREATE INDEX KOVRA_MAT.INTEGRACAO_LOG_ITEM_ERRO
  ON INTEGRACAO_LOG_ITEM (RESOLVE_INTEGRACAO, ID_INTEGRACAO_LOG);
