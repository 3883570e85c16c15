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
