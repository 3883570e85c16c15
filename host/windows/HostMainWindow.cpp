#include "HostMainWindow.h"

#include "HostBrowse.h"
#include "LotesPorEmpresa.h"

#include "db/Query.h"
#include "db/ScopeExit.h"
#include "session/DatabaseHelpers.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace hostwin {
namespace {

// Runs on the "Data_Base" session. An exception is not caught here but goes up to the guard around
// the menu handler.
void runBlock(const std::string& block) {
  db::Query q("Data_Base");
  q.setSql({block});
  q.execute();
}

}  // namespace

HostMainWindow::HostMainWindow(const QString& user, std::function<void()> openConsole,
                               QWidget* parent)
    : QMainWindow(parent), user_(user), openConsole_(std::move(openConsole)) {
  setObjectName(QStringLiteral("F_Principal"));
  setWindowTitle(QStringLiteral("KOVRA"));
  QToolBar* toolbar = addToolBar(QStringLiteral("Principal"));
  toolbar->setObjectName(QStringLiteral("ToolBarPrincipal"));
  toolbar->setMovable(false);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

  QMenu* cadastros = menuBar()->addMenu(QStringLiteral("&Cadastros"));
  struct Entry {
    PlantTableId id;
    const char* name;
    const char* caption;
    QKeySequence key;
  };
  // The order here is also the order of the menu items and toolbar buttons.
  const Entry entries[] = {
      {PlantTableId::Empresas, "actEmpresas", "&Empresas", QKeySequence(Qt::CTRL | Qt::Key_1)},
      {PlantTableId::OrdensCompra, "actOrdensCompra", "&Ordens de Compra de Gado",
       QKeySequence(Qt::CTRL | Qt::Key_2)},
      {PlantTableId::Recebimentos, "actRecebimentos", "&Recebimentos de Gado",
       QKeySequence(Qt::CTRL | Qt::Key_3)},
      {PlantTableId::NotasProdutor, "actNotasProdutor", "&Notas Fiscais de Produtor",
       QKeySequence(Qt::CTRL | Qt::Key_4)},
      {PlantTableId::Lotes, "actLotes", "&Lotes de Abate", QKeySequence(Qt::CTRL | Qt::Key_5)},
  };
  for (const Entry& e : entries) {
    // The id is captured by value because entries is gone once the constructor returns, long
    // before the action is used.
    QAction* a =
        addMenuAction(cadastros, e.name, e.caption, e.key, [this, id = e.id] { openBrowse(id); });
    toolbar->addAction(a);
  }
  cadastros->addSeparator();
  // No run function is given, since triggered would not tell this handler the new state; the
  // toggled signal below passes it on.
  QAction* readOnly =
      addMenuAction(cadastros, QStringLiteral("actSomenteConsulta"),
                    QStringLiteral("&Somente consulta (sem alterar registros)"), {}, {});
  readOnly->setCheckable(true);
  // The guard sits inside the lambda because the slot needs the bool argument.
  connect(readOnly, &QAction::toggled, this,
          [this](bool on) { ui::guard([&] { setReadOnlyUser(on); }); });

  QMenu* relatorios = menuBar()->addMenu(QStringLiteral("&Relatórios"));
  addMenuAction(relatorios, QStringLiteral("actLotesPorEmpresa"),
                QStringLiteral("&Lotes de Abate por Empresa..."),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), [] { LotesPorEmpresa::run(); });

  QMenu* contabilidade = menuBar()->addMenu(QStringLiteral("Conta&bilidade"));
  addMenuAction(contabilidade, QStringLiteral("actContabilizacao"),
                QStringLiteral("&Contabilização On-line"), {}, [this] { runAccounting(); });

  QMenu* integracoes = menuBar()->addMenu(QStringLiteral("&Integrações"));
  QAction* console =
      addMenuAction(integracoes, QStringLiteral("actConsoleIntegracao"),
                    QStringLiteral("&Console de Integração"), QKeySequence(Qt::Key_F9), [this] {
                      // Without a callback the item stays in the menu and does nothing.
                      if (openConsole_) openConsole_();
                    });
  toolbar->addSeparator();
  toolbar->addAction(console);

  QMenu* sistema = menuBar()->addMenu(QStringLiteral("&Sistema"));
  QAction* quit = addMenuAction(sistema, QStringLiteral("actSair"), QStringLiteral("&Sair"),
                                QKeySequence(Qt::ALT | Qt::Key_F4), [this] { close(); });
  toolbar->addSeparator();
  toolbar->addAction(quit);

  auto* desktop =
      new QLabel(QStringLiteral("KOVRA - Sistemas Corporativos\n\nFrigorífico: menus acima, "
                                "ou Alt e a letra sublinhada."),
                 this);
  desktop->setAlignment(Qt::AlignCenter);
  desktop->setStyleSheet(
      QStringLiteral("QLabel { color: rgb(58,110,165); font-size: 15pt; background: white; }"));
  setCentralWidget(desktop);
  company_ = new QLabel(this);
  userLabel_ = new QLabel(this);
  statusBar()->addWidget(company_, 1);
  statusBar()->addPermanentWidget(userLabel_);
  // Needs both status labels, so it comes after their creation.
  refreshStatus();
  resize(900, 560);
}

// The object name is the key by which action() finds the item later, so it must be unique within
// the window. An empty key sets no shortcut, and an empty run leaves the action unconnected for
// the caller to wire up.
QAction* HostMainWindow::addMenuAction(QMenu* menu, const QString& name, const QString& caption,
                                       const QKeySequence& key, const std::function<void()>& run) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  if (!key.isEmpty()) a->setShortcut(key);
  if (run) connect(a, &QAction::triggered, this, ui::guarded(run));
  return a;
}

// Returns null when no action has that name.
QAction* HostMainWindow::action(const QString& name) const { return findChild<QAction*>(name); }

void HostMainWindow::refreshStatus() {
  QString company = QStringLiteral("Empresa: ");
  ui::guard([&] {
    const db::Variant code = session::EmpresaAtual();
    // Both parts are worked out before anything is appended, so if a lookup throws, the text still
    // holds only its prefix.
    company += QString::fromStdString(code.toString()) + QStringLiteral(" - ") +
               QString::fromStdString(session::NomeEmpresa(code.toDouble()));
  });
  company_->setText(company);
  userLabel_->setText(QStringLiteral("Usuário: ") + user_);
}

void HostMainWindow::openBrowse(PlantTableId id,
                                const std::function<void(HostBrowse&)>& whileOpen) {
  auto* browse = new HostBrowse(plantTable(id), nullptr);
  ui::LibraryApplication::instance().own(browse);
  db::ScopeExit release([browse] { ui::LibraryApplication::freeForm(browse); });
  browse->create();
  if (whileOpen) {
    // Runs from inside the window's own loop: the events FormShow lets run come too early.
    auto* wait = new QTimer(browse);
    connect(wait, &QTimer::timeout, browse, [browse, wait, whileOpen] {
      if (!browse->isInModalLoop()) return;
      wait->stop();
      whileOpen(*browse);
    });
    wait->start(0);
  }
  browse->showModal();
}

void HostMainWindow::runAccounting() { runBlock("BEGIN KOVRA_FIS.CTB_ONLINE; END;"); }

void HostMainWindow::setReadOnlyUser(bool on) {
  // Switching on sends SET_NO_UPDATE(1) and switching off sends SET_NO_UPDATE(NULL), so off clears
  // the value instead of passing 0.
  runBlock(std::string("BEGIN KOVRA.PKG_KOVRA.SET_NO_UPDATE(") + (on ? "1" : "NULL") + "); END;");
}

}  // namespace hostwin
