-- The text of every log entry, for the console's log search: the server's form of the stand-in's
-- KOVRA_MAT.INTEGRACAO_LOG_TEXTO (ID_INTEGRACAO_LOG, TEXTO), with
--   TEXTO = TEXTO_PESQUISA(JSON_ENVIO || CHR(10) || JSON_RETORNO || CHR(10) || MENSAGEM_RETORNO)
-- searched with TEXTO LIKE '%text%', the text folded the same way.
--
-- The text is indexed when it is searched, not when the entry is written: an exchange logs
-- documents of tens of megabytes, and their trigrams cost several times the exchange itself. A
-- written or changed entry waits in INTEGRACAO_LOG_TEXTO_PENDENTE; INTEGRACAO_LOG_TEXTO is a view
-- that reads the indexed texts and works out the waiting ones from the log itself, so a search is
-- right whether or not the waiting entries were indexed. The session indexes them before a
-- statement that names the view (PgSession), so later searches find them through the index.
CREATE EXTENSION IF NOT EXISTS pg_trgm;

CREATE TABLE kovra_mat.integracao_log_texto_indice (
  id_integracao_log numeric PRIMARY KEY,
  texto text
);
CREATE INDEX integracao_log_texto_trgm ON kovra_mat.integracao_log_texto_indice
  USING gin (texto gin_trgm_ops);

CREATE TABLE kovra_mat.integracao_log_texto_pendente (id_integracao_log numeric PRIMARY KEY);

-- A text in lower case and without accents, as the log search compares texts. It must give what
-- db::TextFolding gives (the stand-in's TEXTO_PESQUISA): the ASCII and Latin-1 letters in lower
-- case, the Latin-1 base letters without their accents, every other character as it is. Fixed
-- tables, so the result does not depend on the cluster's locale: lower() under the "C" collation
-- changes only A-Z, and translate() holds the Latin-1 table. translate() reads its table for every
-- character, so a text of ASCII alone (most documents) skips it.
CREATE FUNCTION ic.texto_pesquisa(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN pg_catalog.octet_length(t) = pg_catalog.char_length(t)
              THEN pg_catalog.lower(t COLLATE "C")
              ELSE pg_catalog.translate(pg_catalog.lower(t COLLATE "C"),
                     'ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞàáâãäåçèéêëìíîïñòóôõöøùúûüýÿ',
                     'aaaaaaæceeeeiiiiðnoooooouuuuyþaaaaaaceeeeiiiinoooooouuuuyy')
         END
$$;

CREATE FUNCTION kovra_mat.integracao_log_texto_de(l kovra_mat.integracao_log) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT ic.texto_pesquisa(coalesce(l.json_envio, '') OPERATOR(pg_catalog.||) chr(10) OPERATOR(pg_catalog.||)
               coalesce(l.json_retorno, '') OPERATOR(pg_catalog.||) chr(10) OPERATOR(pg_catalog.||)
               coalesce(l.mensagem_retorno, ''))
$$;

-- An entry waiting is read from the log, never from a stale indexed text.
CREATE VIEW kovra_mat.integracao_log_texto AS
  SELECT i.id_integracao_log, i.texto
    FROM kovra_mat.integracao_log_texto_indice i
   WHERE NOT EXISTS (SELECT 1 FROM kovra_mat.integracao_log_texto_pendente p
                      WHERE p.id_integracao_log = i.id_integracao_log)
  UNION ALL
  SELECT l.id_integracao_log, kovra_mat.integracao_log_texto_de(l)
    FROM kovra_mat.integracao_log_texto_pendente p
    JOIN kovra_mat.integracao_log l ON l.id_integracao_log = p.id_integracao_log;

CREATE FUNCTION kovra_mat.integracao_log_texto_sync() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    DELETE FROM kovra_mat.integracao_log_texto_pendente WHERE id_integracao_log = OLD.id_integracao_log;
    DELETE FROM kovra_mat.integracao_log_texto_indice WHERE id_integracao_log = OLD.id_integracao_log;
    RETURN OLD;
  END IF;
  -- The entry waits first, then its old text goes: a session indexing it meanwhile is waited for.
  INSERT INTO kovra_mat.integracao_log_texto_pendente (id_integracao_log)
  VALUES (NEW.id_integracao_log) ON CONFLICT DO NOTHING;
  IF TG_OP = 'UPDATE' THEN
    DELETE FROM kovra_mat.integracao_log_texto_indice WHERE id_integracao_log = OLD.id_integracao_log;
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER integracao_log_texto_sync
  AFTER INSERT OR UPDATE OF json_envio, json_retorno, mensagem_retorno OR DELETE ON kovra_mat.integracao_log
  FOR EACH ROW EXECUTE FUNCTION kovra_mat.integracao_log_texto_sync();

-- Indexes the waiting entries. Entries another session is indexing at the same moment are left to
-- it (the view reads them from the log meanwhile).
CREATE PROCEDURE kovra_mat.indexar_texto_log_pendente() LANGUAGE sql AS $$
  WITH feitos AS (
    DELETE FROM kovra_mat.integracao_log_texto_pendente p
     WHERE p.id_integracao_log IN (SELECT id_integracao_log FROM kovra_mat.integracao_log_texto_pendente
                                    FOR UPDATE SKIP LOCKED)
    RETURNING p.id_integracao_log)
  INSERT INTO kovra_mat.integracao_log_texto_indice (id_integracao_log, texto)
  SELECT l.id_integracao_log, kovra_mat.integracao_log_texto_de(l)
    FROM feitos f JOIN kovra_mat.integracao_log l ON l.id_integracao_log = f.id_integracao_log
  ON CONFLICT (id_integracao_log) DO UPDATE SET texto = EXCLUDED.texto
$$;
