/*
 * Creates and drops the database through one admin session, opened on the given address and held
 * for the object's lifetime.
 */
#include "BenchServerDatabase.h"

#include <unistd.h>

#include <cstdlib>

BenchServerDatabase::BenchServerDatabase(const std::string& prefix) {
  const char* url = std::getenv("IC_PG_URL");
  if (!url) return;
  address_ = url;
  name_ = prefix + std::to_string(getpid());
  admin_ = pgdb::PgSession::open(address_);
  admin_->executeNative("CREATE DATABASE " + name_);
  server_ = std::make_unique<pgdb::PgDatabase>(address_, name_);
  server_->create();
}

BenchServerDatabase::~BenchServerDatabase() {
  // Released first; FORCE then ends connections that would still block the drop.
  server_.reset();
  if (admin_) admin_->executeNative("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
}
