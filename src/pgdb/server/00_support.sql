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

-- NVL turns its second argument into the first one's type, as Oracle does: a text column with a
-- number for its default (NVL(CHAVE_CARACTER, CHAVE)) is a text. orafce's NVL wants one type.
CREATE FUNCTION ic.nvl(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(a, b) $$;
CREATE FUNCTION ic.nvl(a text, b numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT coalesce(a, b::text) $$;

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
