#include "WindowTour.h"

#include "ConsoleScreenshot.h"

#include "windows/HostBrowse.h"
#include "windows/HostMainWindow.h"
#include "windows/HostRecordEditor.h"

#include "forms/EntryGrid5.h"
#include "ui/DBControls.h"
#include "ui/Dialogs.h"
#include "ui/SpeedButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <utility>

namespace host {
namespace {

// One pass may post new events, such as a layout followed by a repaint, so several passes run
// before a picture is taken.
void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class Tour {
public:
  explicit Tour(const std::string& folder) : dir_(QString::fromStdString(folder)) {}

  void shot(QWidget* window, const QString& name) {
    settle();
    const QString file = dir_.filePath(name + QStringLiteral(".png"));
    if (window->grab().toImage().save(file, "PNG")) result.written.push_back(file.toStdString());
    else result.errors.push_back("cannot write " + file.toStdString());
  }

  // Runs `action` once the window named `name` (object or class name) is the active modal window;
  // a window that does not come within ten seconds is reported.
  void whenModal(const QString& name, const std::function<void(QWidget*)>& action) {
    auto* timer = new QTimer();
    auto waited = std::make_shared<int>(0);
    timer->setInterval(20);
    ++waiting_;
    QObject::connect(timer, &QTimer::timeout, [this, timer, waited, name, action] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || (modal->objectName() != name &&
                     QString::fromLatin1(modal->metaObject()->className()) != name)) {
        if (++*waited > 500) {
          timer->stop();
          timer->deleteLater();
          --waiting_;
          result.errors.push_back("the window " + name.toStdString() + " was not shown");
        }
        return;
      }
      timer->stop();
      timer->deleteLater();
      --waiting_;
      settle();
      action(modal);
    });
    timer->start();
  }

  // Lets every window the tour still waits for come, or be reported missing: an action that
  // shows nothing returns at once, before its wait could tell.
  void finish() {
    while (waiting_ > 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }

  // Photographs a modal window and leaves it with its cancel or close button.
  void photographAndLeave(const QString& name, const QString& file, const QString& leaveButton) {
    // Call this before the click that opens the window: it only arms the wait and returns at once,
    // while the click does not return until the modal window is left.
    whenModal(name, [this, file, leaveButton](QWidget* w) {
      shot(w, file);
      click(w, leaveButton);
    });
  }

  static void click(QWidget* w, const QString& button) {
    // A window without a button of that name is closed directly, so that it does not stay open and
    // hold up the tour.
    if (auto* b = w->findChild<QAbstractButton*>(button)) b->click();
    else w->close();
  }

  TourResult result;

private:
  QDir dir_;
  int waiting_ = 0;
};

// A browse window with its editor and, where given, the search dialog of "Localiza".
void tourBrowse(Tour& tour, hostwin::HostMainWindow& main, hostwin::PlantTableId id,
                const QString& prefix,
                const std::function<void(Tour&, hostwin::HostBrowse&)>& extra) {
  // The callback runs while the browse window is in its modal loop. The editor's wait is armed
  // first, then B_Altera opens the editor and returns once it has been left; only then do the
  // extra steps run, and B_Sair at the end lets openBrowse return.
  main.openBrowse(id, [&tour, prefix, extra](hostwin::HostBrowse& browse) {
    tour.shot(&browse, prefix);
    tour.photographAndLeave(browse.objectName() + QStringLiteral("Detalhe"),
                            prefix + QStringLiteral("_editor"), QStringLiteral("B_Sair"));
    browse.B_Altera->click();
    if (extra) extra(tour, browse);
    browse.B_Sair->click();
  });
}

}  // namespace

TourResult runWindowTour(const std::string& folder, hostwin::HostMainWindow& main,
                         const std::function<void()>& openConsole) {
  QDir().mkpath(QString::fromStdString(folder));
  Tour tour(folder);
  // Message boxes of the host's windows answer by themselves during the tour.
  ui::Dialogs::setScripted(true);
  main.show();
  tour.shot(&main, QStringLiteral("01_kovra_principal"));

  // The library's windows, as "Integrações > Console de Integração" opens them.
  openConsole();
  const QDir dir(QString::fromStdString(folder));
  ScreenshotRequest console{dir.filePath("02_console.png").toStdString(),
                            dir.filePath("03_console_editor.png").toStdString(), "Pedidos",
                            dir.filePath("04_console_log_itens.png").toStdString(), "Produtos"};
  std::vector<std::string> toolFiles;
  const std::string consoleError = renderConsoleWindows(console, folder, &toolFiles);
  if (consoleError.empty()) {
    for (const std::string& f : {console.consoleFile, console.editorFile, console.logViewerFile})
      tour.result.written.push_back(f);
  }
  tour.result.written.insert(tour.result.written.end(), toolFiles.begin(), toolFiles.end());
  if (!consoleError.empty()) {
    tour.result.errors.push_back(consoleError);
  }

  using hostwin::PlantTableId;
  tourBrowse(tour, main, PlantTableId::Lotes, QStringLiteral("05_lotes"),
             [](Tour& t, hostwin::HostBrowse& b) {
               t.photographAndLeave("F_PesquisaGlobal5", "06_pesquisa_variante5", "B_Cancela");
               b.B_Localiza->click();
               t.photographAndLeave("F_FiltroGlobal2", "07_filtro", "B_Cancela");
               b.B_Filtro->click();
               t.whenModal("QPrintPreviewDialog", [&t](QWidget* w) {
                 t.shot(w, "08_listagem_visualizacao");
                 w->close();
               });
               b.B_Print->click();
             });
  tourBrowse(tour, main, PlantTableId::OrdensCompra, QStringLiteral("09_ordens_compra"),
             [](Tour& t, hostwin::HostBrowse& b) {
               t.photographAndLeave("F_PesquisaGlobal2", "10_pesquisa_variante2", "B_Cancela");
               b.B_Localiza->click();
             });
  tourBrowse(tour, main, PlantTableId::NotasProdutor, QStringLiteral("11_notas_produtor"),
             [](Tour& t, hostwin::HostBrowse& b) {
               t.photographAndLeave("F_PesquisaGlobal", "12_pesquisa_variante1", "B_Cancela");
               b.B_Localiza->click();
             });
  tourBrowse(tour, main, PlantTableId::Recebimentos, QStringLiteral("13_recebimentos"), {});
  // Companies: a new company with the code of an existing one, refused by the database.
  tourBrowse(
      tour, main, PlantTableId::Empresas, QStringLiteral("14_empresas"),
      [](Tour& t, hostwin::HostBrowse& b) {
        b.onEditorCreated = [&t](hostwin::HostRecordEditor&) {
          t.whenModal("F_EmpresaDetalhe", [&t](QWidget* w) {
            auto* editor = static_cast<hostwin::HostRecordEditor*>(w);
            // As typed by a person: the texts count as changes of their fields.
            for (const auto& [field, text] : {std::pair{"CODIGO_EMPRESA", "1"},
                                              std::pair{"RAZAO_SOCIAL", "Empresa repetida"}}) {
              auto* edit = static_cast<ui::DBEdit*>(editor->editOf(field));
              edit->setFocus();
              edit->setText(text);
              edit->setModified(true);
              emit edit->textEdited(edit->text());
            }
            t.photographAndLeave("F_Erro", "16_erro_chave_duplicada", "SpeedButton1");
            Tour::click(editor, "B_Grava");
            ui::Dialogs::setNextAnswer(
                ui::ModalResult::No);  // the save question: leave without saving
            Tour::click(editor, "B_Sair");
          });
        };
        b.B_Novo->click();
        b.onEditorCreated = nullptr;
      });

  tour.photographAndLeave("F_PesquisaGlobal5Report", "17_pesquisa_multipla", "B_Cancela");
  main.action("actLotesPorEmpresa")->trigger();

  tour.photographAndLeave("F_ProcessarContabilizacaoInconsistencia", "18_inconsistencias_contabeis",
                          "B_Sair");
  main.action("actContabilizacao")->trigger();

  tour.finish();
  main.close();
  settle();
  ui::Dialogs::setScripted(false);
  return tour.result;
}

}  // namespace host
