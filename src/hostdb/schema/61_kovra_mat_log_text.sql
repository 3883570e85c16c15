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
-- The index is an FTS5 table with the trigram tokenizer, which answers such a LIKE from its index
-- (a text of at least three characters) and then compares the pattern with the text of each row
-- it found. It keeps no copy of the text: its content is a view that folds the entry's documents
-- when a row is read, and `detail=none` keeps only which entries hold each trigram (a LIKE needs
-- no positions, since the text itself is compared). The entry's id is the index's rowid, so a
-- range of ids reaches the index too: the search reads the newest entries first and stops at its
-- limit.
--
-- The triggers index an entry's text as it is written, so a search never waits for indexing.
-- Only texts up to 64 kB are indexed: an exchange logs documents of tens of megabytes, whose
-- trigrams cost several times the exchange itself (about 0.8 s for 24 MB). A longer text is
-- listed in INTEGRACAO_LOG_TEXTO_LONGO and the search reads it whole (folding and comparing 24 MB
-- takes some tens of milliseconds). The list leads the join (CROSS JOIN keeps SQLite's order), so
-- a range of ids reads the few long entries in it, not the log's range.
-- The folded text of an entry, and whether it is long (see the triggers).
CREATE VIEW KOVRA_MAT.INTEGRACAO_LOG_TEXTO_COMPLETO AS
  SELECT ID_INTEGRACAO_LOG,
         texto_pesquisa(coalesce(JSON_ENVIO, '') || char(10) || coalesce(JSON_RETORNO, '') ||
                        char(10) || coalesce(MENSAGEM_RETORNO, '')) AS TEXTO,
         coalesce(length(CAST(JSON_ENVIO AS BLOB)), 0) + coalesce(length(CAST(JSON_RETORNO AS BLOB)), 0) +
         coalesce(length(CAST(MENSAGEM_RETORNO AS BLOB)), 0) > 65536 AS LONGO
    FROM INTEGRACAO_LOG;

-- The index's content: the text of an indexed entry, NULL for a long one.
CREATE VIEW KOVRA_MAT.INTEGRACAO_LOG_TEXTO_CONTEUDO AS
  SELECT ID_INTEGRACAO_LOG, CASE WHEN LONGO THEN NULL ELSE TEXTO END AS TEXTO
    FROM INTEGRACAO_LOG_TEXTO_COMPLETO;

CREATE VIRTUAL TABLE KOVRA_MAT.INTEGRACAO_LOG_TEXTO_INDICE USING fts5(
  TEXTO, tokenize = 'trigram', detail = none, columnsize = 0,
  content = 'INTEGRACAO_LOG_TEXTO_CONTEUDO', content_rowid = 'ID_INTEGRACAO_LOG');

CREATE TABLE KOVRA_MAT.INTEGRACAO_LOG_TEXTO_LONGO (ID_INTEGRACAO_LOG INTEGER PRIMARY KEY);

CREATE VIEW KOVRA_MAT.INTEGRACAO_LOG_TEXTO AS
  SELECT rowid AS ID_INTEGRACAO_LOG, TEXTO FROM INTEGRACAO_LOG_TEXTO_INDICE WHERE TEXTO IS NOT NULL
  UNION ALL
  SELECT c.ID_INTEGRACAO_LOG, c.TEXTO
    FROM INTEGRACAO_LOG_TEXTO_LONGO g
    CROSS JOIN INTEGRACAO_LOG_TEXTO_COMPLETO c ON c.ID_INTEGRACAO_LOG = g.ID_INTEGRACAO_LOG;

-- An entry's text is long when its three texts hold more than 64 kB (bytes: a text cast to a blob
-- is not read again to count its characters). The triggers below must agree on it: the index
-- takes an entry's trigrams out by folding the same old texts again.
CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_INS AFTER INSERT ON INTEGRACAO_LOG
BEGIN
  INSERT INTO INTEGRACAO_LOG_TEXTO_INDICE (rowid, TEXTO)
  SELECT new.ID_INTEGRACAO_LOG,
         texto_pesquisa(coalesce(new.JSON_ENVIO, '') || char(10) || coalesce(new.JSON_RETORNO, '') ||
                        char(10) || coalesce(new.MENSAGEM_RETORNO, ''))
   WHERE coalesce(length(CAST(new.JSON_ENVIO AS BLOB)), 0) + coalesce(length(CAST(new.JSON_RETORNO AS BLOB)), 0) +
         coalesce(length(CAST(new.MENSAGEM_RETORNO AS BLOB)), 0) <= 65536;
  INSERT INTO INTEGRACAO_LOG_TEXTO_LONGO (ID_INTEGRACAO_LOG)
  SELECT new.ID_INTEGRACAO_LOG
   WHERE coalesce(length(CAST(new.JSON_ENVIO AS BLOB)), 0) + coalesce(length(CAST(new.JSON_RETORNO AS BLOB)), 0) +
         coalesce(length(CAST(new.MENSAGEM_RETORNO AS BLOB)), 0) > 65536;
END;

CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_DEL AFTER DELETE ON INTEGRACAO_LOG
BEGIN
  INSERT INTO INTEGRACAO_LOG_TEXTO_INDICE (INTEGRACAO_LOG_TEXTO_INDICE, rowid, TEXTO)
  SELECT 'delete', old.ID_INTEGRACAO_LOG,
         texto_pesquisa(coalesce(old.JSON_ENVIO, '') || char(10) || coalesce(old.JSON_RETORNO, '') ||
                        char(10) || coalesce(old.MENSAGEM_RETORNO, ''))
   WHERE coalesce(length(CAST(old.JSON_ENVIO AS BLOB)), 0) + coalesce(length(CAST(old.JSON_RETORNO AS BLOB)), 0) +
         coalesce(length(CAST(old.MENSAGEM_RETORNO AS BLOB)), 0) <= 65536;
  DELETE FROM INTEGRACAO_LOG_TEXTO_LONGO WHERE ID_INTEGRACAO_LOG = old.ID_INTEGRACAO_LOG;
END;

-- A change of the id or of a text: the old text's trigrams out, the new text's in.
CREATE TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_UPD
AFTER UPDATE OF ID_INTEGRACAO_LOG, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO ON INTEGRACAO_LOG
BEGIN
  INSERT INTO INTEGRACAO_LOG_TEXTO_INDICE (INTEGRACAO_LOG_TEXTO_INDICE, rowid, TEXTO)
  SELECT 'delete', old.ID_INTEGRACAO_LOG,
         texto_pesquisa(coalesce(old.JSON_ENVIO, '') || char(10) || coalesce(old.JSON_RETORNO, '') ||
                        char(10) || coalesce(old.MENSAGEM_RETORNO, ''))
   WHERE coalesce(length(CAST(old.JSON_ENVIO AS BLOB)), 0) + coalesce(length(CAST(old.JSON_RETORNO AS BLOB)), 0) +
         coalesce(length(CAST(old.MENSAGEM_RETORNO AS BLOB)), 0) <= 65536;
  DELETE FROM INTEGRACAO_LOG_TEXTO_LONGO WHERE ID_INTEGRACAO_LOG = old.ID_INTEGRACAO_LOG;
  INSERT INTO INTEGRACAO_LOG_TEXTO_INDICE (rowid, TEXTO)
  SELECT new.ID_INTEGRACAO_LOG,
         texto_pesquisa(coalesce(new.JSON_ENVIO, '') || char(10) || coalesce(new.JSON_RETORNO, '') ||
                        char(10) || coalesce(new.MENSAGEM_RETORNO, ''))
   WHERE coalesce(length(CAST(new.JSON_ENVIO AS BLOB)), 0) + coalesce(length(CAST(new.JSON_RETORNO AS BLOB)), 0) +
         coalesce(length(CAST(new.MENSAGEM_RETORNO AS BLOB)), 0) <= 65536;
  INSERT INTO INTEGRACAO_LOG_TEXTO_LONGO (ID_INTEGRACAO_LOG)
  SELECT new.ID_INTEGRACAO_LOG
   WHERE coalesce(length(CAST(new.JSON_ENVIO AS BLOB)), 0) + coalesce(length(CAST(new.JSON_RETORNO AS BLOB)), 0) +
         coalesce(length(CAST(new.MENSAGEM_RETORNO AS BLOB)), 0) > 65536;
END;
