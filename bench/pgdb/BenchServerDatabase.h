#pragma once
// A database of a benchmark's own on the PostgreSQL server that IC_PG_URL names (a superuser),
// with the host's objects installed, dropped when the benchmark is done. Without IC_PG_URL
// nothing is made and available() is false.

#include "pgdb/PgDatabase.h"
#include "pgdb/PgSession.h"

#include <memory>
#include <string>

class BenchServerDatabase {
public:
  // `prefix` names the database (the process id follows).
  explicit BenchServerDatabase(const std::string& prefix);
  ~BenchServerDatabase();
  BenchServerDatabase(const BenchServerDatabase&) = delete;
  BenchServerDatabase& operator=(const BenchServerDatabase&) = delete;

  bool available() const { return server_ != nullptr; }
  const std::string& address() const { return address_; }
  const std::string& name() const { return name_; }
  pgdb::PgDatabase& server() { return *server_; }

private:
  std::string address_, name_;
  std::unique_ptr<pgdb::PgSession> admin_;
  std::unique_ptr<pgdb::PgDatabase> server_;
};
