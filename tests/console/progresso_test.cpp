// A long execution shows a sign of life: the log viewer's Executar of several entries against a
// slow API repaints the window with what runs now ("Executando N de M: ..."), under a wait
// cursor, and leaves nothing of it behind. On both backends.

#include "DetalheLogFixture.h"

#include "DemoApiFixture.h"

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
  const auto api = consoletest::startCatalogueApi(*session);
  api->setDelayMs(450);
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
