-- Schema KOVRA_MAT: the text of every log entry, for the log search. This file is the
-- stand-in's (SQLite) form; the console only relies on the table and its two columns:
--
--   KOVRA_MAT.INTEGRACAO_LOG_TEXTO (ID_INTEGRACAO_LOG, TEXTO)
--   TEXTO = TEXTO_PESQUISA(JSON_ENVIO || CHR(10) || JSON_RETORNO || CHR(10) || MENSAGEM_RETORNO)
--
-- kept in step with INTEGRACAO_LOG by the database, and searched with TEXTO LIKE '%text%', the
-- text folded the same way. TEXTO_PESQUISA (db::TextFolding, registered by SqlFunctions) gives a
-- text in lower case and without accents: the trigram tokenizer of SQLite 3.40 folds neither
-- accents nor the case of every letter, so the index holds the trigrams of the folded text.
--
-- Here it is a view over an FTS5 table with the trigram tokenizer, which answers such a LIKE from
-- its index (a text of at least three characters) and then compares the pattern with the text of
-- each row it found. The table keeps no copy of the text: its content is a view that folds the
-- entry's documents when a row is read, and `detail=none` keeps only which entries hold each
-- trigram (the text itself is compared, so no positions are needed). The entry's id is the
-- index's rowid, so a range of ids reaches the index too: the search reads the newest entries
-- first and stops at its limit.
--
-- The triggers index an entry as it is written, changed or deleted, so a search never waits for
-- indexing. What goes into the index is TEXTO_INDICE_LOG of the three texts (hostdb::
-- LogTextIndex): the folded text, or for a text over 64 kB its distinct trigrams (a weighings
-- document of 24 MB holds a few thousand). Taking an entry out gives the index the same text
-- again, worked out from the old values.
CREATE VIEW KOVRA_MAT.INTEGRACAO_LOG_TEXTO_CONTEUDO AS
  SELECT ID_INTEGRACAO_LOG,
         texto_pesquisa(coalesce(JSON_ENVIO, '') || char(10) || coalesce(JSON_RETORNO, '') ||
                        char(10) || coalesce(MENSAGEM_RETORNO, '')) AS TEXTO
    FROM INTEGRACAO_LOG;

CREATE VIRTUAL TABLE KOVRA_MAT.INTEGRACAO_LOG_TEXTO_INDICE USING fts5(
  TEXTO, tokenize = 'trigram', detail = none, columnsize = 0,
  content = 'INTEGRACAO_LOG_TEXTO_CONTEUDO', content_rowid = 'ID_INTEGRACAO_LOG');

CREATE VIEW KOVRA_MAT.INTEGRACAO_LOG_TEXTO AS
  SELECT rowid AS ID_INTEGRACAO_LOG, TEXTO FROM INTEGRACAO_LOG_TEXTO_INDICE;

CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_INS AFTER INSERT ON INTEGRACAO_LOG
BEGIN
  INSERT INTO INTEGRACAO_LOG_TEXTO_INDICE (rowid, TEXTO)
  VALUES (new.ID_INTEGRACAO_LOG, texto_indice_log(new.JSON_ENVIO, new.JSON_RETORNO, new.MENSAGEM_RETORNO));
END;

-- A change of the id or of a text: the old text's trigrams out, the new text's in.
CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_UPD
AFTER UPDATE OF ID_INTEGRACAO_LOG, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO ON INTEGRACAO_LOG
BEGIN
  INSERT INTO INTEGRACAO_LOG_TEXTO_INDICE (INTEGRACAO_LOG_TEXTO_INDICE, rowid, TEXTO)
  VALUES ('delete', old.ID_INTEGRACAO_LOG, texto_indice_log(old.JSON_ENVIO, old.JSON_RETORNO, old.MENSAGEM_RETORNO));
  INSERT INTO INTEGRACAO_LOG_TEXTO_INDICE (rowid, TEXTO)
  VALUES (new.ID_INTEGRACAO_LOG, texto_indice_log(new.JSON_ENVIO, new.JSON_RETORNO, new.MENSAGEM_RETORNO));
END;

CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_DEL AFTER DELETE ON INTEGRACAO_LOG
BEGIN
  INSERT INTO INTEGRACAO_LOG_TEXTO_INDICE (INTEGRACAO_LOG_TEXTO_INDICE, rowid, TEXTO)
  VALUES ('delete', old.ID_INTEGRACAO_LOG, texto_indice_log(old.JSON_ENVIO, old.JSON_RETORNO, old.MENSAGEM_RETORNO));
END;
