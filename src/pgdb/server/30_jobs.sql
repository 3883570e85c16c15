-- The job queue with Oracle's DBMS_JOB semantics, run inside the server (pg_cron calls
-- ic.run_due_jobs() every minute; `ic-host run-jobs` calls it too). DBA_JOBS shows it.
--
-- - A job runs its PL/SQL block (WHAT) first at NEXT_DATE; when a run starts, its next date is
--   the value of its INTERVAL expression (an Oracle date expression such as
--   "(sysdate + (1/24/60) *15)"); a NULL interval removes the job after a successful run.
-- - Several runners may work at once: a runner takes a due job with FOR UPDATE SKIP LOCKED and
--   commits its run before it takes the next, so each due run happens exactly once.
-- - A run that meets a row another session holds (lock time-out, deadlock) is not a failure: the
--   job stays due and runs again at the next tick. Any other failure is rolled back and counted;
--   the job is retried after 1, 2, 4 ... minutes (never later than its interval would schedule
--   it), and after 16 failures in a row it is broken (BROKEN = 'Y').

CREATE SCHEMA dbms_job;
GRANT USAGE ON SCHEMA dbms_job TO PUBLIC;

CREATE TABLE ic.job (
  job        numeric PRIMARY KEY,
  log_user   text NOT NULL DEFAULT current_user,
  last_date  timestamp(0),
  this_date  timestamp(0),
  next_date  timestamp(0) NOT NULL,
  broken     varchar(1) NOT NULL DEFAULT 'N',
  interval   text,
  failures   integer NOT NULL DEFAULT 0,
  what       text NOT NULL
);

CREATE VIEW ic.dba_jobs AS
  SELECT job, log_user, log_user AS priv_user, log_user AS schema_user,
         last_date::oracle.date AS last_date, this_date::oracle.date AS this_date,
         next_date::oracle.date AS next_date, broken, interval, failures, what
    FROM ic.job;
GRANT SELECT ON ic.dba_jobs TO PUBLIC;

-- The statements of a job's block as PostgreSQL runs them. WHAT is a block of the form the
-- catalogue writes: "begin <call or DML>; ... COMMIT; end;" (procedure calls with or without
-- arguments, DML, NULL, COMMIT). The runner commits each run itself, so COMMIT is dropped.
CREATE FUNCTION ic.job_statements(p_what text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  body text;
  part text;
  out text[] := '{}';
  m text[];
BEGIN
  body := regexp_replace(p_what, '^\s*begin\s', '', 'i');
  body := regexp_replace(body, '\send\s*;?\s*$', '', 'i');
  FOREACH part IN ARRAY regexp_split_to_array(body, ';') LOOP
    part := btrim(part, E' \t\r\n');
    CONTINUE WHEN part = '' OR upper(part) IN ('COMMIT', 'NULL');
    part := regexp_replace(part, '\msysdate\M', 'ic.sysdate()', 'gi');
    IF part ~* '^(insert|update|delete|merge)\M' THEN
      out := out || part;
      CONTINUE;
    END IF;
    m := regexp_match(part, '^([A-Za-z_][A-Za-z0-9_$#]*)\.([A-Za-z_][A-Za-z0-9_$#]*)\.([A-Za-z_][A-Za-z0-9_$#]*)\s*(\(.*\))?$', 's');
    IF m IS NOT NULL THEN
      out := out || format('CALL %s.%s(%s)', m[1], lower(m[2]) || '$' || lower(m[3]),
                           coalesce(substr(m[4], 2, length(m[4]) - 2), ''));
      CONTINUE;
    END IF;
    m := regexp_match(part, '^([A-Za-z_][A-Za-z0-9_$#.]*)\s*(\(.*\))?$', 's');
    IF m IS NULL THEN
      RAISE EXCEPTION '%', 'ORA-06550: PLS-00103: the job''s block cannot be run: ' || part;
    END IF;
    out := out || format('CALL %s(%s)', m[1], coalesce(substr(m[2], 2, length(m[2]) - 2), ''));
  END LOOP;
  RETURN out;
END $$;

-- The value of an interval expression now.
CREATE FUNCTION ic.job_next_date(p_interval text) RETURNS timestamp(0) LANGUAGE plpgsql
SET search_path = ic, oracle, pg_catalog, public AS $$
DECLARE
  v timestamp(0);
BEGIN
  IF p_interval IS NULL OR btrim(p_interval) = '' THEN
    RETURN NULL;
  END IF;
  EXECUTE 'SELECT (' || regexp_replace(p_interval, '\msysdate\M', 'ic.sysdate()', 'gi') || ')::timestamp(0)'
    INTO v;
  RETURN v;
END $$;

CREATE PROCEDURE dbms_job.isubmit(job numeric, what text, next_date timestamp, "interval" text DEFAULT 'null',
                                  no_parse boolean DEFAULT false)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM ic.job_statements(what);  -- a block the runner could not run is refused now
  INSERT INTO ic.job (job, next_date, interval, what)
    VALUES (isubmit.job, coalesce(isubmit.next_date, ic.sysdate()), nullif(lower(btrim(isubmit."interval")), 'null'),
            isubmit.what);
EXCEPTION WHEN unique_violation THEN
  RAISE EXCEPTION '%', 'ORA-00001: unique constraint (SYS.I_JOB_JOB) violated';
END $$;

CREATE PROCEDURE dbms_job.remove(p_job numeric) LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM ic.job WHERE job = p_job;
  IF NOT FOUND THEN
    RAISE EXCEPTION '%', 'ORA-23421: job number ' || p_job || ' is not a job in the job queue';
  END IF;
END $$;

CREATE PROCEDURE dbms_job.broken(p_job numeric, p_broken boolean, p_next_date timestamp DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  -- As in Oracle: a broken job's next date is 01/01/4000; a repaired one runs next at the date
  -- given, or now.
  UPDATE ic.job SET broken = CASE WHEN p_broken THEN 'Y' ELSE 'N' END,
                    next_date = CASE WHEN p_broken THEN TIMESTAMP '4000-01-01'
                                     ELSE coalesce(p_next_date, ic.sysdate()) END
   WHERE job = p_job;
  IF NOT FOUND THEN
    RAISE EXCEPTION '%', 'ORA-23421: job number ' || p_job || ' is not a job in the job queue';
  END IF;
END $$;

-- Runs one job's block now and records the outcome; returns NULL on success, the error text on
-- failure, 'busy' when the run met a row another session holds. The caller holds the job's row.
CREATE FUNCTION ic.job_execute(p_job numeric) RETURNS text LANGUAGE plpgsql
SET search_path = ic, oracle, pg_catalog, public AS $$
DECLARE
  j ic.job;
  st text;
  started timestamp(0) := ic.sysdate();
  following timestamp(0);
  err text;
BEGIN
  SELECT * INTO j FROM ic.job WHERE job = p_job;
  following := ic.job_next_date(j.interval);
  BEGIN
    PERFORM set_config('lock_timeout', '5s', true);
    FOREACH st IN ARRAY ic.job_statements(j.what) LOOP
      EXECUTE st;
    END LOOP;
  EXCEPTION
    WHEN lock_not_available OR deadlock_detected THEN
      RETURN 'busy';
    WHEN OTHERS THEN
      err := SQLERRM;
  END;
  IF err IS NULL THEN
    IF following IS NULL THEN
      DELETE FROM ic.job WHERE job = p_job;
    ELSE
      UPDATE ic.job SET last_date = started, this_date = NULL, next_date = following,
                        failures = 0, broken = 'N'
       WHERE job = p_job;
    END IF;
    RETURN NULL;
  END IF;
  UPDATE ic.job
     SET failures = failures + 1,
         broken = CASE WHEN failures + 1 >= 16 THEN 'Y' ELSE broken END,
         this_date = NULL,
         next_date = least(coalesce(following, 'infinity'),
                           started + make_interval(mins => (2 ^ least(failures, 20))::integer))
   WHERE job = p_job;
  RETURN err;
END $$;

-- DBMS_JOB.RUN: the job now, in the caller's session and transaction. A failure is raised as
-- ORA-12011 followed by the job's own error (and, being rolled back with the caller's statement,
-- is not counted).
CREATE PROCEDURE dbms_job.run(p_job numeric, p_force boolean DEFAULT false) LANGUAGE plpgsql AS $$
DECLARE
  err text;
BEGIN
  PERFORM 1 FROM ic.job WHERE job = p_job FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION '%', 'ORA-23421: job number ' || p_job || ' is not a job in the job queue';
  END IF;
  err := ic.job_execute(p_job);
  IF err = 'busy' THEN
    RAISE EXCEPTION '%', 'ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired';
  ELSIF err IS NOT NULL THEN
    RAISE EXCEPTION '%', E'ORA-12011: execution of 1 jobs failed\n' || err;
  END IF;
END $$;

CREATE PROCEDURE dbms_job.next_date(p_job numeric, p_next_date timestamp) LANGUAGE plpgsql AS $$
BEGIN
  UPDATE ic.job SET next_date = p_next_date WHERE job = p_job;
  IF NOT FOUND THEN
    RAISE EXCEPTION '%', 'ORA-23421: job number ' || p_job || ' is not a job in the job queue';
  END IF;
END $$;

-- The runner: every job that is not broken and is due by the server clock, each committed on its
-- own. Safe to run in several sessions at once. Returns through p_runs the number of runs.
CREATE PROCEDURE ic.run_due_jobs(INOUT p_runs integer DEFAULT 0) LANGUAGE plpgsql AS $$
DECLARE
  j numeric;
  err text;
  busy numeric[] := '{}';
BEGIN
  p_runs := 0;
  LOOP
    SELECT job INTO j FROM ic.job
     WHERE broken = 'N' AND next_date <= ic.sysdate() AND job <> ALL (busy)
     ORDER BY next_date, job
     LIMIT 1
     FOR UPDATE SKIP LOCKED;
    EXIT WHEN NOT FOUND;
    err := ic.job_execute(j);
    IF err = 'busy' THEN
      -- Left due for the next tick rather than tried again now.
      busy := busy || j;
      COMMIT;
      CONTINUE;
    END IF;
    p_runs := p_runs + 1;
    COMMIT;
  END LOOP;
END $$;
