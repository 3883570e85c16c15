#pragma once
// The fixture of the browse window, record editor and search dialog tests: the stand-in database
// in memory with a small product table, the session database "Data_Base" on it, scripted
// message boxes, and helpers to click grid titles and read statements.

#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"
#include "ui/support/StandIn.h"
#include "ui/support/UiTest.h"
#include "ui/support/WindowTest.h"

#include "hostdb/HostObjects.h"

#include "db/Query.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace formstest {

// The products every test starts from, in ID order.
inline const std::vector<std::pair<int, std::string>> kProdutos = {
    {1, "Alcatra"}, {2, "Picanha"}, {3, "Fraldinha"}, {4, "D'Avila Costela"}, {5, "Acém"},
};

class FormsFixture : public uitest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    db.host->executeNative(
        "CREATE TABLE KOVRA_MAT.PRODUTO (ID NUMBER PRIMARY KEY, NOME VARCHAR2(40) NOT NULL, "
        "PRECO NUMBER)");
    for (const auto& [id, nome] : kProdutos) {
      std::string quoted;
      for (char c : nome) quoted += c == '\'' ? std::string("''") : std::string(1, c);
      db.exec("insert into KOVRA_MAT.PRODUTO (ID, NOME, PRECO) values (" + std::to_string(id) +
              ", '" + quoted + "', " + std::to_string(id * 10) + ")");
    }
  }

  void forbid(hostdb::HostObjects::Permission which) {
    hostdb::HostObjects::setPermission(*db.session, which, db::Variant(1));
  }

  // A value read on the session, outside the windows' queries.
  db::Variant scalar(const std::string& sql) { return db.session->queryValue({sql, {}}); }
  int64_t produtoCount() { return scalar("select count(*) from KOVRA_MAT.PRODUTO").toInt(); }

  uitest::StandIn db;
};

// Runs `action` inside the next modal window's loop once that window is the active one, so that
// focus and keys go where they go for a user.
inline void whenModalActive(std::function<void(QWidget*)> action) {
  uitest::whenModal([action](QWidget* modal) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(modal, 2000));
    action(modal);
  });
}

// Clicks a column title of a grid as the user does.
inline void clickTitle(QTableView* grid, int column) {
  QHeaderView* header = grid->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

inline int countLines(const std::vector<std::string>& lines, const std::string& needle) {
  return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(needle) != std::string::npos;
  }));
}

// The messages shown so far with a given icon.
inline std::vector<std::string> shownTexts(ui::MessageIcon icon) {
  std::vector<std::string> texts;
  for (const ui::ShownMessage& m : ui::Dialogs::shown())
    if (m.icon == icon) texts.push_back(m.text.toStdString());
  return texts;
}

}  // namespace formstest
