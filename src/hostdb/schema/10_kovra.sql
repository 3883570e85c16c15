-- Schema KOVRA: the host ERP's own session objects.

-- The host's session table KOVRA.KOVRA_SESSION (NAME, C_VALUE, N_VALUE). Before it calls DBSync
-- the host writes its hand-over rows there (NAME starting with '*BDE*') on the session whose
-- handle it passes; the library reads them in N_VALUE order and deletes them. Each database
-- session sees and deletes only its own rows, as in a temporary table: two workstations starting
-- at once never take each other's language or company. The rows of every session are kept here
-- with the session's id; KOVRA_SESSION is a view of this table holding the current session's
-- rows, given by each backend in its own form (the stand-in: hostdb::HostObjects; the server:
-- server/20_host_objects.sql), with the session's id KOVRA.SESSAO_ATUAL.
CREATE TABLE KOVRA.KOVRA_SESSION_LINHA (
  ID_SESSAO  VARCHAR2(60)   NOT NULL,
  NAME       VARCHAR2(100)  NOT NULL,
  C_VALUE    VARCHAR2(4000),
  N_VALUE    NUMBER
);

CREATE INDEX KOVRA.KOVRA_SESSION_LINHA_SESSAO ON KOVRA_SESSION_LINHA (ID_SESSAO, NAME);
