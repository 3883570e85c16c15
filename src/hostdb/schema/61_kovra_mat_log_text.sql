-- Schema KOVRA_MAT: the text of every log entry, for the log search. This file is the
-- stand-in's (SQLite) form; the console only relies on the table and its two columns:
--
--   KOVRA_MAT.INTEGRACAO_LOG_TEXTO (ID_INTEGRACAO_LOG, TEXTO)
--   TEXTO = LOWER(JSON_ENVIO || CHR(10) || JSON_RETORNO || CHR(10) || MENSAGEM_RETORNO)
--
-- kept in step with INTEGRACAO_LOG by the database, and searched with TEXTO LIKE '%text%'. Here
-- it is an FTS5 table with the trigram tokenizer, which answers such a LIKE from its index (a
-- text of at least three characters); a server backend keeps an ordinary table with a trigram
-- index on TEXTO instead.
CREATE VIRTUAL TABLE KOVRA_MAT.INTEGRACAO_LOG_TEXTO
  USING fts5(ID_INTEGRACAO_LOG UNINDEXED, TEXTO, tokenize = 'trigram');

CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_INS AFTER INSERT ON INTEGRACAO_LOG
BEGIN
  INSERT INTO INTEGRACAO_LOG_TEXTO (rowid, ID_INTEGRACAO_LOG, TEXTO)
  VALUES (new.ID_INTEGRACAO_LOG, new.ID_INTEGRACAO_LOG,
          lower(coalesce(new.JSON_ENVIO, '') || char(10) || coalesce(new.JSON_RETORNO, '') || char(10) ||
                coalesce(new.MENSAGEM_RETORNO, '')));
END;

CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_UPD
AFTER UPDATE OF JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO ON INTEGRACAO_LOG
BEGIN
  DELETE FROM INTEGRACAO_LOG_TEXTO WHERE rowid = old.ID_INTEGRACAO_LOG;
  INSERT INTO INTEGRACAO_LOG_TEXTO (rowid, ID_INTEGRACAO_LOG, TEXTO)
  VALUES (new.ID_INTEGRACAO_LOG, new.ID_INTEGRACAO_LOG,
          lower(coalesce(new.JSON_ENVIO, '') || char(10) || coalesce(new.JSON_RETORNO, '') || char(10) ||
                coalesce(new.MENSAGEM_RETORNO, '')));
END;

CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_DEL AFTER DELETE ON INTEGRACAO_LOG
BEGIN
  DELETE FROM INTEGRACAO_LOG_TEXTO WHERE rowid = old.ID_INTEGRACAO_LOG;
END;
