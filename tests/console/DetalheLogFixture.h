#pragma once
// Fixture of the log viewer tests: the stand-in database in memory with the demo catalogue (APIs,
// resources, their procedures, the plant), the server clock and the computer's clock fixed, the
// demo's log replaced by a few entries each test writes itself, scripted message boxes, and the
// viewer opened headless for one resource as the console's current row names it.

#include "console/common/DateEdit.h"
#include "console/logviewer/DetalheLog.h"
#include "console/logviewer/Grid.h"

#include "db/Database.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "db/QueryValue.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/ProcedureRegistry.h"
#include "pgdb/HostBackend.h"
#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/support/ModelCheck.h"
#include "ui/support/UiTest.h"
#include "ui/support/WindowTest.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace detalhelogtest {

using console::TF_ConsoleIntegracaoDetalheLog;

// Demo resources (keys of the demo catalogue).
enum Recurso : int64_t {
  EscalaAbate = 1,  // VIZODIRURID, REST "/api/escala-abate"
  Pedidos = 4,      // TERVALIS-API, procedure KOVRA_MAT.PKG_TERVALIS.ENVIAR_PEDIDOS
  Produtos = 5,     // TERVALIS-API, procedure with log items
};

constexpr const char* kPedidosResolve = "KOVRA_MAT.PKG_TERVALIS.ENVIAR_PEDIDOS_RESOLVE";
constexpr const char* kProdutosResolve = "KOVRA_MAT.PKG_TERVALIS.ENVIAR_PRODUTOS_RESOLVE";

inline db::DateTime at(int y, int mo, int d, int h = 0, int mi = 0) {
  return db::DateTime::fromCivil({y, mo, d, h, mi, 0, 0});
}

// The colours of the legend.
inline QColor corErro() { return QColor(255, 174, 174); }
inline QColor corAjustada() { return QColor(255, 255, 147); }

class DetalheLogTest : public uitest::WindowTest {
protected:
  // Why a case that changes the stand-in's own routines or tables is not run on the server.
  static constexpr const char* kStandInOnly = "replaces a routine or table of the stand-in";

  void TearDown() override {
    closeViewer();
    WindowTest::TearDown();
    recurso.reset();
    host = nullptr;
    session = nullptr;
    backend.reset();
    db::DateTime::clearFixedNow();
  }

  // The demo catalogue with an empty log (or the demo's own), both clocks at `now`.
  void start(db::DateTime now, bool demoLog = false) {
    db::DateTime::setFixedNow(now);
    backend = std::make_unique<pgdbtest::HostBackend>(
        hostdb::DemoData::kAdminUser,
        pgdbtest::HostBackend::Options{.demoRows = true, .demoClock = now});
    backend->setFixedNow(now);
    session = &backend->session();
    host = backend->standIn();
    if (demoLog) return;
    exec("DELETE KOVRA_MAT.INTEGRACAO_LOG_ITEM");
    exec("DELETE KOVRA_MAT.INTEGRACAO_LOG");
  }

  void exec(const std::string& sql) { session->execute({sql, {}}); }
  db::Variant scalar(const std::string& sql) { return db::queryValue(*session, {sql, {}}); }
  // A job of the queue as DBA_JOBS shows it.
  bool jobBroken(int64_t job) {
    return db::queryValue(*session, {"SELECT BROKEN FROM DBA_JOBS WHERE JOB = :j", {{"j", job}}})
               .toString() == "Y";
  }
  double jobNextDate(int64_t job) {
    return db::queryValue(*session, {"SELECT NEXT_DATE FROM DBA_JOBS WHERE JOB = :j", {{"j", job}}})
        .toDateTime()
        .days();
  }

  // One log entry. A numeric key goes to CHAVE, a text key to CHAVE_CARACTER.
  struct Entrada {
    int64_t id;
    int64_t recurso;
    db::DateTime criacao;
    db::Variant chave = db::Variant("01/05/2024");
    std::string situacao = "Executada";
    int resolve = 0;
    db::Variant idResolve = {};
    std::string identificador = "ENVIAR (Data)";
    int64_t empresa = 1;
  };
  void entrada(const Entrada& e) {
    const bool numero =
        e.chave.type() == db::VariantType::Integer || e.chave.type() == db::VariantType::Float;
    session->execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, "
         "DATA_CRIACAO_LOG, CODIGO_EMPRESA, IDENTIFICADOR, CHAVE, CHAVE_CARACTER, SITUACAO, JSON_ENVIO, "
         "MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO) VALUES (:id, :recurso, :quando, :quando, "
         ":empresa, :ident, :chave, :chave_caracter, :situacao, :envio, :mensagem, :resolve, :id_resolve)",
         {{"id", e.id},
          {"recurso", e.recurso},
          {"quando", e.criacao},
          {"empresa", e.empresa},
          {"ident", e.identificador},
          {"chave", numero ? e.chave : db::Variant()},
          {"chave_caracter", numero ? db::Variant() : e.chave},
          {"situacao", e.situacao},
          {"envio", std::string("{\r\n  \"id\": ") + std::to_string(e.id) + "\r\n}"},
          {"mensagem", e.situacao == "Executada" ? "ok" : "recusado"},
          {"resolve", int64_t(e.resolve)},
          {"id_resolve", e.idResolve}}});
  }
  void item(int64_t id, int64_t log, const std::string& chave, int resolve,
            const std::string& mensagem) {
    session->execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG_ITEM (ID_INTEGRACAO_LOG_ITEM, ID_INTEGRACAO_LOG, CHAVE, "
         "SITUACAO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO) VALUES (:id, :log, :chave, :situacao, "
         ":mensagem, :resolve)",
         {{"id", id},
          {"log", log},
          {"chave", chave},
          {"situacao", resolve ? "Falha na Execução" : "Executada"},
          {"mensagem", mensagem},
          {"resolve", int64_t(resolve)}}});
  }

  // Opens the viewer for a resource, as the console does for its current row, and shows it.
  TF_ConsoleIntegracaoDetalheLog* open(int64_t resource) {
    recurso = std::make_unique<db::Query>("Data_Base");
    recurso->setSql(
        {"SELECT R.ID_INTEGRACAO_RECURSO, A.NOME NOME_API FROM KOVRA_MAT.INTEGRACAO_RECURSO R",
         "  JOIN KOVRA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API",
         " WHERE R.ID_INTEGRACAO_RECURSO = " + std::to_string(resource)});
    recurso->open();
    viewer = ui::createForm<TF_ConsoleIntegracaoDetalheLog>(*recurso);
    modelCheck = std::make_unique<uitest::ModelCheck>(viewer->grid_log->logModel());
    uitest::showActive(viewer);
    return viewer;
  }
  void closeViewer() {
    if (!viewer) return;
    if (modelCheck) {
      EXPECT_TRUE(modelCheck->failures().isEmpty())
          << modelCheck->failures().join('\n').toStdString();
      modelCheck.reset();
    }
    viewer->free();
    viewer = nullptr;
  }

  // --- What the user sees ------------------------------------------------------------------------
  console::ConsoleIntegracaoDetalheLogModel& model() const { return *viewer->grid_log->logModel(); }
  int column(const char* field) const {
    return viewer->grid_log->entryColumnByField(QString::fromUtf8(field));
  }
  // The ids of the listed entries, top to bottom.
  std::vector<int64_t> ids() const {
    std::vector<int64_t> list;
    for (int e = 0; e < model().entryCount(); ++e)
      list.push_back(model().entryText(e, column("ID_INTEGRACAO_LOG")).toLongLong());
    return list;
  }
  int entryOf(int64_t id) const {
    for (int e = 0; e < model().entryCount(); ++e)
      if (model().entryText(e, column("ID_INTEGRACAO_LOG")).toLongLong() == id) return e;
    ADD_FAILURE() << "entry " << id << " is not listed";
    return -1;
  }
  std::string text(int64_t id, const char* field) const {
    return model().entryText(entryOf(id), column(field)).toStdString();
  }
  QColor background(const QModelIndex& index) const {
    return index.data(Qt::BackgroundRole).value<QBrush>().color();
  }
  // Ticks or unticks an entry's check box as a click on it does.
  void tick(int64_t id, bool on = true) {
    const QModelIndex cell = model().entryIndex(entryOf(id), column("SELECIONADO"));
    ASSERT_TRUE(model().flags(cell) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(model().setData(cell, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
  }
  bool ticked(int64_t id) const {
    return model()
               .entryIndex(entryOf(id), column("SELECIONADO"))
               .data(Qt::CheckStateRole)
               .toInt() == Qt::Checked;
  }
  // Picks an entry of the period list as the user does.
  void period(int index) {
    viewer->combo_periodos->setCurrentIndex(index);
    emit viewer->combo_periodos->activated(index);
  }

  static std::vector<std::string> shown(ui::MessageIcon icon) {
    std::vector<std::string> texts;
    for (const ui::ShownMessage& m : ui::Dialogs::shown())
      if (m.icon == icon) texts.push_back(m.text.toStdString());
    return texts;
  }

  std::unique_ptr<pgdbtest::HostBackend> backend;
  db::Connection* session = nullptr;     // the backend's session, shared by "Data_Base"
  hostdb::HostDatabase* host = nullptr;  // the stand-in; null on the server
  std::unique_ptr<db::Query> recurso;
  TF_ConsoleIntegracaoDetalheLog* viewer = nullptr;
  std::unique_ptr<uitest::ModelCheck> modelCheck;
};

}  // namespace detalhelogtest
