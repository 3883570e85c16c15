-- Schema KOVRA_MAT: the integration catalogue (APIs, resources, users, log).
--
-- Codes: INTEGRACAO_RECURSO.FORMA_CONSUMO 'P' stored procedure, 'R' REST, 'S' SOAP;
--        INTEGRACAO_RECURSO.METODO 'T' time interval (runs as a database job), 'D' on demand.
-- Keys declared INTEGER PRIMARY KEY AUTOINCREMENT are assigned by the database when a row is
-- inserted with the key empty, and are never reused after a delete (like an Oracle sequence).

-- One row per outside system. SENHA is read only to authenticate the API's requests.
CREATE TABLE KOVRA_MAT.INTEGRACAO_API (
  ID_INTEGRACAO_API  INTEGER PRIMARY KEY AUTOINCREMENT,
  NOME               VARCHAR2(100) NOT NULL,
  URL                VARCHAR2(400),
  USUARIO            VARCHAR2(100),
  SENHA              VARCHAR2(100)
);

-- One row per thing an API sends or fetches. STORED_PROCEDURE is the target: a PL/SQL call for
-- 'P', the path appended to the API's URL for 'R' and 'S'. ID_JOB is the DBA_JOBS job that runs
-- a 'T' resource every FREQUENCIA minutes.
CREATE TABLE KOVRA_MAT.INTEGRACAO_RECURSO (
  ID_INTEGRACAO_RECURSO  INTEGER PRIMARY KEY AUTOINCREMENT,
  ID_INTEGRACAO_API      NUMBER NOT NULL REFERENCES INTEGRACAO_API (ID_INTEGRACAO_API),
  NOME_RECURSO           VARCHAR2(100) NOT NULL,
  FORMA_CONSUMO          VARCHAR2(1) NOT NULL,
  METODO                 VARCHAR2(1) NOT NULL,
  STORED_PROCEDURE       VARCHAR2(4000) NOT NULL,
  FREQUENCIA             NUMBER DEFAULT 0,
  ID_JOB                 NUMBER,
  PONTEIRO_INTEGRACAO    VARCHAR2(30),
  ULTIMA_MENSAGEM        CLOB,
  RESOLVE_AUTOMATICO     NUMBER(1) DEFAULT 1,
  CARGA_INICIAL          NUMBER(1) DEFAULT 0,
  GRAVAR_LOG_SUBITEM     NUMBER(1) DEFAULT 0
);

CREATE INDEX KOVRA_MAT.INTEGRACAO_RECURSO_API ON INTEGRACAO_RECURSO (ID_INTEGRACAO_API);

-- Which database users belong to which API; ADMIN = 1 administers it. At most one row per API
-- and user: the console joins resources with this table.
CREATE TABLE KOVRA_MAT.INTEGRACAO_USUARIO (
  ID_INTEGRACAO_API  NUMBER NOT NULL REFERENCES INTEGRACAO_API (ID_INTEGRACAO_API),
  USERNAME           VARCHAR2(30) NOT NULL,
  ADMIN              NUMBER(1) DEFAULT 0,
  PRIMARY KEY (ID_INTEGRACAO_API, USERNAME)
);

CREATE INDEX KOVRA_MAT.INTEGRACAO_USUARIO_USERNAME ON INTEGRACAO_USUARIO (USERNAME);

-- One row per exchange of a resource with its outside system. RESOLVE_INTEGRACAO = 1 with
-- ID_RESOLVE_INTEGRACAO empty: failed, waiting to be resolved; ID_RESOLVE_INTEGRACAO set: the
-- entry that resolved it. CHAVE holds a numeric key, CHAVE_CARACTER any other key.
CREATE TABLE KOVRA_MAT.INTEGRACAO_LOG (
  ID_INTEGRACAO_LOG            INTEGER PRIMARY KEY AUTOINCREMENT,
  ID_INTEGRACAO_RECURSO        NUMBER NOT NULL REFERENCES INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO),
  TIMESTAMP_LOG                DATE,
  DATA_CRIACAO_LOG             DATE NOT NULL,
  CODIGO_EMPRESA               NUMBER(4),
  IDENTIFICADOR                VARCHAR2(200),
  CHAVE                        NUMBER,
  CHAVE_CARACTER               VARCHAR2(100),
  SITUACAO                     VARCHAR2(50),
  JSON_ENVIO                   CLOB,
  JSON_RETORNO                 CLOB,
  MENSAGEM_RETORNO             CLOB,
  RESOLVE_INTEGRACAO           NUMBER(1) DEFAULT 0,
  ID_RESOLVE_INTEGRACAO        NUMBER,
  INFORMACOES                  VARCHAR2(4000),
  ID_VIZODIRURID_CONTINGENCIA  NUMBER
);

-- The log viewer selects one resource's entries over a period of DATA_CRIACAO_LOG.
CREATE INDEX KOVRA_MAT.INTEGRACAO_LOG_RECURSO_DATA
  ON INTEGRACAO_LOG (ID_INTEGRACAO_RECURSO, DATA_CRIACAO_LOG);

-- Sub-items of a log entry, for resources with GRAVAR_LOG_SUBITEM = 1. MENSAGEM_RETORNO is
-- 'Success' for an item that went through; RESOLVE_INTEGRACAO = 1 marks a failed item.
CREATE TABLE KOVRA_MAT.INTEGRACAO_LOG_ITEM (
  ID_INTEGRACAO_LOG_ITEM  INTEGER PRIMARY KEY AUTOINCREMENT,
  ID_INTEGRACAO_LOG       NUMBER NOT NULL REFERENCES INTEGRACAO_LOG (ID_INTEGRACAO_LOG),
  CHAVE                   VARCHAR2(100),
  SITUACAO                VARCHAR2(50),
  ARQUIVO_ENVIO           CLOB,
  ARQUIVO_RETORNO         CLOB,
  MENSAGEM_RETORNO        CLOB,
  RESOLVE_INTEGRACAO      NUMBER(1) DEFAULT 0
);

CREATE INDEX KOVRA_MAT.INTEGRACAO_LOG_ITEM_LOG ON INTEGRACAO_LOG_ITEM (ID_INTEGRACAO_LOG);
