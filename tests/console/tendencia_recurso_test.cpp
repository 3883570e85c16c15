// A resource's trend over its last production days: the entries of each day by their situation,
// the day's boundary at the hour the production day starts, and the failures pending at the end of
// each day (pending before the first day, logged and resolved within a day, resolved days later).
// On both backends, over a fixed server clock.

#include "LogSearchFixture.h"

#include "console/tendencias/TendenciaRecurso.h"

#include <string>
#include <vector>

using namespace logsearchtest;
using console::DiaTendencia;
using console::TendenciaRecurso;

namespace {

const db::DateTime kAgora = at(2024, 5, 15, 10, 30);
constexpr int kSeis = 6 * 60;

struct Figuras {
  std::string dia;
  int sucesso, falha, offline, pendentes;
  bool operator==(const Figuras&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Figuras& f) {
  return os << f.dia << " " << f.sucesso << "/" << f.falha << "/" << f.offline << " pendentes "
            << f.pendentes;
}

std::vector<Figuras> figuras(const std::vector<DiaTendencia>& dias) {
  std::vector<Figuras> lista;
  for (const DiaTendencia& d : dias)
    lista.push_back(
        {d.inicio.format("dd/mm/yyyy hh:nn"), d.sucesso, d.falha, d.offline, d.pendentesNoFim});
  return lista;
}

class TendenciaRecursoTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(kAgora);
  }
  // A failure still pending, or resolved by the entry `por`.
  void falha(int64_t id, db::DateTime quando, db::Variant por = {}, int64_t recurso = Pedidos) {
    doc({.id = id,
         .recurso = recurso,
         .quando = quando,
         .situacao = "Falha na Execução",
         .resolve = por.isNull() ? 1 : 0,
         .idResolve = por});
  }
  void entrada(int64_t id, db::DateTime quando, const char* situacao) {
    doc({.id = id, .recurso = Pedidos, .quando = quando, .situacao = situacao});
  }
};

TEST_F(TendenciaRecursoTest, CountsEachProductionDayAndThePendingFailuresAtItsEnd) {
  falha(1, at(2024, 5, 10, 9, 0));                   // pending since before the chart
  falha(2, at(2024, 5, 12, 10, 0), db::Variant(7));  // pending before, resolved on the 15th
  falha(3, at(2024, 5, 11, 8, 0), db::Variant(4));   // resolved before the chart: never counted
  entrada(4, at(2024, 5, 12, 9, 0), "Resolvido");
  entrada(5, at(2024, 5, 13, 5, 59), "Executada");  // still the 12th's production day
  entrada(6, at(2024, 5, 13, 6, 0), "Executada");   // the 13th's first second
  falha(8, at(2024, 5, 14, 5, 59));                 // the 13th's, still pending
  entrada(9, at(2024, 5, 14, 7, 0), "Offline");
  falha(10, at(2024, 5, 14, 8, 0), db::Variant(11));  // resolved within its own day
  entrada(11, at(2024, 5, 14, 9, 0), "Resolvido");
  entrada(7, at(2024, 5, 15, 9, 0), "Resolvido");
  falha(12, at(2024, 5, 14, 9, 0), {}, Produtos);   // another resource's
  entrada(13, at(2024, 5, 16, 6, 0), "Executada");  // logged after the day the clock is in

  const std::vector<Figuras> esperado = {
      {"13/05/2024 06:00", 1, 1, 0, 3},
      {"14/05/2024 06:00", 1, 1, 1, 3},
      {"15/05/2024 06:00", 1, 0, 0, 2},
  };
  EXPECT_EQ(figuras(TendenciaRecurso::ler(*session, Pedidos, 3, kSeis)), esperado);

  // Days without entries are there with zeros, and a pending failure carries on through them.
  const std::vector<Figuras> semana = figuras(TendenciaRecurso::ler(*session, Pedidos, 7, kSeis));
  ASSERT_EQ(semana.size(), 7u);
  EXPECT_EQ(semana[0], (Figuras{"09/05/2024 06:00", 0, 0, 0, 0}));
  EXPECT_EQ(semana[1], (Figuras{"10/05/2024 06:00", 0, 1, 0, 1}));
  EXPECT_EQ(semana[2], (Figuras{"11/05/2024 06:00", 0, 1, 0, 2}));
  EXPECT_EQ(semana[3], (Figuras{"12/05/2024 06:00", 2, 1, 0, 2}));
  EXPECT_EQ(std::vector<Figuras>(semana.begin() + 4, semana.end()), esperado);
}

TEST_F(TendenciaRecursoTest, TheDayStartsAtTheSetHour) {
  entrada(1, at(2024, 5, 13, 21, 59), "Executada");  // before the chart's first day
  entrada(2, at(2024, 5, 13, 22, 0), "Executada");
  entrada(3, at(2024, 5, 14, 21, 59), "Offline");
  entrada(4, at(2024, 5, 14, 22, 0), "Offline");
  const std::vector<Figuras> esperado = {
      {"13/05/2024 22:00", 1, 0, 1, 0},
      {"14/05/2024 22:00", 0, 0, 1, 0},
  };
  EXPECT_EQ(figuras(TendenciaRecurso::ler(*session, Pedidos, 2, 22 * 60)), esperado);
}

TEST(TendenciaDia, TheProductionDayOfAMomentStartsAtTheSetHourOnOrBeforeIt) {
  struct Caso {
    db::DateTime agora;
    int inicio;
    db::DateTime esperado;
  };
  const std::vector<Caso> casos = {
      {at(2024, 5, 15, 10, 30), kSeis, at(2024, 5, 15, 6, 0)},
      {at(2024, 5, 15, 6, 0), kSeis, at(2024, 5, 15, 6, 0)},
      {at(2024, 5, 15, 5, 59), kSeis, at(2024, 5, 14, 6, 0)},
      {at(2024, 5, 15, 10, 30), 22 * 60, at(2024, 5, 14, 22, 0)},
      {at(2024, 3, 1, 1, 0), 22 * 60, at(2024, 2, 29, 22, 0)},
      {at(2024, 5, 15, 0, 0), 0, at(2024, 5, 15, 0, 0)},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TendenciaRecurso::inicioDoDia(c.agora, c.inicio).format("dd/mm/yyyy hh:nn"),
              c.esperado.format("dd/mm/yyyy hh:nn"))
        << c.agora.format("dd/mm/yyyy hh:nn") << " " << c.inicio;
}

}  // namespace
