// Renders each window of the Qt layer's helper offscreen to PNG in the build tree
// (screenshots/*.png), filled as a user would see it, so they can be looked at.

#include "forms/Erro.h"
#include "forms/ProcessarContabilizacaoInconsistencia.h"
#include "forms/SingleForm5.h"

#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/support/StandIn.h"
#include "ui/support/UiTest.h"

#include "hostdb/HostObjects.h"

#include "db/Error.h"

#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// A picture that is not blank: more than a handful of distinct colours.
bool looksPainted(const QString& path) {
  QImage image(path);
  // An unreadable or missing file counts as not painted.
  if (image.isNull()) return false;
  QSet<QRgb> colours;
  // Every fourth pixel in both directions is enough to judge by and reads a sixteenth of the
  // picture.
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  // A window filled with one flat colour gives 1; at least 9 different colours are needed to pass.
  return colours.size() > 8;
}

}  // namespace

class UiScreenshotsTest : public ::testing::Test {
protected:
  void SetUp() override {
    uitest::ensureApp();
    db.exec(
        "insert into KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (1, 'Frigorífico Modelo Ltda')");
  }
  uitest::StandIn db;
};

TEST_F(UiScreenshotsTest, SingleWindow) {
  auto* w = ui::createForm<forms::TF_Single_Form5>();
  w->setWindowTitle("Janela simples");
  uitest::showActive(w);
  EXPECT_TRUE(looksPainted(uitest::saveScreenshot(w, "TF_Single_Form5")));
  w->free();
}

TEST_F(UiScreenshotsTest, ErrorDialog) {
  ui::LibraryApplication::instance().createForm(forms::F_Erro);
  QString path;
  // Registered first because Translate shows the dialog and returns once it is closed. The click
  // on SpeedButton1 closes it after the picture is taken.
  uitest::whenModal([&](QWidget* modal) {
    path = uitest::saveScreenshot(modal, "TF_Erro");
    forms::F_Erro->SpeedButton1->click();
  });
  forms::F_Erro->Translate(
      nullptr,
      db::Error("ORA-00001: unique constraint (KOVRA_MAT.PK_INTEGRACAO_RECURSO) violated"));
  EXPECT_TRUE(looksPainted(path));
  // The global is cleared before the form is freed, so it does not point at a dead window at any
  // moment.
  forms::TF_Erro* w = forms::F_Erro;
  forms::F_Erro = nullptr;
  w->free();
}

TEST_F(UiScreenshotsTest, InconsistencyWindow) {
  const char* especies[] = {"NOTA FISCAL", "DUPLICATA", "CONHECIMENTO", "NOTA FISCAL"};
  // Four entries that differ in each row: for i = 1 the date is 6 March 2024, the key 1201, the
  // document "DOC 4501" and the text speaks of histórico 31 and DUPLICATA.
  for (int i = 0; i < 4; ++i) {
    hostdb::HostObjects::Inconsistency item;
    item.data = db::DateTime::fromDate(2024, 3, 5 + i);
    item.chave = 1200 + i;
    item.especie = especies[i];
    item.documento = "DOC " + std::to_string(4500 + i);
    item.descricao = "Conta contábil não encontrada para o histórico " + std::to_string(30 + i) +
                     " da espécie " + especies[i];
    hostdb::HostObjects::noteInconsistency(*db.session, item);
  }
  // Runs after the four entries are noted and before the window is created, so the window opens
  // with this step already done.
  db.exec("BEGIN KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
  auto* w = ui::createForm<forms::TF_ProcessarContabilizacaoInconsistencia>();
  uitest::showActive(w);
  EXPECT_TRUE(looksPainted(uitest::saveScreenshot(w, "TF_ProcessarContabilizacaoInconsistencia")));
  w->free();
}
