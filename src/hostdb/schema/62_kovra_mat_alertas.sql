-- Schema KOVRA_MAT: the alerts of the console's watcher (ic-host watch). Plain, portable
-- statements (types and keys as in 30_kovra_mat.sql) so every backend runs this file; the
-- console hides its "Alertas" window on a database without these tables.

-- A rule: on an API's resources (ID_INTEGRACAO_RECURSO empty) or on one of them, a condition
-- read from the health figures the console's panel shows. TIPO and what it reads:
--   FALHAS_SEGUIDAS  LIMITE failures in a row or more
--   PENDENCIA        a pending failure waiting MINUTOS minutes or more
--   ATRASO           the job late by more than LIMITE of its intervals, nothing logged since
--   OFFLINE          LIMITE entries recorded Offline and never sent, or the oldest MINUTOS old
--                    (either one set, or both)
--   JOB_PARADO       the job broken in the queue without a pause
--   PAUSA            a pause whose end is 30 minutes away or less (its end closes it)
CREATE TABLE KOVRA_MAT.INTEGRACAO_ALERTA_REGRA (
  ID_INTEGRACAO_ALERTA_REGRA  INTEGER PRIMARY KEY AUTOINCREMENT,
  ID_INTEGRACAO_API           NUMBER NOT NULL REFERENCES INTEGRACAO_API (ID_INTEGRACAO_API),
  ID_INTEGRACAO_RECURSO       NUMBER,
  TIPO                        VARCHAR2(20) NOT NULL CHECK (TIPO IN ('FALHAS_SEGUIDAS', 'PENDENCIA',
                                'ATRASO', 'OFFLINE', 'JOB_PARADO', 'PAUSA')),
  LIMITE                      NUMBER,
  MINUTOS                     NUMBER,
  USUARIO                     VARCHAR2(30) NOT NULL,
  DATA_ALTERACAO              DATE NOT NULL
);

-- Who a rule tells: a mail address (CANAL EMAIL) or a webhook's URL (CANAL WEBHOOK).
CREATE TABLE KOVRA_MAT.INTEGRACAO_ALERTA_DESTINO (
  ID_INTEGRACAO_ALERTA_DESTINO  INTEGER PRIMARY KEY AUTOINCREMENT,
  ID_INTEGRACAO_ALERTA_REGRA    NUMBER NOT NULL
                                  REFERENCES INTEGRACAO_ALERTA_REGRA (ID_INTEGRACAO_ALERTA_REGRA),
  CANAL                         VARCHAR2(10) NOT NULL CHECK (CANAL IN ('EMAIL', 'WEBHOOK')),
  ENDERECO                      VARCHAR2(1000) NOT NULL
);

-- An incident: a rule that holds for a resource, from the round that saw it hold to the round
-- that saw it stop (DATA_FECHAMENTO). At most one open per rule and resource. No reference to
-- the rule or the resource: the record of what happened stays when they are deleted.
CREATE TABLE KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE (
  ID_INTEGRACAO_ALERTA_INCIDENTE  INTEGER PRIMARY KEY AUTOINCREMENT,
  ID_INTEGRACAO_ALERTA_REGRA      NUMBER NOT NULL,
  ID_INTEGRACAO_RECURSO           NUMBER NOT NULL,
  NOME_RECURSO                    VARCHAR2(200),
  DATA_ABERTURA                   DATE NOT NULL,
  MOTIVO                          VARCHAR2(4000) NOT NULL,
  DATA_FECHAMENTO                 DATE
);

CREATE INDEX KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE_ABERTO
  ON INTEGRACAO_ALERTA_INCIDENTE (ID_INTEGRACAO_ALERTA_REGRA, ID_INTEGRACAO_RECURSO, DATA_FECHAMENTO);

-- One message of an incident (EVENTO ABERTURA or FECHAMENTO) to one recipient. CHAVE is the
-- message's stable id (the mail's Message-ID, the webhook's delivery id): a retry or a repeat
-- after a killed watcher carries the same one, so the receiver can drop it. ESTADO:
--   PENDENTE      to send at PROXIMA_TENTATIVA
--   ENVIANDO      handed to the peer; a watcher that finds it so was stopped mid-send and sends
--                 it again
--   ENVIADA       the peer took it (DATA_ENVIO)
--   NAO_ENTREGUE  the peer refused or was down for 24 hours of retries (ERRO: its last answer)
CREATE TABLE KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA (
  ID_INTEGRACAO_ALERTA_ENTREGA    INTEGER PRIMARY KEY AUTOINCREMENT,
  ID_INTEGRACAO_ALERTA_INCIDENTE  NUMBER NOT NULL
                                    REFERENCES INTEGRACAO_ALERTA_INCIDENTE (ID_INTEGRACAO_ALERTA_INCIDENTE),
  EVENTO                          VARCHAR2(10) NOT NULL CHECK (EVENTO IN ('ABERTURA', 'FECHAMENTO')),
  CANAL                           VARCHAR2(10) NOT NULL,
  ENDERECO                        VARCHAR2(1000) NOT NULL,
  CHAVE                           VARCHAR2(100) NOT NULL,
  ESTADO                          VARCHAR2(15) NOT NULL
                                    CHECK (ESTADO IN ('PENDENTE', 'ENVIANDO', 'ENVIADA', 'NAO_ENTREGUE')),
  TENTATIVAS                      NUMBER DEFAULT 0 NOT NULL,
  DATA_CRIACAO                    DATE NOT NULL,
  PROXIMA_TENTATIVA               DATE NOT NULL,
  DATA_ENVIO                      DATE,
  ERRO                            VARCHAR2(4000)
);

CREATE INDEX KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA_ESTADO
  ON INTEGRACAO_ALERTA_ENTREGA (ESTADO, PROXIMA_TENTATIVA);
