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
