-- Schema KOVRA_FIS: companies and the accounting run's inconsistency list.

-- Companies of the plant. LOGOTIPO is a picture (BMP) printed in listing headers; CGC is the
-- company's tax id as the host stores it, with its punctuation.
CREATE TABLE KOVRA_FIS.EMPRESA (
  CODIGO_EMPRESA  NUMBER(4)     NOT NULL PRIMARY KEY,
  RAZAO_SOCIAL    VARCHAR2(100) NOT NULL,
  LOGOTIPO        BLOB,
  CGC             VARCHAR2(20)
);

-- Inconsistencies of a failed online accounting run. The accounting package keeps them in the
-- session while the run goes on; grava_inconsistencia writes them here so the error dialog can
-- list them after the run's own work has been rolled back. The error dialog empties the table.
CREATE TABLE KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(4),
  DATA            DATE,
  CHAVE           NUMBER,
  ESPECIE         VARCHAR2(60),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  VARCHAR2(4000)
);
