-- Schema KOVRA: the host ERP's own session objects.

-- The host's session table. Before it calls DBSync the host writes its hand-over rows here
-- (NAME starting with '*BDE*'); the library reads them in N_VALUE order and deletes them.
CREATE TABLE KOVRA.KOVRA_SESSION (
  NAME     VARCHAR2(100) NOT NULL,
  C_VALUE  VARCHAR2(4000),
  N_VALUE  NUMBER
);

CREATE INDEX KOVRA.KOVRA_SESSION_NAME ON KOVRA_SESSION (NAME);
