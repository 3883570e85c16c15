-- The text of every log entry, for the console's log search: the server's form of the stand-in's
-- KOVRA_MAT.INTEGRACAO_LOG_TEXTO (ID_INTEGRACAO_LOG, TEXTO), with
--   TEXTO = TEXTO_PESQUISA(JSON_ENVIO || CHR(10) || JSON_RETORNO || CHR(10) || MENSAGEM_RETORNO)
-- searched with TEXTO LIKE '%text%', the text folded the same way.
--
-- The log itself carries the index: a trigram index (pg_trgm) over the folded text of each entry,
-- kept by the server as entries are written, changed and deleted, so a search never waits for
-- indexing and no copy of the text is stored. `fastupdate` lets an insert add its trigrams to
-- the index's pending list instead of its tree. Only texts up to 64 kB are indexed, as on the
-- stand-in: an exchange logs documents of tens of megabytes, and pg_trgm takes about 0.9 s for
-- the trigrams of 13 MB. A longer text is listed in INTEGRACAO_LOG_TEXTO_LONGO, and a search
-- reads it whole.
CREATE EXTENSION IF NOT EXISTS pg_trgm;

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

-- Whether an entry's three texts hold more than 64 kB (octet_length reads a stored text's size
-- without reading the text).
CREATE FUNCTION kovra_mat.integracao_log_texto_longo(envio text, retorno text, mensagem text)
RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT coalesce(pg_catalog.octet_length(envio), 0) OPERATOR(pg_catalog.+)
         coalesce(pg_catalog.octet_length(retorno), 0) OPERATOR(pg_catalog.+)
         coalesce(pg_catalog.octet_length(mensagem), 0) OPERATOR(pg_catalog.>) 65536
$$;

-- The folded text of an entry.
CREATE FUNCTION kovra_mat.integracao_log_texto_de(envio text, retorno text, mensagem text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT ic.texto_pesquisa(coalesce(envio, '') OPERATOR(pg_catalog.||) chr(10) OPERATOR(pg_catalog.||)
               coalesce(retorno, '') OPERATOR(pg_catalog.||) chr(10) OPERATOR(pg_catalog.||)
               coalesce(mensagem, ''))
$$;

-- The indexed text of an entry: its folded text, NULL for a long one.
CREATE FUNCTION kovra_mat.integracao_log_texto_indexado(envio text, retorno text, mensagem text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN NOT kovra_mat.integracao_log_texto_longo(envio, retorno, mensagem)
              THEN kovra_mat.integracao_log_texto_de(envio, retorno, mensagem) END
$$;

CREATE INDEX integracao_log_texto_trgm ON kovra_mat.integracao_log
  USING gin (kovra_mat.integracao_log_texto_indexado(json_envio, json_retorno, mensagem_retorno)
             gin_trgm_ops)
  WITH (fastupdate = on);

CREATE TABLE kovra_mat.integracao_log_texto_longo (id_integracao_log numeric PRIMARY KEY);

CREATE VIEW kovra_mat.integracao_log_texto AS
  SELECT l.id_integracao_log,
         kovra_mat.integracao_log_texto_indexado(l.json_envio, l.json_retorno, l.mensagem_retorno) AS texto
    FROM kovra_mat.integracao_log l
   WHERE kovra_mat.integracao_log_texto_indexado(l.json_envio, l.json_retorno, l.mensagem_retorno) IS NOT NULL
  UNION ALL
  SELECT l.id_integracao_log,
         kovra_mat.integracao_log_texto_de(l.json_envio, l.json_retorno, l.mensagem_retorno)
    FROM kovra_mat.integracao_log_texto_longo g
    JOIN kovra_mat.integracao_log l ON l.id_integracao_log = g.id_integracao_log;

-- Keeps the list of long texts. Only a long text (old or new) calls it.
CREATE FUNCTION kovra_mat.integracao_log_texto_longo_sync() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    DELETE FROM kovra_mat.integracao_log_texto_longo WHERE id_integracao_log = OLD.id_integracao_log;
  END IF;
  IF TG_OP <> 'DELETE' AND
     kovra_mat.integracao_log_texto_longo(NEW.json_envio, NEW.json_retorno, NEW.mensagem_retorno) THEN
    INSERT INTO kovra_mat.integracao_log_texto_longo (id_integracao_log) VALUES (NEW.id_integracao_log);
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER integracao_log_texto_longo_ins AFTER INSERT ON kovra_mat.integracao_log
  FOR EACH ROW
  WHEN (kovra_mat.integracao_log_texto_longo(NEW.json_envio, NEW.json_retorno, NEW.mensagem_retorno))
  EXECUTE FUNCTION kovra_mat.integracao_log_texto_longo_sync();

CREATE TRIGGER integracao_log_texto_longo_upd
  AFTER UPDATE OF id_integracao_log, json_envio, json_retorno, mensagem_retorno ON kovra_mat.integracao_log
  FOR EACH ROW
  WHEN (kovra_mat.integracao_log_texto_longo(OLD.json_envio, OLD.json_retorno, OLD.mensagem_retorno) OR
        kovra_mat.integracao_log_texto_longo(NEW.json_envio, NEW.json_retorno, NEW.mensagem_retorno))
  EXECUTE FUNCTION kovra_mat.integracao_log_texto_longo_sync();

CREATE TRIGGER integracao_log_texto_longo_del AFTER DELETE ON kovra_mat.integracao_log
  FOR EACH ROW
  WHEN (kovra_mat.integracao_log_texto_longo(OLD.json_envio, OLD.json_retorno, OLD.mensagem_retorno))
  EXECUTE FUNCTION kovra_mat.integracao_log_texto_longo_sync();
