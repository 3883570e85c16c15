-- The job queue with Oracle's DBMS_JOB semantics, run inside the server (pg_cron calls
-- ic.run_due_jobs() every minute; `ic-host run-jobs` calls it too). DBA_JOBS shows it.
--
-- - A job runs its PL/SQL block (WHAT) first at NEXT_DATE; when a run starts, its next date is
--   the value of its INTERVAL expression (an Oracle date expression such as
--   "(sysdate + (1/24/60) *15)"); a NULL interval removes the job after a successful run.
-- - Several runners may work at once: a runner takes a due job with FOR UPDATE SKIP LOCKED and
--   commits its run before it takes the next, so each due run happens exactly once.
-- - A run that meets a row another session holds (lock time-out, deadlock) is not a failure: the
--   job stays due and runs again at the next tick. Any other failure, its interval's as well as
--   its block's, is that job's alone: rolled back and counted, the job is retried after 1, 2,
--   4 ... minutes (never later than its interval would schedule it), and after 16 failures in a
--   row it is broken (BROKEN = 'Y', NEXT_DATE 01/01/4000 as Oracle shows it).
-- - DBMS_JOB refuses an interval it cannot evaluate (ORA-23319) and a block naming a procedure
--   that does not exist (PLS-00201) when they are given.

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

-- A job runs with the rights of the user who last gave its block or interval: only a superuser
-- may name another user, since everyone may write the queue's table.
CREATE FUNCTION ic.job_owner() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'INSERT' OR (NEW.what, NEW.interval, NEW.log_user)
                         IS DISTINCT FROM (OLD.what, OLD.interval, OLD.log_user) THEN
    NEW.log_user := current_user;
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER job_owner BEFORE INSERT OR UPDATE ON ic.job FOR EACH ROW EXECUTE FUNCTION ic.job_owner();

CREATE VIEW ic.dba_jobs AS
  SELECT job, log_user, log_user AS priv_user, log_user AS schema_user,
         last_date::oracle.date AS last_date, this_date::oracle.date AS this_date,
         next_date::oracle.date AS next_date, broken, interval, failures, what
    FROM ic.job;
GRANT SELECT ON ic.dba_jobs TO PUBLIC;
CREATE VIEW ic.user_jobs AS SELECT * FROM ic.dba_jobs WHERE log_user = current_user;
GRANT SELECT ON ic.user_jobs TO PUBLIC;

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

-- The value of an interval expression now; ORA-23319 with the reason when it has none.
CREATE FUNCTION ic.job_next_date(p_interval text) RETURNS timestamp(0) LANGUAGE plpgsql
SET search_path = ic, oracle, pg_catalog, public AS $$
DECLARE
  v timestamp(0);
BEGIN
  IF p_interval IS NULL OR lower(btrim(p_interval)) IN ('', 'null') THEN
    RETURN NULL;
  END IF;
  EXECUTE 'SELECT (' || regexp_replace(p_interval, '\msysdate\M', 'ic.sysdate()', 'gi') || ')::timestamp(0)'
    INTO v;
  RETURN v;
EXCEPTION WHEN OTHERS THEN
  RAISE EXCEPTION '%', 'ORA-23319: parameter value "' || btrim(p_interval) || '" is not appropriate'
    || E'\n' || SQLERRM;
END $$;

-- An interval DBMS_JOB is given: refused, as Oracle does, when it cannot be evaluated now.
CREATE FUNCTION ic.job_checked_interval(p_interval text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  PERFORM ic.job_next_date(p_interval);
  RETURN coalesce(btrim(p_interval), 'null');
END $$;

-- A block DBMS_JOB is given: refused when the runner could not run it or a procedure it calls
-- does not exist.
CREATE FUNCTION ic.job_checked_what(p_what text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  st text;
  m text[];
BEGIN
  IF p_what IS NULL THEN
    RETURN NULL;
  END IF;
  FOREACH st IN ARRAY ic.job_statements(p_what) LOOP
    m := regexp_match(st, '^CALL (?:([^.(]+)\.)?([^.(]+)\(');
    CONTINUE WHEN m IS NULL;
    PERFORM 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
     WHERE p.proname = lower(m[2])
       AND CASE WHEN m[1] IS NULL THEN n.nspname = ANY (current_schemas(true))
                ELSE n.nspname = lower(m[1]) END;
    IF NOT FOUND THEN
      RAISE EXCEPTION '%', 'PLS-00201: identifier '''
        || upper(coalesce(m[1] || '.', '') || replace(m[2], '$', '.')) || ''' must be declared';
    END IF;
  END LOOP;
  RETURN p_what;
END $$;

CREATE PROCEDURE dbms_job.isubmit(job numeric, what text, next_date timestamp, "interval" text DEFAULT 'null',
                                  no_parse boolean DEFAULT false)
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO ic.job (job, next_date, interval, what)
    VALUES (isubmit.job, coalesce(isubmit.next_date, ic.sysdate()),
            ic.job_checked_interval(isubmit."interval"), ic.job_checked_what(isubmit.what));
EXCEPTION WHEN unique_violation THEN
  RAISE EXCEPTION '%', 'ORA-00001: unique constraint (SYS.I_JOB_JOB) violated';
END $$;

-- JOB is Oracle's OUT parameter: the number given comes back through it.
CREATE PROCEDURE dbms_job.submit(INOUT job numeric, what text, next_date timestamp DEFAULT NULL,
                                 "interval" text DEFAULT 'null', no_parse boolean DEFAULT false,
                                 instance integer DEFAULT 0, force boolean DEFAULT false)
LANGUAGE plpgsql AS $$
BEGIN
  LOCK TABLE ic.job IN SHARE ROW EXCLUSIVE MODE;  -- two submits do not take the same number
  SELECT coalesce(max(j.job), 0) + 1 INTO submit.job FROM ic.job j;
  CALL dbms_job.isubmit(submit.job, what, next_date, "interval");
END $$;

-- What is not given (NULL) stays as it is.
CREATE PROCEDURE dbms_job.change(p_job numeric, what text, next_date timestamp, "interval" text,
                                 instance integer DEFAULT NULL, force boolean DEFAULT false)
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE ic.job
     SET what = coalesce(ic.job_checked_what(change.what), ic.job.what),
         next_date = coalesce(change.next_date, ic.job.next_date),
         interval = CASE WHEN change."interval" IS NULL THEN ic.job.interval
                         ELSE ic.job_checked_interval(change."interval") END
   WHERE ic.job.job = p_job;
  IF NOT FOUND THEN
    RAISE EXCEPTION '%', 'ORA-23421: job number ' || p_job || ' is not a job in the job queue';
  END IF;
END $$;

CREATE PROCEDURE dbms_job.interval(p_job numeric, "interval" text) LANGUAGE plpgsql AS $$
BEGIN
  CALL dbms_job.change(p_job, NULL, NULL, coalesce("interval", 'null'));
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
  BEGIN
    PERFORM set_config('lock_timeout', '5s', true);
    -- The runner, a superuser, runs a job with the rights of its user, as Oracle does; a user
    -- running a job by hand runs it with their own.
    IF j.log_user <> current_user AND (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN
      PERFORM set_config('role', j.log_user, true);
    END IF;
    following := ic.job_next_date(j.interval);
    PERFORM ic.job_checked_what(j.what);  -- an unknown procedure fails as Oracle names it
    FOREACH st IN ARRAY ic.job_statements(j.what) LOOP
      EXECUTE st;
    END LOOP;
    PERFORM set_config('role', 'none', true);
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
         next_date = CASE WHEN failures + 1 >= 16 THEN TIMESTAMP '4000-01-01'
                          ELSE least(coalesce(following, 'infinity'),
                                     started + make_interval(mins => (2 ^ least(failures, 20))::integer))
                     END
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
-- own. Safe to run in several sessions at once. Says what it did as the stand-in's runner does:
-- the total of runs, the jobs that ran, those that failed (with their errors, one per line of
-- p_errors, their line breaks as \n) and those left due because a row they needed was busy.
CREATE PROCEDURE ic.run_due_jobs(INOUT p_runs integer DEFAULT 0, INOUT p_succeeded numeric[] DEFAULT NULL,
                                 INOUT p_failed numeric[] DEFAULT NULL, INOUT p_errors text DEFAULT NULL,
                                 INOUT p_busy numeric[] DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  j numeric;
  err text;
BEGIN
  p_runs := 0;
  p_succeeded := '{}';
  p_failed := '{}';
  p_busy := '{}';
  LOOP
    SELECT job INTO j FROM ic.job
     WHERE broken = 'N' AND next_date <= ic.sysdate() AND job <> ALL (p_busy)
     ORDER BY next_date, job
     LIMIT 1
     FOR UPDATE SKIP LOCKED;
    EXIT WHEN NOT FOUND;
    err := ic.job_execute(j);
    IF err = 'busy' THEN
      -- Left due for the next tick rather than tried again now.
      p_busy := p_busy || j;
    ELSIF err IS NULL THEN
      p_succeeded := p_succeeded || j;
    ELSE
      p_failed := p_failed || j;
      p_errors := concat_ws(E'\n', p_errors, replace(replace(err, '\', '\\'), E'\n', '\n'));
    END IF;
    p_runs := cardinality(p_succeeded) + cardinality(p_failed);
    COMMIT;
  END LOOP;
END $$;
