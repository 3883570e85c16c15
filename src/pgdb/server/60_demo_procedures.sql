-- The demo resources' own procedures (targets of the demo catalogue). Each NAME comes with
-- NAME_RESOLVE, which the log viewer calls with the id of a log entry (or, for a resource that
-- writes sub-items, of a log item). NAME finds its resource by P_ID_INTEGRACAO_RECURSO when the
-- caller passes it (the initial load does), else by the resource whose target, up to its first
-- "(", is NAME.

CREATE FUNCTION ic.demo_resource_of(p_routine text) RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
  v numeric;
BEGIN
  SELECT id_integracao_recurso INTO v FROM kovra_mat.integracao_recurso
   WHERE upper(btrim(split_part(stored_procedure, '(', 1))) = upper(btrim(p_routine))
   ORDER BY id_integracao_recurso LIMIT 1;
  IF NOT FOUND THEN
    RAISE EXCEPTION '%', 'ORA-20001: nenhum recurso de integração tem a rotina ' || upper(p_routine) || ' como alvo.';
  END IF;
  RETURN v;
END $$;

-- A run that works: a log entry "Executada" (with sub-items when the resource writes them) and
-- the resource's PONTEIRO_INTEGRACAO and ULTIMA_MENSAGEM.
CREATE PROCEDURE ic.demo_standard_run(p_routine text, p_id numeric, p_inicial text) LANGUAGE plpgsql AS $$
DECLARE
  v_id numeric := coalesce(p_id, ic.demo_resource_of(p_routine));
  v_now timestamp(0) := ic.sysdate();
  v_initial boolean := upper(btrim(coalesce(p_inicial, ''))) = 'S';
  v_pointer text := to_char(v_now, 'DD/MM/YYYY HH24:MI:SS');
  v_name text := upper(regexp_replace(p_routine, '^.*\.', ''));
  v_count integer;
  v_message text;
  v_log numeric;
  v_key text;
BEGIN
  v_count := CASE WHEN v_initial THEN 240 + v_id::integer
                  ELSE 1 + (extract(hour FROM v_now)::integer * 7 + extract(minute FROM v_now)::integer
                            + v_id::integer * 3) % 17 END;
  v_message := v_count || ' registros integrados.';
  v_log := kovra_mat.pkg_integracao_log$inserir(v_id,
    v_name || CASE WHEN v_initial THEN ' (Carga Inicial)' ELSE ' (Data)' END,
    to_char(v_now, 'DD/MM/YYYY'), 'Executada',
    E'{\n  "rotina": "' || v_name || E'",\n  "ponteiro": "' || v_pointer || E'",\n  "registros": ' || v_count || E'\n}',
    '{"result": 1, "status": "ok"}', v_message, 0, NULL);
  IF (SELECT gravar_log_subitem FROM kovra_mat.integracao_recurso WHERE id_integracao_recurso = v_id) = 1 THEN
    FOR i IN 1..3 LOOP
      v_key := (v_id * 1000 + (v_count + i) % 100)::text;
      INSERT INTO kovra_mat.integracao_log_item (id_integracao_log, chave, situacao, arquivo_envio,
          arquivo_retorno, mensagem_retorno, resolve_integracao)
        VALUES (v_log, v_key, 'Executada', '{"codigo": "' || v_key || '"}', '{"result": 1}', 'Success', 0);
    END LOOP;
  END IF;
  UPDATE kovra_mat.integracao_recurso SET ponteiro_integracao = v_pointer,
         ultima_mensagem = v_pointer || ' - ' || v_message
   WHERE id_integracao_recurso = v_id;
END $$;

-- A run that always fails with an application error (its job ends up broken).
CREATE PROCEDURE ic.demo_failing_run(p_routine text) LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION '%', E'ORA-20010: Falha na comunicação com o servidor de destino: tempo de conexão esgotado.\nORA-06512: at "'
    || upper(p_routine) || '", line 41';
END $$;

-- Resolves log entry p_id of the resource (or its log item p_id when the resource writes
-- sub-items): a "Resolvido" entry, and the failed one marked as resolved by it.
CREATE PROCEDURE ic.demo_standard_resolve(p_routine text, p_id numeric) LANGUAGE plpgsql AS $$
DECLARE
  v_resource numeric;
  v_items boolean;
  v_entry numeric;
  v_ident text;
  v_key text;
  v_sent text;
  v_open numeric;
  v_new numeric;
BEGIN
  IF p_id IS NULL THEN
    RAISE EXCEPTION '%', 'ORA-20002: ' || upper(p_routine) || '_RESOLVE: id não informado.';
  END IF;
  v_resource := ic.demo_resource_of(p_routine);
  v_items := (SELECT gravar_log_subitem FROM kovra_mat.integracao_recurso WHERE id_integracao_recurso = v_resource) = 1;
  IF v_items THEN
    SELECT i.id_integracao_log, l.identificador, i.chave, i.arquivo_envio, i.resolve_integracao
      INTO v_entry, v_ident, v_key, v_sent, v_open
      FROM kovra_mat.integracao_log_item i
      JOIN kovra_mat.integracao_log l ON l.id_integracao_log = i.id_integracao_log
     WHERE i.id_integracao_log_item = p_id AND l.id_integracao_recurso = v_resource;
  ELSE
    SELECT id_integracao_log, identificador, coalesce(chave_caracter, chave::text), json_envio,
           CASE WHEN id_resolve_integracao IS NULL THEN resolve_integracao ELSE 0 END
      INTO v_entry, v_ident, v_key, v_sent, v_open
      FROM kovra_mat.integracao_log
     WHERE id_integracao_log = p_id AND id_integracao_recurso = v_resource;
  END IF;
  IF NOT FOUND THEN
    RAISE EXCEPTION '%', 'ORA-20002: ' || CASE WHEN v_items THEN 'item de log ' ELSE 'registro de log ' END
      || p_id || ' não encontrado para o recurso ' || v_resource || '.';
  END IF;
  IF v_open <> 1 THEN
    RETURN;
  END IF;
  v_new := kovra_mat.pkg_integracao_log$inserir(v_resource, v_ident, v_key, 'Resolvido', v_sent,
    '{"result": 1, "status": "ok"}', 'Integração reprocessada pelo Resolve.', 0, NULL);
  IF v_items THEN
    INSERT INTO kovra_mat.integracao_log_item (id_integracao_log, chave, situacao, arquivo_envio,
        arquivo_retorno, mensagem_retorno, resolve_integracao)
      VALUES (v_new, v_key, 'Resolvido', v_sent, '{"result": 1}', 'Success', 0);
    UPDATE kovra_mat.integracao_log_item SET resolve_integracao = 0, situacao = 'Resolvido'
     WHERE id_integracao_log_item = p_id;
    PERFORM 1 FROM kovra_mat.integracao_log_item WHERE id_integracao_log = v_entry AND resolve_integracao = 1;
    IF FOUND THEN
      RETURN;
    END IF;
  END IF;
  UPDATE kovra_mat.integracao_log SET resolve_integracao = 0, id_resolve_integracao = v_new
   WHERE id_integracao_log = v_entry AND id_resolve_integracao IS NULL;
END $$;

-- Registers a resource procedure NAME ("SCHEMA.PACKAGE.ROUTINE") with NAME_RESOLVE.
CREATE PROCEDURE ic.demo_register_resource(p_name text, p_failing boolean DEFAULT false)
LANGUAGE plpgsql AS $$
DECLARE
  parts text[] := string_to_array(lower(p_name), '.');
  fn text := format('%I.%I', parts[1], parts[2] || '$' || parts[3]);
BEGIN
  EXECUTE format('CREATE OR REPLACE PROCEDURE %s(p_id_integracao_recurso numeric DEFAULT NULL, '
                 'p_inicial text DEFAULT NULL) LANGUAGE plpgsql AS %L', fn,
                 CASE WHEN p_failing THEN format('BEGIN CALL ic.demo_failing_run(%L); END', upper(p_name))
                      ELSE format('BEGIN CALL ic.demo_standard_run(%L, p_id_integracao_recurso, p_inicial); END', upper(p_name)) END);
  EXECUTE format('CREATE OR REPLACE PROCEDURE %s(p_id numeric DEFAULT NULL) LANGUAGE plpgsql AS %L',
                 format('%I.%I', parts[1], parts[2] || '$' || parts[3] || '_resolve'),
                 CASE WHEN p_failing THEN format('BEGIN CALL ic.demo_failing_run(%L); END', upper(p_name) || '_RESOLVE')
                      ELSE format('BEGIN CALL ic.demo_standard_resolve(%L, p_id); END', upper(p_name)) END);
END $$;

CALL ic.demo_register_resource('KOVRA_MAT.PKG_TERVALIS.ENVIAR_PEDIDOS');
CALL ic.demo_register_resource('KOVRA_MAT.PKG_TERVALIS.ENVIAR_PRODUTOS');
CALL ic.demo_register_resource('KOVRA_MAT.PKG_TERVALIS.ENVIAR_CLIENTES');
CALL ic.demo_register_resource('KOVRA_MAT.PKG_TERVALIS.ENVIAR_ESTOQUE');
CALL ic.demo_register_resource('KOVRA_MAT.PKG_BOLETO.CONSULTAR_BOLETOS');
CALL ic.demo_register_resource('KOVRA_MAT.PKG_LOGISTICA.ATUALIZAR_ENTREGAS');
CALL ic.demo_register_resource('KOVRA_MAT.PKG_TERVALIS.ENVIAR_FATURAMENTO', true);

-- The accounting run's inconsistencies. Oracle keeps them in package state, which outlives the
-- rollback of the failed run; here each one is written by a second connection of the server to
-- this same database (dblink), which commits on its own as an autonomous transaction does, so
-- the error dialog still finds them after the run's own work is undone. The connection is the
-- foreign server IC_AUTONOMA with a user mapping for the installing role: no password is kept in
-- a routine's text; a server that asks one of local connections takes it in the mapping
-- (ALTER USER MAPPING ... OPTIONS (ADD password ...)), in the catalogue.
CREATE EXTENSION IF NOT EXISTS dblink SCHEMA ic;

DO $$
DECLARE
  -- The way the installer came in: its TCP address, else the first socket folder.
  v_host text := coalesce(host(inet_server_addr()),
                          nullif(btrim(split_part(current_setting('unix_socket_directories'), ',', 1)), ''),
                          'localhost');
BEGIN
  DROP SERVER IF EXISTS ic_autonoma CASCADE;
  EXECUTE format('CREATE SERVER ic_autonoma FOREIGN DATA WRAPPER dblink_fdw '
                 'OPTIONS (host %L, port %L, dbname %L)',
                 v_host, current_setting('port'), current_database());
  EXECUTE format('CREATE USER MAPPING FOR %I SERVER ic_autonoma OPTIONS (user %L)',
                 current_user, current_user);
END $$;

-- The notes of every session, each kept under the session that wrote it.
CREATE TABLE ic.inconsistencia_nota (
  sessao text NOT NULL,
  ordem bigserial,
  codigo_empresa numeric,
  data timestamp(0),
  chave numeric,
  especie text,
  documento text,
  descricao text
);
CREATE INDEX inconsistencia_nota_sessao ON ic.inconsistencia_nota (sessao);

-- The session: its server process and when it started (a process id alone is used again).
CREATE FUNCTION ic.session_key(p_pid integer DEFAULT pg_backend_pid()) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT p_pid || '@' || extract(epoch FROM backend_start) FROM pg_stat_activity WHERE pid = p_pid
$$;

-- Runs a fixed statement of the notes on the autonomous connection. A database copied from
-- another (CREATE DATABASE ... TEMPLATE) or renamed still names the old one in the foreign
-- server: it is pointed here first.
CREATE FUNCTION ic.autonomous_exec(p_sql text) RETURNS void LANGUAGE plpgsql
SET search_path = ic, pg_catalog, public, pg_temp AS $$
BEGIN
  IF (SELECT o.option_value FROM pg_foreign_server s, pg_options_to_table(s.srvoptions) o
       WHERE s.srvname = 'ic_autonoma' AND o.option_name = 'dbname') IS DISTINCT FROM current_database() THEN
    EXECUTE format('ALTER SERVER ic_autonoma OPTIONS (SET dbname %L)', current_database());
  END IF;
  PERFORM dblink_exec('ic_autonoma', p_sql);
END $$;
REVOKE ALL ON FUNCTION ic.autonomous_exec(text) FROM PUBLIC;

-- Notes one inconsistency of the calling session, committed at once; the notes of sessions that
-- are gone go with it.
CREATE FUNCTION ic.note_inconsistency(p_empresa numeric, p_data timestamp, p_chave numeric,
    p_especie text, p_documento text, p_descricao text) RETURNS void LANGUAGE plpgsql
SECURITY DEFINER SET search_path = ic, pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM ic.autonomous_exec(format(
    'DELETE FROM ic.inconsistencia_nota n WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a '
    'WHERE n.sessao = ic.session_key(a.pid)); '
    'INSERT INTO ic.inconsistencia_nota (sessao, codigo_empresa, data, chave, especie, documento, descricao) '
    'VALUES (%L, %L::numeric, %L::pg_catalog.timestamp(0), %L::numeric, %L, %L, %L)',
    ic.session_key(), p_empresa, pg_catalog.to_char(p_data, 'YYYY-MM-DD HH24:MI:SS'), p_chave, p_especie,
    p_documento, p_descricao));
END $$;

-- The calling session's notes, in the order they were taken.
CREATE FUNCTION ic.session_inconsistencies() RETURNS SETOF ic.inconsistencia_nota LANGUAGE sql
STABLE SECURITY DEFINER SET search_path = ic, pg_catalog, public, pg_temp AS $$
  SELECT * FROM ic.inconsistencia_nota WHERE sessao = ic.session_key() ORDER BY ordem
$$;

-- Forgets the calling session's notes, at once (a reset of package state is not undone by a
-- rollback either).
CREATE FUNCTION ic.clear_inconsistencies() RETURNS void LANGUAGE plpgsql SECURITY DEFINER
SET search_path = ic, pg_catalog, public, pg_temp AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM ic.inconsistencia_nota WHERE sessao = ic.session_key()) THEN
    PERFORM ic.autonomous_exec(format('DELETE FROM ic.inconsistencia_nota WHERE sessao = %L',
                                      ic.session_key()));
  END IF;
END $$;

CREATE PROCEDURE kovra_fis.pkg_inconsistencia_contabil$registra_inconsistencia(
    p_data oracle.date, p_chave numeric, p_especie text, p_documento text, p_descricao text)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM ic.note_inconsistency(kovra.pkg_kovra$get_empresa(), p_data, p_chave, p_especie,
                                p_documento, p_descricao);
END $$;

CREATE PROCEDURE kovra_fis.pkg_inconsistencia_contabil$zera_inconsistencia() LANGUAGE plpgsql AS $$
BEGIN
  PERFORM ic.clear_inconsistencies();
END $$;

-- Writes the session's notes to INCONSISTENCIA_CONTABILIZACAO, in the caller's transaction.
CREATE PROCEDURE kovra_fis.pkg_inconsistencia_contabil$grava_inconsistencia() LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO kovra_fis.inconsistencia_contabilizacao
    (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao
    FROM ic.session_inconsistencies() ORDER BY ordem;
END $$;

-- A demo accounting run that notes two inconsistencies and fails.
CREATE PROCEDURE kovra_fis.ctb_online() LANGUAGE plpgsql AS $$
BEGIN
  CALL kovra_fis.pkg_inconsistencia_contabil$registra_inconsistencia(trunc(ic.sysdate()), 104233,
    'NOTA FISCAL ENTRADA', '000.458.221', 'Conta contábil do fornecedor não informada.');
  CALL kovra_fis.pkg_inconsistencia_contabil$registra_inconsistencia(trunc(ic.sysdate()), 104240,
    'DUPLICATA A PAGAR', '7781/1', 'Centro de custo inativo para o período contábil.');
  RAISE EXCEPTION E'ORA-20500: CTB_ONLINE: a contabilização on-line encontrou inconsistências.\nORA-06512: at "KOVRA_FIS.CTB_ONLINE", line 212';
END $$;
