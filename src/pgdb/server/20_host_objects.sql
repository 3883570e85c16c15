-- The host ERP's own objects that the library calls. A package routine SCHEMA.PACKAGE.ROUTINE is
-- the routine SCHEMA."PACKAGE$ROUTINE" here (the backend rewrites the calls); routines called in
-- blocks are procedures, routines called in expressions are functions. Package state lives in
-- the session's settings (kovra.*), as Oracle keeps it per session.

-- The host's Brazilian settings for the session (see ic.nls_brasileiro): texts read as dates day
-- first; TO_CHAR and TO_NUMBER follow kovra.nls_language.
CREATE PROCEDURE kovra.set_nls_parameters() LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('DateStyle', 'ISO, DMY', false);
  PERFORM set_config('kovra.nls_language', 'BRAZILIAN PORTUGUESE', false);
END $$;

-- KOVRA.KOVRA_SESSION holds the current session's rows only, as a temporary table does (see
-- the stand-in's schema/10_kovra.sql). A session's id comes from a sequence the first time it is
-- asked for; the session then holds an advisory lock on it (class 10501) until it ends, whatever
-- is rolled back, so the id is found again from the session's locks and the rows of sessions
-- that have ended (their lock gone) are removed when a new session takes its id.
CREATE SEQUENCE kovra.kovra_session_seq AS integer CYCLE;

CREATE FUNCTION kovra.kovra_session_remove_ended() RETURNS void LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog AS $$
  DELETE FROM kovra.kovra_session_linha l
   WHERE NOT EXISTS (SELECT 1 FROM pg_locks k
                      WHERE k.locktype = 'advisory' AND k.granted AND k.classid = 10501
                        AND k.objsubid = 2 AND k.objid::text = l.id_sessao
                        AND k.database = (SELECT oid FROM pg_database
                                           WHERE datname = current_database()))
$$;

-- STABLE: the id does not change within a session, so a statement reads it once.
CREATE FUNCTION kovra.sessao_atual() RETURNS text LANGUAGE plpgsql STABLE
SET search_path = pg_catalog AS $$
DECLARE
  id bigint := nullif(current_setting('kovra.sessao', true), '')::bigint;
BEGIN
  IF id IS NULL THEN
    SELECT k.objid::bigint INTO id FROM pg_locks k
     WHERE k.locktype = 'advisory' AND k.granted AND k.classid = 10501 AND k.objsubid = 2
       AND k.pid = pg_backend_pid();
  END IF;
  IF id IS NULL THEN
    id := nextval('kovra.kovra_session_seq');
    PERFORM pg_advisory_lock(10501, id::integer);
    PERFORM kovra.kovra_session_remove_ended();
  END IF;
  -- Kept in a setting so later calls need no lock lookup; a rollback that undoes the setting
  -- only sends the next call to the locks again.
  PERFORM set_config('kovra.sessao', id::text, false);
  RETURN id::text;
END $$;

ALTER TABLE kovra.kovra_session_linha ALTER COLUMN id_sessao SET DEFAULT kovra.sessao_atual();
CREATE VIEW kovra.kovra_session AS
  SELECT name, c_value, n_value FROM kovra.kovra_session_linha
   WHERE id_sessao = kovra.sessao_atual();
-- Sessions reach the rows only through the view (which reads the table as its owner).
REVOKE ALL ON kovra.kovra_session_linha FROM PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON kovra.kovra_session TO PUBLIC;

CREATE PROCEDURE kovra.pkg_kovra$set_empresa(p_empresa numeric) LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('kovra.empresa', p_empresa::text, false);
END $$;

CREATE FUNCTION kovra.pkg_kovra$get_empresa() RETURNS numeric LANGUAGE sql STABLE AS
  $$ SELECT coalesce(nullif(current_setting('kovra.empresa', true), '')::numeric, 1) $$;

-- Permission flags: 1 forbids, NULL (the default) permits.
CREATE FUNCTION kovra.pkg_kovra$get_no_insert() RETURNS numeric LANGUAGE sql STABLE AS
  $$ SELECT nullif(current_setting('kovra.no_insert', true), '')::numeric $$;
CREATE FUNCTION kovra.pkg_kovra$get_no_update() RETURNS numeric LANGUAGE sql STABLE AS
  $$ SELECT nullif(current_setting('kovra.no_update', true), '')::numeric $$;
CREATE FUNCTION kovra.pkg_kovra$get_no_delete() RETURNS numeric LANGUAGE sql STABLE AS
  $$ SELECT nullif(current_setting('kovra.no_delete', true), '')::numeric $$;
CREATE PROCEDURE kovra.pkg_kovra$set_no_insert(p_valor numeric) LANGUAGE plpgsql AS
  $$ BEGIN PERFORM set_config('kovra.no_insert', coalesce(p_valor::text, ''), false); END $$;
CREATE PROCEDURE kovra.pkg_kovra$set_no_update(p_valor numeric) LANGUAGE plpgsql AS
  $$ BEGIN PERFORM set_config('kovra.no_update', coalesce(p_valor::text, ''), false); END $$;
CREATE PROCEDURE kovra.pkg_kovra$set_no_delete(p_valor numeric) LANGUAGE plpgsql AS
  $$ BEGIN PERFORM set_config('kovra.no_delete', coalesce(p_valor::text, ''), false); END $$;

-- The digits of a text; NULL when there are none.
CREATE FUNCTION kovra.so_numero(p_texto text) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT nullif(regexp_replace(coalesce(p_texto, ''), '[^0-9]', '', 'g'), '') $$;

-- The user texts of database error codes, the same table as the stand-in's (written into this
-- table from it when the database is created: PgSchema::standInRows). TEXTO NULL: a code
-- that only says another error happened (a call stack line, an error in a PL/SQL block, failed
-- jobs); the error after it is the cause.
CREATE TABLE kovra.erro_mensagem (codigo text PRIMARY KEY, texto text);

-- The user text of a technical error message. The message's first code that is not a wrapper
-- decides: an application error (ORA-20000 to ORA-20999) gives its own text without the code and
-- the call stack lines after it; a code of KOVRA.ERRO_MENSAGEM its text; any other code, or none,
-- the message unchanged.
CREATE FUNCTION kovra.pkg_erro$mensagem_erro(p_mensagem text) RETURNS text LANGUAGE plpgsql
STABLE SET search_path = pg_catalog AS $$
DECLARE
  codigos text[];
  trechos text[];
  texto text;
  conhecido boolean;
BEGIN
  IF p_mensagem IS NULL OR p_mensagem = '' THEN
    RETURN NULL;
  END IF;
  SELECT array_agg(m[1] ORDER BY n) INTO codigos
    FROM regexp_matches(p_mensagem, '((?:ORA|PLS)-[0-9]{5})', 'g') WITH ORDINALITY AS r(m, n);
  -- trechos[i + 1]: the text after the i-th code, up to the next one.
  trechos := regexp_split_to_array(p_mensagem, '(?:ORA|PLS)-[0-9]{5}');
  FOR i IN 1 .. coalesce(array_length(codigos, 1), 0) LOOP
    SELECT e.texto INTO texto FROM kovra.erro_mensagem e WHERE e.codigo = codigos[i];
    conhecido := FOUND;
    CONTINUE WHEN conhecido AND texto IS NULL;
    IF codigos[i] ~ '^ORA-20[0-9]{3}$' THEN
      texto := btrim(regexp_replace(trechos[i + 1], '^:', ''), E' \t\n\x0B\f\r');
      IF texto <> '' THEN
        RETURN texto;
      END IF;
      EXIT;
    END IF;
    IF conhecido THEN
      RETURN texto;
    END IF;
    EXIT;
  END LOOP;
  RETURN p_mensagem;
END $$;
