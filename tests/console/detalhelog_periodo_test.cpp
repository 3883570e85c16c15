// The log viewer's period: the presets the server computes, the time range of "Hoje" and "Ontem",
// what each period lists, and the date checks with their messages.

#include "DetalheLogFixture.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFrame>
#include <QTimeEdit>

#include <functional>

using namespace detalhelogtest;
using Periodos = console::ConsoleIntegracaoDetalheLogPeriodos;

namespace {

struct Intervalo {
  db::DateTime inicio, fim;
};

struct PresetCase {
  const char* name;
  db::DateTime now;  // the server's clock
  Intervalo hoje, ontem, estaSemana, semanaAnterior, mesAtual, mesAnterior, personalizado;
  const char* horarioInicial;
  const char* horarioFinal;
};

db::DateTime d(int y, int m, int day) { return db::DateTime::fromDate(y, m, day); }

class Presets : public DetalheLogTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(Presets, EachEntryOfTheListFillsTheDateEditsFromTheServersBounds) {
  const PresetCase& c = GetParam();
  start(c.now);
  open(Pedidos);

  // Shown: both dates today, the times an hour around the server's clock, the time panel.
  EXPECT_EQ(viewer->combo_periodos->currentText().toStdString(), "Hoje");
  EXPECT_EQ(viewer->edtDataInicial->value(), c.hoje.inicio);
  EXPECT_EQ(viewer->edtDataFinal->value(), c.hoje.fim);
  EXPECT_EQ(viewer->edtHorarioInicial->text().toStdString(), c.horarioInicial);
  EXPECT_EQ(viewer->edtHorarioFinal->text().toStdString(), c.horarioFinal);
  EXPECT_FALSE(viewer->PNLData->isVisibleTo(viewer));
  EXPECT_TRUE(viewer->PNLHorario->isVisibleTo(viewer));

  const Intervalo expected[] = {c.hoje,     c.ontem,       c.estaSemana,   c.semanaAnterior,
                                c.mesAtual, c.mesAnterior, c.personalizado};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(Periodos::itens()[size_t(i)]);
    period(i);
    EXPECT_EQ(viewer->edtDataInicial->value().format("dd/mm/yyyy hh:nn"),
              expected[i].inicio.format("dd/mm/yyyy hh:nn"));
    EXPECT_EQ(viewer->edtDataFinal->value().format("dd/mm/yyyy hh:nn"),
              expected[i].fim.format("dd/mm/yyyy hh:nn"));
    EXPECT_EQ(viewer->PNLData->isVisibleTo(viewer), i == Periodos::Personalizado);
    EXPECT_EQ(viewer->PNLHorario->isVisibleTo(viewer), i == Periodos::Hoje || i == Periodos::Ontem);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ServerDates, Presets,
    ::testing::Values(
        // A Wednesday: the week runs from Sunday to today, the month from the 1st to today.
        PresetCase{"Wednesday",
                   at(2024, 5, 15, 10, 30),
                   {d(2024, 5, 15), d(2024, 5, 15)},
                   {d(2024, 5, 14), d(2024, 5, 14)},
                   {d(2024, 5, 12), d(2024, 5, 15)},
                   {d(2024, 5, 5), d(2024, 5, 11)},
                   {d(2024, 5, 1), d(2024, 5, 15)},
                   {d(2024, 4, 1), d(2024, 4, 30)},
                   {at(2024, 5, 15, 9, 30), at(2024, 5, 15, 11, 30)},
                   "09:30",
                   "11:30"},
        // NEXT_DAY(SYSDATE, 7) on the day 7 denotes lies a week ahead: "Esta Semana" starts
        // tomorrow.
        PresetCase{"Saturday",
                   at(2024, 5, 18, 8, 5),
                   {d(2024, 5, 18), d(2024, 5, 18)},
                   {d(2024, 5, 17), d(2024, 5, 17)},
                   {d(2024, 5, 19), d(2024, 5, 18)},
                   {d(2024, 5, 12), d(2024, 5, 18)},
                   {d(2024, 5, 1), d(2024, 5, 18)},
                   {d(2024, 4, 1), d(2024, 4, 30)},
                   {at(2024, 5, 18, 7, 5), at(2024, 5, 18, 9, 5)},
                   "07:05",
                   "09:05"},
        // The month's last day is today: "Mês Atual" ends on it; the month before is a leap
        // February.
        PresetCase{"LastDayOfMarch",
                   at(2024, 3, 31, 15, 0),
                   {d(2024, 3, 31), d(2024, 3, 31)},
                   {d(2024, 3, 30), d(2024, 3, 30)},
                   {d(2024, 3, 31), d(2024, 3, 31)},
                   {d(2024, 3, 24), d(2024, 3, 30)},
                   {d(2024, 3, 1), d(2024, 3, 31)},
                   {d(2024, 2, 1), d(2024, 2, 29)},
                   {at(2024, 3, 31, 14, 0), at(2024, 3, 31, 16, 0)},
                   "14:00",
                   "16:00"},
        // January: last month and last week lie in the year before.
        PresetCase{"January",
                   at(2024, 1, 3, 23, 30),
                   {d(2024, 1, 3), d(2024, 1, 3)},
                   {d(2024, 1, 2), d(2024, 1, 2)},
                   {d(2023, 12, 31), d(2024, 1, 3)},
                   {d(2023, 12, 24), d(2023, 12, 30)},
                   {d(2024, 1, 1), d(2024, 1, 3)},
                   {d(2023, 12, 1), d(2023, 12, 31)},
                   {at(2024, 1, 3, 22, 30), at(2024, 1, 4, 0, 30)},
                   "22:30",
                   "00:30"}),
    [](const auto& info) { return std::string(info.param.name); });

// The date edits show only for a chosen period: hidden from the start, they do not widen a window
// opened at the screen's width (a 1366-pixel screen is common in the plant's offices).
TEST_F(DetalheLogTest, OpensAtTheWidthAskedWhileTheDatesAreHidden) {
  start(at(2024, 5, 15, 10, 30));
  open(Pedidos);
  closeViewer();
  viewer = ui::createForm<TF_ConsoleIntegracaoDetalheLog>(*recurso);
  viewer->setOpensMaximized(false);
  viewer->resize(1280, 720);
  uitest::showActive(viewer);
  EXPECT_FALSE(viewer->PNLData->isVisibleTo(viewer));
  EXPECT_EQ(viewer->width(), 1280);
}

// --- What each period lists ----------------------------------------------------------------------

TEST_F(DetalheLogTest, EachPeriodListsTheEntriesCreatedWithinItNewestFirst) {
  start(at(2024, 5, 15, 10, 30));                      // a Wednesday
  entrada({1, Pedidos, at(2024, 5, 15, 9, 30)});       // today, at the start of the time range
  entrada({2, Pedidos, at(2024, 5, 15, 9, 29)});       // today, a minute before it
  entrada({3, Pedidos, at(2024, 5, 15, 11, 30)});      // today, at its end
  entrada({4, Pedidos, at(2024, 5, 14, 10, 0)});       // yesterday
  entrada({5, Pedidos, at(2024, 5, 12, 0, 0)});        // Sunday, the week's first moment
  entrada({6, Pedidos, at(2024, 5, 11, 8, 0)});        // last Saturday: after the last week's end
  entrada({7, Pedidos, at(2024, 5, 5, 8, 0)});         // last week's Sunday
  entrada({8, Pedidos, at(2024, 4, 30, 8, 0)});        // last month's last day, after its end
  entrada({9, Pedidos, at(2024, 4, 1, 0, 0)});         // last month's first moment
  entrada({10, EscalaAbate, at(2024, 5, 15, 10, 0)});  // another resource
  open(Pedidos);

  EXPECT_EQ(ids(), (std::vector<int64_t>{3, 1}));  // "Hoje", as the window opens
  period(Periodos::Ontem);
  viewer->B_Localiza->click();
  EXPECT_EQ(ids(), (std::vector<int64_t>{4}));
  // The week and the month end at today's midnight: today's entries are not listed.
  period(Periodos::EstaSemana);
  viewer->B_Localiza->click();
  EXPECT_EQ(ids(), (std::vector<int64_t>{5, 4}));
  period(Periodos::SemanaAnterior);
  viewer->B_Localiza->click();
  EXPECT_EQ(ids(), (std::vector<int64_t>{7}));
  period(Periodos::MesAtual);
  viewer->B_Localiza->click();
  EXPECT_EQ(ids(), (std::vector<int64_t>{7, 6, 5, 4}));
  period(Periodos::MesAnterior);
  viewer->B_Localiza->click();
  EXPECT_EQ(ids(), (std::vector<int64_t>{9}));
  period(Periodos::Personalizado);
  viewer->edtDataInicial->setValue(at(2024, 5, 14, 10, 0));
  viewer->B_Localiza->click();
  EXPECT_EQ(ids(), (std::vector<int64_t>{4, 3, 2, 1}));
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(DetalheLogTest, HojeAndOntemUseTheComputersDateWithTheTimeEdits) {
  start(at(2024, 5, 15, 10, 30));
  entrada({1, Pedidos, at(2024, 5, 15, 10, 0)});
  entrada({2, Pedidos, at(2024, 5, 14, 10, 0)});
  entrada({3, Pedidos, at(2024, 5, 13, 16, 0)});
  entrada({4, Pedidos, at(2024, 5, 13, 10, 0)});
  // The computer's calendar is a day behind the server's.
  db::DateTime::setFixedNow(at(2024, 5, 14, 10, 30));
  open(Pedidos);
  EXPECT_EQ(ids(), (std::vector<int64_t>{2}));
  viewer->edtHorarioInicial->setTime(QTime(15, 0));
  viewer->edtHorarioFinal->setTime(QTime(23, 59));
  period(Periodos::Ontem);
  viewer->B_Localiza->click();
  EXPECT_EQ(ids(), (std::vector<int64_t>{3}));
}

// --- The checks ----------------------------------------------------------------------------------

TEST_F(DetalheLogTest, EstaSemanaOnTheWeekdayNextDaySkipsIsRefused) {
  start(at(2024, 5, 18, 8, 5));  // Saturday
  entrada({1, Pedidos, at(2024, 5, 18, 8, 0)});
  open(Pedidos);
  ASSERT_EQ(ids(), (std::vector<int64_t>{1}));
  period(Periodos::EstaSemana);
  viewer->B_Localiza->click();
  EXPECT_EQ(shown(ui::MessageIcon::Information),
            (std::vector<std::string>{"A Data Final deve ser maior ou igual a Data Inicial."}));
  EXPECT_EQ(QApplication::focusWidget(), viewer->edtDataFinal->editor());
  EXPECT_EQ(ids(), (std::vector<int64_t>{1}));  // the list stays as it was
}

struct DateCheck {
  const char* name;
  std::function<void(TF_ConsoleIntegracaoDetalheLog&)> edit;
  const char* message;
  bool focusOnEnd;
};

class DateChecks : public DetalheLogTest, public ::testing::WithParamInterface<DateCheck> {};

TEST_P(DateChecks, RefuseTheSearchWithTheirMessageAndFocus) {
  start(at(2024, 5, 15, 10, 30));
  entrada({1, Pedidos, at(2024, 5, 15, 10, 0)});
  open(Pedidos);
  period(Periodos::Personalizado);
  GetParam().edit(*viewer);
  ui::Dialogs::clearShown();
  viewer->B_Localiza->click();
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text.toStdString(), GetParam().message);
  EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::MessageIcon::Information);
  EXPECT_EQ(ui::Dialogs::shown()[0].buttons, ui::MessageButtons::Ok);
  EXPECT_EQ(QApplication::focusWidget(),
            (GetParam().focusOnEnd ? viewer->edtDataFinal : viewer->edtDataInicial)->editor());
  EXPECT_EQ(ids(), (std::vector<int64_t>{1}));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DateChecks,
    ::testing::Values(
        DateCheck{"NoStart", [](auto& v) { v.edtDataInicial->botaoLimpar()->click(); },
                  "É necessário informar a Data Inicial.", false},
        DateCheck{"NoEnd", [](auto& v) { v.edtDataFinal->botaoLimpar()->click(); },
                  "É necessário informar a Data Final.", true},
        DateCheck{"NoDates",
                  [](auto& v) {
                    v.edtDataInicial->botaoLimpar()->click();
                    v.edtDataFinal->botaoLimpar()->click();
                  },
                  "É necessário informar a Data Inicial.", false},
        DateCheck{"StartAfterEnd",
                  [](auto& v) { v.edtDataInicial->setValue(at(2024, 5, 15, 11, 31)); },
                  "A Data Final deve ser maior ou igual a Data Inicial.", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Shortly after midnight the server's times run from 23:xx to 01:xx: on one date that range is
// empty, and the search says so instead of listing nothing.
TEST_F(DetalheLogTest, HojeShortlyAfterMidnightRefusesTheReversedTimeRange) {
  start(at(2024, 5, 16, 0, 10));
  entrada({1, Pedidos, at(2024, 5, 15, 23, 50)});
  entrada({2, Pedidos, at(2024, 5, 16, 0, 5)});
  open(Pedidos);
  EXPECT_EQ(viewer->edtHorarioInicial->text().toStdString(), "23:10");
  EXPECT_EQ(viewer->edtHorarioFinal->text().toStdString(), "01:10");
  EXPECT_EQ(shown(ui::MessageIcon::Information),
            (std::vector<std::string>{"A Data Final deve ser maior ou igual a Data Inicial."}));
  EXPECT_TRUE(ids().empty());
  ui::Dialogs::clearShown();
  viewer->B_Localiza->click();
  EXPECT_EQ(shown(ui::MessageIcon::Information).size(), 1u);
  EXPECT_EQ(QApplication::focusWidget(), viewer->edtHorarioFinal);

  viewer->edtHorarioInicial->setTime(QTime(0, 0));
  viewer->B_Localiza->click();
  EXPECT_EQ(ids(), (std::vector<int64_t>{2}));
}

}  // namespace
