#pragma once
// A db::Connection that passes every call through to a real session (the host's, or one the
// data module opened) and keeps the statements it was given, so a test sees what the session
// layer sent while the session answers for real.

#include "db/Connection.h"

#include <memory>
#include <string>
#include <vector>

namespace sessiontest {

class PassThroughRecordingConnection : public db::Connection {
public:
  PassThroughRecordingConnection(db::Connection& target, std::vector<db::Statement>& log)
      : target_(target), log_(log) {}
  std::unique_ptr<db::ResultSet> query(const db::Statement& st) override {
    log_.push_back(st);
    return target_.query(st);
  }
  int64_t execute(const db::Statement& st) override {
    log_.push_back(st);
    return target_.execute(st);
  }
  void startTransaction() override { target_.startTransaction(); }
  void commit() override { target_.commit(); }
  void rollback() override { target_.rollback(); }
  bool inTransaction() const override { return target_.inTransaction(); }
  std::string userName() const override { return target_.userName(); }

private:
  db::Connection& target_;
  std::vector<db::Statement>& log_;
};

}  // namespace sessiontest
