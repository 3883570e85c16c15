-- The host ERP's own objects that the library calls. A package routine SCHEMA.PACKAGE.ROUTINE is
-- the routine SCHEMA."PACKAGE$ROUTINE" here (the backend rewrites the calls); routines called in
-- blocks are procedures, routines called in expressions are functions. Package state lives in
-- the session's settings (kovra.*), as Oracle keeps it per session.

CREATE PROCEDURE kovra.set_nls_parameters() LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;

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

-- The user text of a technical error message: an application error (ORA-20000 to ORA-20999)
-- gives its own text without the code and the call stack lines after it; any other message is
-- returned unchanged.
CREATE FUNCTION kovra.pkg_erro$mensagem_erro(p_mensagem text) RETURNS text LANGUAGE plpgsql
IMMUTABLE AS $$
DECLARE
  m text[];
BEGIN
  m := regexp_match(p_mensagem, 'ORA-20[0-9]{3}: ([^\n]*)');
  IF m IS NOT NULL THEN
    RETURN m[1];
  END IF;
  RETURN p_mensagem;
END $$;
