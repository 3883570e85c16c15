-- The text of every log entry, for the console's log search: the server's form of the stand-in's
-- KOVRA_MAT.INTEGRACAO_LOG_TEXTO (ID_INTEGRACAO_LOG, TEXTO), with
--   TEXTO = LOWER(JSON_ENVIO || CHR(10) || JSON_RETORNO || CHR(10) || MENSAGEM_RETORNO)
-- kept in step with INTEGRACAO_LOG by a trigger. A trigram index answers TEXTO LIKE '%text%'.
CREATE EXTENSION IF NOT EXISTS pg_trgm;

CREATE TABLE kovra_mat.integracao_log_texto (
  id_integracao_log numeric PRIMARY KEY,
  texto text
);
CREATE INDEX integracao_log_texto_trgm ON kovra_mat.integracao_log_texto USING gin (texto gin_trgm_ops);

CREATE FUNCTION kovra_mat.integracao_log_texto_sync() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    DELETE FROM kovra_mat.integracao_log_texto WHERE id_integracao_log = OLD.id_integracao_log;
    RETURN OLD;
  END IF;
  INSERT INTO kovra_mat.integracao_log_texto (id_integracao_log, texto)
  VALUES (NEW.id_integracao_log,
          lower(coalesce(NEW.json_envio, '') OPERATOR(pg_catalog.||) chr(10) OPERATOR(pg_catalog.||)
                coalesce(NEW.json_retorno, '') OPERATOR(pg_catalog.||) chr(10) OPERATOR(pg_catalog.||)
                coalesce(NEW.mensagem_retorno, '')))
  ON CONFLICT (id_integracao_log) DO UPDATE SET texto = EXCLUDED.texto;
  RETURN NEW;
END $$;

CREATE TRIGGER integracao_log_texto_sync
  AFTER INSERT OR UPDATE OF json_envio, json_retorno, mensagem_retorno OR DELETE ON kovra_mat.integracao_log
  FOR EACH ROW EXECUTE FUNCTION kovra_mat.integracao_log_texto_sync();
