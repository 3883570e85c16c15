// A long execution shows a sign of life: the log viewer's Executar of several entries against a
// slow API repaints the window with what runs now ("Executando N de M: ..."), under a wait
// cursor, and leaves nothing of it behind. On both backends.

#include "DetalheLogFixture.h"

#include "DemoApiServer.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTimer>

using namespace detalhelogtest;

namespace {

class ProgressoTest : public DetalheLogTest {
protected:
  void SetUp() override {
    DetalheLogTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
  }
};

TEST_F(ProgressoTest, ASlowBatchRepaintsTheWindowWithTheStepItIsOn) {
  const std::string user =
      scalar("SELECT USUARIO FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'").toString();
  const std::string password =
      scalar("SELECT SENHA FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'").toString();
  host::DemoApiServer server({"127.0.0.1", 0, user, password});
  server.start();
  server.setDelayMs(450);
  session->execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE NOME = 'VIZODIRURID'",
                    {{"url", server.baseUrl()}}});
  for (int64_t id = 1; id <= 4; ++id)
    entrada({id,
             EscalaAbate,
             at(2024, 5, 15, 10, int(id)),
             "15/05/2024",
             "Falha na Execução",
             1,
             {},
             "enviarEscalaAbate (Data Abate)"});
  open(EscalaAbate);
  for (int64_t id = 1; id <= 4; ++id) tick(id);

  const QImage antes = viewer->grab().toImage();
  QImage durante;
  QString linha;
  bool esperando = false;
  QTimer::singleShot(1000, viewer, [&] {
    durante = viewer->grab().toImage();
    if (auto* l = viewer->findChild<QLabel*>(QStringLiteral("lblProgresso"))) linha = l->text();
    esperando =
        QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  });
  viewer->b_Executar->click();

  ASSERT_FALSE(durante.isNull()) << "the window was not repainted during the run";
  EXPECT_NE(durante, antes);
  EXPECT_TRUE(linha.startsWith(QStringLiteral("Executando "))) << linha.toStdString();
  EXPECT_TRUE(linha.contains(QStringLiteral(" de 4: log "))) << linha.toStdString();
  EXPECT_TRUE(esperando);
  // Afterwards: the summary, and nothing of the progress left.
  EXPECT_EQ(shown(ui::MessageIcon::Information),
            (std::vector<std::string>{"Execução das integrações concluida."}));
  EXPECT_EQ(viewer->findChild<QLabel*>(QStringLiteral("lblProgresso")), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
