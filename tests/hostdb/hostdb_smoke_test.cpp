// First contact with the stand-in: a session in memory runs DDL, DML and a query.
#include "db/Error.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <gtest/gtest.h>

TEST(HostDatabaseSmoke, RunsStatementsInMemory) {
  auto host = hostdb::HostDatabase::inMemory();
  host->executeNative("CREATE TABLE KOVRA.T (ID NUMBER, NOME VARCHAR2(40), DATA DATE)");
  auto s = host->connect("ana");
  // The session reports its user in upper case though connect was given it in lower case, and the
  // USER pseudo-column selected below yields the same spelling.
  EXPECT_EQ(s->userName(), "ANA");
  EXPECT_EQ(s->execute({"insert into kovra.t values (1, 'x', sysdate)", {}}), 1);
  auto rs = s->query({"select id, nome, data, user usuario from kovra.t", {}});
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->columns()[0].name, "ID");
  // A NUMBER without precision reads as Float even though the stored value is 1.
  EXPECT_EQ(rs->columns()[0].type, db::FieldType::Float);
  EXPECT_EQ(rs->columns()[2].type, db::FieldType::DateTime);
  EXPECT_EQ(rs->columns()[3].name, "USUARIO");
  EXPECT_EQ(rs->cell(3).bytes, "ANA");
  EXPECT_FALSE(rs->next());
}
