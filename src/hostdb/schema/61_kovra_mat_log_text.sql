-- Schema KOVRA_MAT: the text of every log entry, for the log search. This file is the
-- stand-in's (SQLite) form; the console only relies on the table and its two columns:
--
--   KOVRA_MAT.INTEGRACAO_LOG_TEXTO (ID_INTEGRACAO_LOG, TEXTO)
--   TEXTO = TEXTO_PESQUISA(JSON_ENVIO || CHR(10) || JSON_RETORNO || CHR(10) || MENSAGEM_RETORNO)
--
-- kept in step with INTEGRACAO_LOG by the database, and searched with TEXTO LIKE '%text%', the
-- text folded the same way. TEXTO_PESQUISA (db::TextFolding, registered by SqlFunctions) gives a
-- text in lower case and without accents: the trigram tokenizer of SQLite 3.40 folds neither
-- accents nor the case of every letter, so the index holds the folded copy. Here
-- it is a view over an FTS5 table with the trigram tokenizer, which answers such a LIKE from its
-- index (a text of at least three characters); a server backend keeps an ordinary table with a
-- trigram index on TEXTO instead. The entry's id is the index's rowid, so a range of ids reaches
-- the index too: the search reads the newest entries first and stops at its limit.
CREATE VIRTUAL TABLE KOVRA_MAT.INTEGRACAO_LOG_TEXTO_INDICE USING fts5(TEXTO, tokenize = 'trigram');

CREATE VIEW KOVRA_MAT.INTEGRACAO_LOG_TEXTO AS
  SELECT rowid AS ID_INTEGRACAO_LOG, TEXTO FROM INTEGRACAO_LOG_TEXTO_INDICE;

-- The text is indexed when it is first searched, not when the entry is written: an exchange logs
-- documents of tens of megabytes, and their trigrams cost several times the exchange itself. A
-- written or changed entry waits in INTEGRACAO_LOG_TEXTO_PENDENTE; the session brings the text
-- table up to date before any statement that reads it (HostSession).
CREATE TABLE KOVRA_MAT.INTEGRACAO_LOG_TEXTO_PENDENTE (ID_INTEGRACAO_LOG INTEGER PRIMARY KEY);

CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_INS AFTER INSERT ON INTEGRACAO_LOG
BEGIN
  INSERT OR IGNORE INTO INTEGRACAO_LOG_TEXTO_PENDENTE (ID_INTEGRACAO_LOG) VALUES (new.ID_INTEGRACAO_LOG);
END;

CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_UPD
AFTER UPDATE OF ID_INTEGRACAO_LOG, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO ON INTEGRACAO_LOG
BEGIN
  DELETE FROM INTEGRACAO_LOG_TEXTO_INDICE WHERE rowid = old.ID_INTEGRACAO_LOG;
  DELETE FROM INTEGRACAO_LOG_TEXTO_PENDENTE WHERE ID_INTEGRACAO_LOG = old.ID_INTEGRACAO_LOG;
  INSERT OR IGNORE INTO INTEGRACAO_LOG_TEXTO_PENDENTE (ID_INTEGRACAO_LOG) VALUES (new.ID_INTEGRACAO_LOG);
END;

CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_DEL AFTER DELETE ON INTEGRACAO_LOG
BEGIN
  DELETE FROM INTEGRACAO_LOG_TEXTO_INDICE WHERE rowid = old.ID_INTEGRACAO_LOG;
  DELETE FROM INTEGRACAO_LOG_TEXTO_PENDENTE WHERE ID_INTEGRACAO_LOG = old.ID_INTEGRACAO_LOG;
END;
