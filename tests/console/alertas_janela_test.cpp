// The console's "Alertas" window: shown only on a database with the alert tables; a rule typed in
// its fields is saved with its recipients (mail or webhook by their form); a user who does not
// administer the API is refused and nothing is written; the incidents are listed.

#include "AlertasFixture.h"

#include "console/ConsoleIntegracao.h"
#include "console/alertas/Alertas.h"
#include "console/common/Recusa.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>

using namespace alertastest;
using console::RegrasAlerta;
using console::TF_ConsoleIntegracaoAlertas;
using Tipo = RegraAlerta::Tipo;

namespace {

class AlertasJanelaTest : public AlertasTest {
protected:
  void TearDown() override {
    if (janela) janela->free();
    AlertasTest::TearDown();
  }
  TF_ConsoleIntegracaoAlertas* abrir() {
    janela = ui::createForm<TF_ConsoleIntegracaoAlertas>();
    uitest::showActive(janela);
    return janela;
  }
  // Falhas seguidas on Pedidos, 3 in a row, to a mail address and a webhook.
  void preencher() {
    janela->cbApi->setCurrentIndex(janela->cbApi->findData(qlonglong(kApiTervalis)));
    janela->cbRecurso->setCurrentIndex(janela->cbRecurso->findData(qlonglong(Pedidos)));
    janela->cbTipo->setCurrentIndex(janela->cbTipo->findData(int(Tipo::FalhasSeguidas)));
    janela->edLimite->setValue(3);
    janela->edDestinos->setPlainText(
        QStringLiteral("turno@frigorifico.example\n\n  https://hooks.example/ic  \n"));
  }
  bool botaoAlertasVisivel() {
    auto* console = ui::createForm<console::TF_ConsoleIntegracao>();
    const auto* botao = console->findChild<QWidget*>(QStringLiteral("B_Alertas"));
    const bool visivel = botao && !botao->isHidden();
    console->free();
    return visivel;
  }
  TF_ConsoleIntegracaoAlertas* janela = nullptr;
};

}  // namespace

TEST_F(AlertasJanelaTest, TheConsoleOffersAlertsOnlyOnADatabaseWithTheirTables) {
  EXPECT_TRUE(botaoAlertasVisivel());
  backend->execAsOwner("DROP TABLE KOVRA_MAT.INTEGRACAO_ALERTA_DESTINO");
  backend->execAsOwner("DROP TABLE KOVRA_MAT.INTEGRACAO_ALERTA_REGRA");
  EXPECT_FALSE(botaoAlertasVisivel());
}

TEST_F(AlertasJanelaTest, ARuleTypedInTheWindowIsSavedWithItsRecipientsAndItsIncidentsListed) {
  abrir();
  preencher();
  janela->B_Grava->click();
  EXPECT_EQ(shown(ui::MessageIcon::Warning), std::vector<std::string>{});
  EXPECT_EQ(shown(ui::MessageIcon::Information).back(), "Regra de alerta gravada.");
  const auto regras = RegrasAlerta::ler(*session);
  ASSERT_EQ(regras.size(), 1u);
  EXPECT_EQ(regras[0].api, kApiTervalis);
  EXPECT_EQ(regras[0].recurso, Pedidos);
  EXPECT_EQ(regras[0].limite, 3);
  EXPECT_FALSE(regras[0].minutos.has_value());
  ASSERT_EQ(regras[0].destinos.size(), 2u);
  EXPECT_EQ(regras[0].destinos[0].canal, DestinoAlerta::Canal::Email);
  EXPECT_EQ(regras[0].destinos[1].canal, DestinoAlerta::Canal::Webhook);
  EXPECT_EQ(regras[0].destinos[1].endereco, "https://hooks.example/ic");
  EXPECT_EQ(janela->grdRegras->rowCount(), 1);
  EXPECT_EQ(janela->grdRegras->item(0, 1)->text().toStdString(), "Pedidos");
  EXPECT_EQ(janela->grdRegras->item(0, 2)->text().toStdString(), "3 ou mais falhas seguidas");

  // Saving again edits the same rule; an incident of it shows in the lower list.
  janela->edLimite->setValue(2);
  janela->B_Grava->click();
  EXPECT_EQ(RegrasAlerta::ler(*session).at(0).limite, 2);
  EXPECT_EQ(RegrasAlerta::ler(*session).size(), 1u);
  for (int64_t id : {1, 2})
    entrada({.id = id,
             .recurso = Pedidos,
             .criacao = depois(kAgora, -10.0 + double(id)),
             .situacao = "Falha na Execução"});
  rodada();
  janela->free();
  janela = nullptr;
  abrir();
  ASSERT_EQ(janela->grdIncidentes->rowCount(), 1);
  EXPECT_EQ(janela->grdIncidentes->item(0, 0)->text().toStdString(), "aberto");
  EXPECT_EQ(janela->grdIncidentes->item(0, 5)->text().toStdString(), "2 falhas seguidas");

  ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
  janela->B_Exclui->click();
  EXPECT_TRUE(RegrasAlerta::ler(*session).empty());
}

TEST_F(AlertasJanelaTest, OnlyTheApisAdministratorsSaveRules) {
  exec(
      "UPDATE KOVRA_MAT.INTEGRACAO_USUARIO SET ADMIN = 0 "
      " WHERE USERNAME = 'DEMO' AND ID_INTEGRACAO_API = 2");
  abrir();
  preencher();
  janela->B_Grava->click();
  EXPECT_EQ(shown(ui::MessageIcon::Warning),
            std::vector<std::string>{console::kSomenteAdministradoresDaApi});
  EXPECT_EQ(shown(ui::MessageIcon::Information), std::vector<std::string>{});
  EXPECT_TRUE(RegrasAlerta::ler(*session).empty());
}
