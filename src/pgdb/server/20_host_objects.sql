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

-- The accounting run's inconsistencies: noted in the session while the run goes on, written to
-- INCONSISTENCIA_CONTABILIZACAO by grava_inconsistencia.
CREATE PROCEDURE kovra_fis.pkg_inconsistencia_contabil$registra_inconsistencia(
    p_data oracle.date, p_chave numeric, p_especie text, p_documento text, p_descricao text)
LANGUAGE plpgsql AS $$
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS ic_inconsistencia (
    data timestamp(0), chave numeric, especie text, documento text, descricao text);
  INSERT INTO ic_inconsistencia VALUES (p_data, p_chave, p_especie, p_documento, p_descricao);
END $$;

CREATE PROCEDURE kovra_fis.pkg_inconsistencia_contabil$zera_inconsistencia() LANGUAGE plpgsql AS $$
BEGIN
  DROP TABLE IF EXISTS ic_inconsistencia;
END $$;

CREATE PROCEDURE kovra_fis.pkg_inconsistencia_contabil$grava_inconsistencia() LANGUAGE plpgsql AS $$
BEGIN
  IF to_regclass('pg_temp.ic_inconsistencia') IS NULL THEN
    RETURN;
  END IF;
  INSERT INTO kovra_fis.inconsistencia_contabilizacao
    (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT kovra.pkg_kovra$get_empresa(), data, chave, especie, documento, descricao
    FROM ic_inconsistencia;
  DROP TABLE ic_inconsistencia;
END $$;

-- A demo accounting run that notes two inconsistencies and fails. (PostgreSQL has no package
-- state that outlives a rollback: the notes go with the failed run's transaction.)
CREATE PROCEDURE kovra_fis.ctb_online() LANGUAGE plpgsql AS $$
BEGIN
  CALL kovra_fis.pkg_inconsistencia_contabil$registra_inconsistencia(trunc(ic.sysdate()), 104233,
    'NOTA FISCAL ENTRADA', '000.458.221', 'Conta contábil do fornecedor não informada.');
  CALL kovra_fis.pkg_inconsistencia_contabil$registra_inconsistencia(trunc(ic.sysdate()), 104240,
    'DUPLICATA A PAGAR', '7781/1', 'Centro de custo inativo para o período contábil.');
  RAISE EXCEPTION E'ORA-20500: CTB_ONLINE: a contabilização on-line encontrou inconsistências.\nORA-06512: at "KOVRA_FIS.CTB_ONLINE", line 212';
END $$;
