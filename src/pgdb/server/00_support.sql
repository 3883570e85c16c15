-- Oracle's meaning where PostgreSQL and orafce differ, for every session of the host database.
-- Everything here lives in the schema IC, which comes first in the database's search path
-- (ic, oracle, pg_catalog, public): its operators shadow PostgreSQL's own of the same types.

CREATE EXTENSION IF NOT EXISTS orafce;
CREATE SCHEMA IF NOT EXISTS ic;
GRANT USAGE ON SCHEMA ic TO PUBLIC;

-- The server clock (SYSDATE). NULL: the machine's local time; tests and demos fix it.
CREATE TABLE ic.clock (fixed_now timestamp(0));
INSERT INTO ic.clock VALUES (NULL);
GRANT SELECT ON ic.clock TO PUBLIC;

CREATE FUNCTION ic.sysdate() RETURNS oracle.date LANGUAGE sql VOLATILE AS $$
  SELECT coalesce((SELECT fixed_now FROM ic.clock),
                  date_trunc('second', clock_timestamp())::timestamp(0))::oracle.date
$$;

-- Oracle divides whole numbers as decimals (1/24 is not 0).
CREATE FUNCTION ic.divide(a integer, b integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT a::numeric / b::numeric $$;
CREATE FUNCTION ic.divide(a bigint, b bigint) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT a::numeric / b::numeric $$;
CREATE FUNCTION ic.divide(a integer, b bigint) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT a::numeric / b::numeric $$;
CREATE FUNCTION ic.divide(a bigint, b integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT a::numeric / b::numeric $$;
CREATE OPERATOR ic./ (LEFTARG = integer, RIGHTARG = integer, FUNCTION = ic.divide);
CREATE OPERATOR ic./ (LEFTARG = bigint, RIGHTARG = bigint, FUNCTION = ic.divide);
CREATE OPERATOR ic./ (LEFTARG = integer, RIGHTARG = bigint, FUNCTION = ic.divide);
CREATE OPERATOR ic./ (LEFTARG = bigint, RIGHTARG = integer, FUNCTION = ic.divide);

-- TO_CHAR of a number as Oracle writes it: no zero before the decimal point (0.5 is .5).
CREATE FUNCTION ic.to_char(n numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT regexp_replace(oracle.to_char(n), '^(-?)0\.', '\1.') $$;
CREATE FUNCTION ic.to_char(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT s $$;
CREATE FUNCTION ic.to_char(n numeric, fmt text) RETURNS text LANGUAGE sql STABLE AS
  $$ SELECT pg_catalog.to_char(n, fmt) $$;

-- Oracle concatenates NULL as an empty text, and an empty result is NULL.
CREATE FUNCTION ic.concat(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT nullif(coalesce(a, '') OPERATOR(pg_catalog.||) coalesce(b, ''), '') $$;
CREATE FUNCTION ic.concat(a anynonarray, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT ic.concat(a::text, b) $$;
CREATE FUNCTION ic.concat(a text, b anynonarray) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT ic.concat(a, b::text) $$;
CREATE OPERATOR ic.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = ic.concat);
CREATE OPERATOR ic.|| (LEFTARG = anynonarray, RIGHTARG = text, FUNCTION = ic.concat);
CREATE OPERATOR ic.|| (LEFTARG = text, RIGHTARG = anynonarray, FUNCTION = ic.concat);
-- A number is written as TO_CHAR writes it (3, not 3.000; .5, not 0.5). (Two numbers have no
-- operator of their own: with one, an untyped text beside a number would be read as a number.)
CREATE FUNCTION ic.concat(a numeric, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT ic.concat(ic.to_char(a), b) $$;
CREATE FUNCTION ic.concat(a text, b numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT ic.concat(a, ic.to_char(b)) $$;
CREATE FUNCTION ic.concat(a integer, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT ic.concat(a::text, b) $$;
CREATE FUNCTION ic.concat(a text, b integer) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT ic.concat(a, b::text) $$;
CREATE OPERATOR ic.|| (LEFTARG = numeric, RIGHTARG = text, FUNCTION = ic.concat);
CREATE OPERATOR ic.|| (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ic.concat);
CREATE OPERATOR ic.|| (LEFTARG = integer, RIGHTARG = text, FUNCTION = ic.concat);
CREATE OPERATOR ic.|| (LEFTARG = text, RIGHTARG = integer, FUNCTION = ic.concat);

-- NVL turns its second argument into the first one's type, as Oracle does: a text column with a
-- number for its default (NVL(CHAVE_CARACTER, CHAVE)) is a text. orafce's NVL wants one type.
CREATE FUNCTION ic.nvl(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(a, b) $$;
CREATE FUNCTION ic.nvl(a text, b numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT coalesce(a, b::text) $$;
-- The translator calls NVL as ic.nvl, so these are its only overloads: texts, numbers, dates.
CREATE FUNCTION ic.nvl(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT coalesce(a, b) $$;
CREATE FUNCTION ic.nvl(a oracle.date, b oracle.date) RETURNS oracle.date LANGUAGE sql IMMUTABLE AS
  $$ SELECT coalesce(a, b) $$;

-- Role passwords for SET ROLE <role> IDENTIFIED BY <password>, kept as SHA-256 digests.
CREATE TABLE ic.role_password (role_name text PRIMARY KEY, digest bytea NOT NULL);

CREATE FUNCTION ic.set_role(p_role text, p_password text) RETURNS void LANGUAGE plpgsql
SECURITY DEFINER SET search_path = ic, pg_catalog AS $$
DECLARE
  d bytea;
BEGIN
  SELECT digest INTO d FROM ic.role_password WHERE role_name = upper(p_role);
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', upper(p_role);
  END IF;
  IF p_password IS NULL OR sha256(convert_to(p_password, 'UTF8')) <> d THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', upper(p_role);
  END IF;
END $$;
GRANT EXECUTE ON FUNCTION ic.set_role(text, text) TO PUBLIC;

-- The Brazilian settings the host gives a session (KOVRA.SET_NLS_PARAMETERS), as the stand-in has
-- them: a date written DD/MM/YYYY HH24:MI:SS and a text read as a date day first (DateStyle),
-- Portuguese names of months and days in TO_CHAR, a decimal comma read by TO_NUMBER.
CREATE FUNCTION ic.nls_brasileiro() RETURNS boolean LANGUAGE sql STABLE AS
  $$ SELECT coalesce(current_setting('kovra.nls_language', true) = 'BRAZILIAN PORTUGUESE', false) $$;

-- The names TO_CHAR writes for MONTH, MON, DAY and DY (upper case; months from January, days
-- from Sunday), the stand-in's own (written when the database is created: PgSchema::standInRows).
CREATE TABLE ic.nls_nome (elemento text, numero integer, nome text, PRIMARY KEY (elemento, numero));
GRANT SELECT ON ic.nls_nome TO PUBLIC;

CREATE FUNCTION ic.to_char(d timestamp) RETURNS text LANGUAGE sql STABLE
SET search_path = pg_catalog AS $$
  SELECT CASE WHEN ic.nls_brasileiro() THEN pg_catalog.to_char(d, 'DD/MM/YYYY HH24:MI:SS')
              ELSE oracle.to_char(d) END
$$;

-- With the Brazilian settings the format is written again for PostgreSQL's TO_CHAR: the names as
-- quoted Portuguese text (in the case the element is written, MONTH and DAY filled to the longest
-- name), and Oracle's FM, which switches the filling off and on for the rest of the format, as
-- PostgreSQL's FM before each element it applies to.
CREATE FUNCTION ic.to_char(d timestamp, fmt text) RETURNS text LANGUAGE plpgsql STABLE
SET search_path = pg_catalog AS $$
DECLARE
  -- Oracle's elements, longest first so that MONTH wins over MON and MM.
  elementos constant text[] := ARRAY['SSSSS', 'SYYYY', 'MONTH', 'A.M.', 'P.M.', 'YYYY', 'RRRR',
    'HH24', 'HH12', 'YYY', 'DDD', 'DAY', 'MON', 'FF3', 'YY', 'RR', 'MM', 'DD', 'DY', 'HH', 'MI',
    'SS', 'AM', 'PM', 'IW', 'WW', 'FM', 'FX', 'FF', 'Q', 'D'];
  saida text := '';
  i integer := 1;
  fim integer;
  e text;
  escrito text;
  nome text;
  preencher boolean := true;
BEGIN
  IF d IS NULL OR fmt IS NULL THEN
    RETURN NULL;
  END IF;
  IF NOT ic.nls_brasileiro() THEN
    RETURN pg_catalog.to_char(d, fmt);
  END IF;
  WHILE i <= length(fmt) LOOP
    IF substr(fmt, i, 1) = '"' THEN
      fim := strpos(substr(fmt, i + 1), '"');
      fim := CASE WHEN fim = 0 THEN length(fmt) + 1 ELSE i + fim + 1 END;
      saida := saida || substr(fmt, i, fim - i);
      i := fim;
      CONTINUE;
    END IF;
    e := NULL;
    FOREACH escrito IN ARRAY elementos LOOP
      IF upper(substr(fmt, i, length(escrito))) = escrito THEN
        e := escrito;
        EXIT;
      END IF;
    END LOOP;
    IF e IS NULL THEN
      saida := saida || substr(fmt, i, 1);
      i := i + 1;
      CONTINUE;
    END IF;
    escrito := substr(fmt, i, length(e));
    i := i + length(e);
    IF e = 'FM' THEN
      preencher := NOT preencher;
    ELSIF e IN ('MONTH', 'MON', 'DAY', 'DY') THEN
      SELECT n.nome INTO nome FROM ic.nls_nome n
       WHERE n.elemento = e
         AND n.numero = CASE WHEN e LIKE 'D%' THEN extract(dow FROM d)::integer + 1
                             ELSE extract(month FROM d)::integer END;
      IF substr(escrito, 1, 1) <> upper(substr(escrito, 1, 1)) THEN
        nome := lower(nome);
      ELSIF substr(escrito, 2, 1) <> upper(substr(escrito, 2, 1)) THEN
        nome := substr(nome, 1, 1) || lower(substr(nome, 2));
      END IF;
      IF preencher AND e IN ('MONTH', 'DAY') THEN
        nome := rpad(nome, (SELECT max(length(n.nome)) FROM ic.nls_nome n WHERE n.elemento = e));
      END IF;
      saida := saida || '"' || nome || '"';
    ELSIF e <> 'FX' THEN
      saida := saida || CASE WHEN preencher THEN '' ELSE 'FM' END ||
               CASE e WHEN 'SYYYY' THEN 'YYYY' WHEN 'RRRR' THEN 'YYYY' WHEN 'RR' THEN 'YY'
                      WHEN 'FF' THEN 'FF3' ELSE escrito END;
    END IF;
  END LOOP;
  RETURN pg_catalog.to_char(d, saida);
END $$;

-- A decimal comma alone is read as the decimal point, as the stand-in reads it.
CREATE FUNCTION ic.to_number(s text) RETURNS numeric LANGUAGE sql STABLE
SET search_path = pg_catalog AS $$
  SELECT oracle.to_number(CASE WHEN ic.nls_brasileiro() AND strpos(s, '.') = 0
                                    AND length(s) - length(replace(s, ',', '')) = 1
                               THEN replace(s, ',', '.') ELSE s END)
$$;

-- Oracle subtracts two dates as a number of days whatever made them: orafce's TRUNC,
-- ADD_MONTHS, LAST_DAY, NEXT_DAY and date + n give timestamps, which PostgreSQL would subtract
-- as an interval.
CREATE FUNCTION ic.days_between(a timestamp, b timestamp) RETURNS double precision LANGUAGE sql
IMMUTABLE AS $$ SELECT extract(epoch FROM a OPERATOR(pg_catalog.-) b)::double precision / 86400 $$;
CREATE OPERATOR ic.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = ic.days_between);
-- orafce's own date - date, shadowed: it subtracts with the operator above in its path.
CREATE FUNCTION ic.days_between(a oracle.date, b oracle.date) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$ SELECT ic.days_between(a::timestamp, b::timestamp) $$;
CREATE OPERATOR ic.- (LEFTARG = oracle.date, RIGHTARG = oracle.date, FUNCTION = ic.days_between);

-- The functions below are called by the translator under the schema's name (ic.substr(...)),
-- so that only these overloads are candidates: untyped literals and NULLs find one of them,
-- where orafce's and PostgreSQL's many overloads leave the server unable to choose.

-- An empty result is NULL, as every text is in Oracle.
CREATE FUNCTION ic.substr(s text, p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT nullif(oracle.substr(s, p), '') $$;
CREATE FUNCTION ic.substr(s text, p numeric, n numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT CASE WHEN n >= 1 THEN nullif(oracle.substr(s, p, n), '') END $$;
CREATE FUNCTION ic.substr(s numeric, p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT ic.substr(ic.to_char(s), p) $$;
CREATE FUNCTION ic.substr(s numeric, p numeric, n numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT ic.substr(ic.to_char(s), p, n) $$;

-- LPAD/RPAD to a length of at most 4000, Oracle's longest text in SQL; 0 or less is NULL.
CREATE FUNCTION ic.lpad(s text, n numeric, fill text DEFAULT ' ') RETURNS text LANGUAGE sql
IMMUTABLE AS $$ SELECT nullif(oracle.lpad(s, least(trunc(n), 4000)::integer, fill), '') $$;
CREATE FUNCTION ic.rpad(s text, n numeric, fill text DEFAULT ' ') RETURNS text LANGUAGE sql
IMMUTABLE AS $$ SELECT nullif(oracle.rpad(s, least(trunc(n), 4000)::integer, fill), '') $$;

-- REPLACE with a NULL (or empty) replacement removes the searched text; a NULL search leaves the
-- text as it is.
CREATE FUNCTION ic.replace(s text, search text, replacement text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN search IS NULL THEN s
              ELSE nullif(pg_catalog.replace(s, search, coalesce(replacement, '')), '') END
$$;

-- Which field of a date text (with separators between its fields) is out of its range, raised
-- with Oracle's code; nothing when none is.
CREATE FUNCTION ic.to_date_field_error(s text, fmt text) RETURNS void LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog AS $$
DECLARE
  elementos text[] := regexp_split_to_array(upper(btrim(fmt)), '[^A-Z0-9]+');
  partes text[] := regexp_split_to_array(btrim(s), '[^[:alnum:]]+');
  v integer;
BEGIN
  IF coalesce(array_length(elementos, 1), 0) <> coalesce(array_length(partes, 1), 0) THEN
    RETURN;
  END IF;
  FOR k IN 1 .. array_length(elementos, 1) LOOP
    CONTINUE WHEN partes[k] !~ '^[0-9]{1,9}$';
    v := partes[k]::integer;
    IF elementos[k] = 'MM' AND v NOT BETWEEN 1 AND 12 THEN
      RAISE EXCEPTION 'ORA-01843: not a valid month';
    ELSIF elementos[k] = 'DD' AND v NOT BETWEEN 1 AND 31 THEN
      RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month';
    ELSIF elementos[k] = 'HH24' AND v > 23 THEN
      RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23';
    ELSIF elementos[k] IN ('HH', 'HH12') AND v NOT BETWEEN 1 AND 12 THEN
      RAISE EXCEPTION 'ORA-01849: hour must be between 1 and 12';
    ELSIF elementos[k] = 'MI' AND v > 59 THEN
      RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59';
    ELSIF elementos[k] = 'SS' AND v > 59 THEN
      RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59';
    END IF;
  END LOOP;
  IF 'DD' = ANY (elementos) THEN
    RAISE EXCEPTION 'ORA-01839: date not valid for month specified';
  END IF;
END $$;

-- TO_DATE as Oracle reads it: RR puts 00..49 in this century and 50..99 in the last one; the
-- whole text must be read; the year is 1 to 9999.
CREATE FUNCTION ic.to_date(s text, fmt text) RETURNS oracle.date LANGUAGE plpgsql STABLE
SET search_path = pg_catalog AS $$
DECLARE
  f text := regexp_replace(fmt, '(?<![Rr])[Rr][Rr](?![Rr])', 'YY', 'g');
  widest integer;
  v timestamp;
BEGIN
  IF s IS NULL OR fmt IS NULL THEN
    RETURN NULL;
  END IF;
  -- The longest text the format can read, near enough: names of months and days up to 9
  -- letters, other elements and separators as long as they are written.
  widest := length(regexp_replace(upper(f), 'MONTH|DAY', '123456789', 'g'));
  IF length(btrim(s)) > widest + 2 THEN
    RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string';
  END IF;
  IF s ~ '(^|[^0-9])-[0-9]' AND f !~* 'SYYYY' THEN
    RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
  END IF;
  BEGIN
    v := oracle.to_date(s, f);
  EXCEPTION WHEN datetime_field_overflow THEN
    PERFORM ic.to_date_field_error(s, f);
    RAISE;
  END;
  IF extract(year FROM v) < 1 OR extract(year FROM v) > 9999 THEN
    RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
  END IF;
  IF f <> fmt AND extract(year FROM v) BETWEEN 2050 AND 2069 THEN
    v := v - interval '100 years';
  END IF;
  RETURN v;
END $$;
CREATE FUNCTION ic.to_date(s text) RETURNS oracle.date LANGUAGE sql STABLE AS
  $$ SELECT oracle.to_date(s) $$;

-- INSTR from position 0 finds nothing.
CREATE FUNCTION ic.instr(s text, search text, p numeric DEFAULT 1, n numeric DEFAULT 1)
RETURNS numeric LANGUAGE sql IMMUTABLE AS
  $$ SELECT CASE WHEN trunc(p) = 0 THEN 0 ELSE oracle.instr(s, search, trunc(p)::integer,
                                                            trunc(n)::integer) END $$;

-- ADD_MONTHS within the years 1 to 9999.
CREATE FUNCTION ic.add_months(d oracle.date, n numeric) RETURNS oracle.date LANGUAGE plpgsql
IMMUTABLE AS $$
DECLARE
  v timestamp := oracle.add_months(d, trunc(n)::integer);
BEGIN
  IF extract(year FROM v) < 1 OR extract(year FROM v) > 9999 THEN
    RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0';
  END IF;
  RETURN v;
END $$;

-- MONTHS_BETWEEN with the time of day: whole months when the days of the month agree or both
-- are last days, else the difference of days and times over a month of 31 days.
CREATE FUNCTION ic.months_between(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql
IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT CASE
    WHEN extract(day FROM a) = extract(day FROM b)
      OR (a::date = (date_trunc('month', a) + interval '1 month - 1 day')::date
          AND b::date = (date_trunc('month', b) + interval '1 month - 1 day')::date)
    THEN ((extract(year FROM a) - extract(year FROM b)) * 12
          + extract(month FROM a) - extract(month FROM b))::numeric
    ELSE ((extract(year FROM a) - extract(year FROM b)) * 12
          + extract(month FROM a) - extract(month FROM b))::numeric
         + (extract(epoch FROM (a - date_trunc('month', a)))
            - extract(epoch FROM (b - date_trunc('month', b))))::numeric / (86400 * 31)
  END
$$;

-- NUMBER in a CAST.
CREATE DOMAIN ic.number AS numeric;

-- A text beside + or - is read as a number, as Oracle converts it ('1' || 2 + 10 is 22: the
-- translator puts the || first, as Oracle evaluates them).
CREATE FUNCTION ic.text_plus(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS
  $$ SELECT ic.to_number(a) + b $$;
CREATE FUNCTION ic.text_minus(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS
  $$ SELECT ic.to_number(a) - b $$;
CREATE OPERATOR ic.+ (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ic.text_plus);
CREATE OPERATOR ic.- (LEFTARG = text, RIGHTARG = numeric, FUNCTION = ic.text_minus);
