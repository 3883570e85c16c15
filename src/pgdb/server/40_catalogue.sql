-- The two packages of the integration catalogue (KOVRA_MAT.PKG_INTEGRACAO_RECURSO and
-- KOVRA_MAT.PKG_INTEGRACAO_LOG), with the arguments and effects the console and the API client
-- rely on.

CREATE PROCEDURE kovra_mat.pkg_integracao_recurso$criar_job_integracao_recurso(
    job numeric, p_nextdate timestamp, p_interval text, p_what text)
LANGUAGE plpgsql AS $$
BEGIN
  IF job IS NULL THEN
    RAISE EXCEPTION '%', 'ORA-20001: KOVRA_MAT.PKG_INTEGRACAO_RECURSO.CRIAR_JOB_INTEGRACAO_RECURSO: número do job não informado.';
  END IF;
  IF p_what IS NULL THEN
    RAISE EXCEPTION '%', 'ORA-20001: KOVRA_MAT.PKG_INTEGRACAO_RECURSO.CRIAR_JOB_INTEGRACAO_RECURSO: bloco PL/SQL do job não informado.';
  END IF;
  CALL dbms_job.isubmit(job, p_what, p_nextdate, p_interval);
END $$;

CREATE PROCEDURE kovra_mat.pkg_integracao_recurso$drop_job_integracao_recurso(job numeric)
LANGUAGE plpgsql AS $$
BEGIN
  CALL dbms_job.remove(job);
END $$;

-- A paused resource's job runs only after "Retomar": running it would un-break it. A database
-- without the pause table has no pause.
CREATE PROCEDURE kovra_mat.pkg_integracao_recurso$executa_job(job numeric) LANGUAGE plpgsql AS $$
DECLARE
  v_job numeric := job;
  v_recurso numeric;
  v_usuario text;
  v_quando timestamp(0);
  v_motivo text;
BEGIN
  BEGIN
    SELECT pa.id_integracao_recurso, pa.usuario, pa.data_pausa, pa.motivo
      INTO v_recurso, v_usuario, v_quando, v_motivo
      FROM kovra_mat.integracao_recurso_pausa pa
      JOIN kovra_mat.integracao_recurso r ON r.id_integracao_recurso = pa.id_integracao_recurso
     WHERE r.id_job = v_job
     LIMIT 1;
  EXCEPTION WHEN undefined_table THEN
    v_recurso := NULL;
  END;
  IF v_recurso IS NOT NULL THEN
    RAISE EXCEPTION '%', 'ORA-20010: O job ' || v_job || ' do recurso ' || v_recurso
      || ' não foi executado: pausado por ' || v_usuario || ' em '
      || to_char(v_quando, 'DD/MM/YYYY HH24:MI:SS') || ': ' || v_motivo
      || '. Retome o recurso para executar o job.';
  END IF;
  CALL dbms_job.run(job);
END $$;

-- The pauses whose end has passed (DATA_FIM_PAUSA): each resource's job is unbroken with its
-- next run FREQUENCIA minutes from now, as "Retomar" does, the pause goes and the history says
-- so. Run by a job of the queue. A database without the pause table or its end column has no
-- pause to lift.
CREATE PROCEDURE kovra_mat.pkg_integracao_recurso$retomar_pausas_vencidas() LANGUAGE plpgsql AS $$
DECLARE
  p record;
BEGIN
  FOR p IN
    SELECT pa.id_integracao_recurso, pa.motivo, j.job, r.frequencia
      FROM kovra_mat.integracao_recurso_pausa pa
      LEFT JOIN kovra_mat.integracao_recurso r ON r.id_integracao_recurso = pa.id_integracao_recurso
      LEFT JOIN ic.job j ON j.job = r.id_job
     WHERE pa.data_fim_pausa <= ic.sysdate()
     ORDER BY pa.id_integracao_recurso
       FOR UPDATE OF pa
  LOOP
    IF p.job IS NOT NULL THEN
      CALL dbms_job.broken(p.job, false,
        (ic.sysdate()::timestamp + make_interval(secs => coalesce(p.frequencia, 0)::double precision * 60))::timestamp(0));
    END IF;
    INSERT INTO kovra_mat.integracao_recurso_historico
        (id_integracao_recurso, data_acao, usuario, acao, detalhe)
      VALUES (p.id_integracao_recurso, ic.sysdate(), current_user, 'RETOMAR',
              'Retomado automaticamente (pausa: ' || p.motivo || ')');
    DELETE FROM kovra_mat.integracao_recurso_pausa
     WHERE id_integracao_recurso = p.id_integracao_recurso;
  END LOOP;
EXCEPTION WHEN undefined_table OR undefined_column THEN
  NULL;
END $$;

-- One INTEGRACAO_LOG row: creation time and time stamp from the server clock, the session's
-- company, a numeric key in CHAVE and any other key in CHAVE_CARACTER, RESOLVE_INTEGRACAO 1 for a
-- failed situation ("Falha ..."). An entry "Resolvido" (a successful re-send, whose client always
-- passes p_resolve_pendencia 0), or any situation that is not a failure with
-- p_resolve_pendencia = 1, closes the resource's earlier entries still pending for the same
-- identifier and key: they get ID_RESOLVE_INTEGRACAO = the new entry's id (and
-- RESOLVE_INTEGRACAO 0). Returns the new entry's key.
-- Its statements run with generic plans: a plan made for the values at hand would copy the
-- documents (tens of megabytes) into the plan as constants, several times over.
CREATE FUNCTION kovra_mat.pkg_integracao_log$inserir(
    p_id_integracao_recurso numeric, p_identificador text, p_chave text, p_situacao text,
    p_jsonenvio text, p_jsonretorno text, p_mensagemretorno text, p_resolve_pendencia numeric,
    p_id_vizodirurid_contingencia numeric)
RETURNS numeric LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  v_chave numeric;
  v_caracter text;
  v_falha boolean := upper(substr(coalesce(p_situacao, ''), 1, 5)) = 'FALHA';
  v_agora timestamp(0) := ic.sysdate();
  v_id numeric;
BEGIN
  IF p_id_integracao_recurso IS NULL THEN
    RAISE EXCEPTION '%', 'ORA-01400: cannot insert NULL into ("KOVRA_MAT"."INTEGRACAO_LOG"."ID_INTEGRACAO_RECURSO")';
  END IF;
  PERFORM 1 FROM kovra_mat.integracao_recurso WHERE id_integracao_recurso = p_id_integracao_recurso;
  IF NOT FOUND THEN
    RAISE EXCEPTION '%', 'ORA-02291: integrity constraint (KOVRA_MAT.FK_INTEGRACAO_LOG_RECURSO) violated - parent key not found';
  END IF;
  IF p_chave ~ '^[-+]?[0-9]*[.,]?[0-9]*$' AND p_chave ~ '[0-9]' THEN
    v_chave := replace(p_chave, ',', '.')::numeric;
  ELSE
    v_caracter := nullif(p_chave, '');
  END IF;
  INSERT INTO kovra_mat.integracao_log (id_integracao_recurso, timestamp_log, data_criacao_log,
      codigo_empresa, identificador, chave, chave_caracter, situacao, json_envio, json_retorno,
      mensagem_retorno, resolve_integracao, id_resolve_integracao, id_vizodirurid_contingencia)
    VALUES (p_id_integracao_recurso, v_agora, v_agora, kovra.pkg_kovra$get_empresa(),
      nullif(p_identificador, ''), v_chave, v_caracter, nullif(p_situacao, ''),
      nullif(p_jsonenvio, ''), nullif(p_jsonretorno, ''), nullif(p_mensagemretorno, ''),
      CASE WHEN v_falha THEN 1 ELSE 0 END, NULL, p_id_vizodirurid_contingencia)
    RETURNING id_integracao_log INTO v_id;
  IF ((p_resolve_pendencia = 1 AND NOT v_falha) OR upper(coalesce(p_situacao, '')) = 'RESOLVIDO')
     AND (v_chave IS NOT NULL OR v_caracter IS NOT NULL) THEN
    UPDATE kovra_mat.integracao_log
       SET resolve_integracao = 0, id_resolve_integracao = v_id
     WHERE id_integracao_recurso = p_id_integracao_recurso AND resolve_integracao = 1
       AND id_resolve_integracao IS NULL AND id_integracao_log < v_id
       AND coalesce(identificador, '-') = coalesce(nullif(p_identificador, ''), '-')
       AND (chave = v_chave OR chave_caracter = v_caracter);
  END IF;
  RETURN v_id;
END $$;

CREATE PROCEDURE kovra_mat.pkg_integracao_log$inserir_log(
    p_id_integracao_recurso numeric, p_identificador text, p_chave text, p_situacao text,
    p_jsonenvio text, p_jsonretorno text, p_mensagemretorno text,
    p_resolve_pendencia numeric DEFAULT 0, p_id_vizodirurid_contingencia numeric DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM kovra_mat.pkg_integracao_log$inserir(p_id_integracao_recurso, p_identificador, p_chave,
    p_situacao, p_jsonenvio, p_jsonretorno, p_mensagemretorno, p_resolve_pendencia,
    p_id_vizodirurid_contingencia);
END $$;
