#pragma once
// The host's tables on the server, from the same scripts as the stand-in's (the stand-in's
// schema/*.sql, written for SQLite): each CREATE TABLE and CREATE INDEX is translated token by
// token into PostgreSQL DDL:
//
//   NUMBER[(p[,s])] -> numeric[(p[,s])]     VARCHAR2(n) -> varchar(n)     CLOB -> text
//   BLOB -> bytea                           DATE -> oracle.date (orafce: Oracle's date arithmetic)
//   INTEGER PRIMARY KEY AUTOINCREMENT -> numeric PRIMARY KEY, filled from a sequence by a
//                                        trigger when a row comes without its key (an explicit
//                                        NULL included), like an Oracle sequence and trigger
//   REFERENCES T (c)  -> REFERENCES SCHEMA.T (c)    (the table's own schema)
//   CREATE INDEX S.I ON T (c) -> CREATE INDEX I ON S.T (c)

#include <string>
#include <string_view>
#include <vector>

namespace pgdb {

class PgSchema {
public:
  // The PostgreSQL statements for one script.
  static std::vector<std::string> translate(std::string_view script);
  // The rows of the server's tables whose home is a table of the stand-in's code, so both
  // backends read one list: KOVRA.ERRO_MENSAGEM (server/20_host_objects.sql), the error codes and
  // user texts of KOVRA.PKG_ERRO.MENSAGEM_ERRO (hostdb::HostErrorMessages); IC.NLS_NOME
  // (server/00_support.sql), the Portuguese names of months and days (hostdb::OracleCalendar).
  static std::vector<std::string> standInRows();
};

}  // namespace pgdb
