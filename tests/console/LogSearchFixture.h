#pragma once
// Fixture of the log search, export and document window tests: the log viewer's fixture (demo
// catalogue, fixed clocks, an empty log) with entries whose documents each test chooses, and
// scripted file and text questions.

#include "DetalheLogFixture.h"

#include "console/common/Prompts.h"

#include <QFile>
#include <QTemporaryDir>

namespace logsearchtest {

using namespace detalhelogtest;

// APIs of the demo catalogue: EscalaAbate belongs to the first, Pedidos and Produtos to the second.
constexpr int64_t kApiVizodiru = 1;
constexpr int64_t kApiTervalis = 2;

class LogSearchTest : public DetalheLogTest {
protected:
  void SetUp() override {
    DetalheLogTest::SetUp();
    console::Prompts::clear();
    console::Prompts::setScripted(true);
    ASSERT_TRUE(folder.isValid());
  }
  void TearDown() override {
    console::Prompts::clear();
    console::Prompts::setScripted(false);
    DetalheLogTest::TearDown();
  }

  struct Doc {
    int64_t id;
    int64_t recurso;
    db::DateTime quando;
    std::string envio;
    std::string retorno = "{\"result\": 1}";
    std::string mensagem = "ok";
    std::string situacao = "Executada";
    int resolve = 0;
    db::Variant idResolve = {};
  };
  void doc(const Doc& d) {
    session->execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, "
         "DATA_CRIACAO_LOG, CODIGO_EMPRESA, IDENTIFICADOR, CHAVE_CARACTER, SITUACAO, JSON_ENVIO, JSON_RETORNO, "
         "MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO) VALUES (:id, :recurso, :quando, :quando, 1, "
         "'ENVIAR (Data)', '15/05/2024', :situacao, :envio, :retorno, :mensagem, :resolve, :id_resolve)",
         {{"id", d.id},
          {"recurso", d.recurso},
          {"quando", d.quando},
          {"situacao", d.situacao},
          {"envio", d.envio},
          {"retorno", d.retorno},
          {"mensagem", d.mensagem},
          {"resolve", int64_t(d.resolve)},
          {"id_resolve", d.idResolve}}});
  }

  QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
  static std::string readFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
  }

  QTemporaryDir folder;
};

}  // namespace logsearchtest
