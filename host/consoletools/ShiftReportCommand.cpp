// ic-host shift-report: the console's "Relatório do Turno" as a PDF file, for a plant that prints
// it from a script at the end of each shift.
#include "ConsoleCommand.h"
#include "ConsoleCommands.h"
#include "ExitCode.h"

#include "console/turno/DadosTurno.h"
#include "console/turno/RelatorioTurno.h"

#include "report/ReportOutput.h"
#include "session/HostPaths.h"
#include "session/LibrarySettings.h"
#include "ui/LibraryApplication.h"

#include <QString>

#include <memory>
#include <ostream>
#include <regex>

namespace host {

namespace {

struct ShiftReport {
  std::string date;
  int shift = console::PeriodoTurno::kDiaInteiro;
  std::string out;
};

CLI::Validator dayText() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        static const std::regex form(R"(\d{2}/\d{2}/\d{4})");
        return std::regex_match(text, form) && db::DateTime::parse(text)
                   ? std::string()
                   : "takes a date dd/mm/yyyy";
      },
      "", "D");
}

}  // namespace

Command shiftReportCommand() {
  return consoleCommand(
      "shift-report", "prints the shift report (Relatório do Turno) of a day or shift to a PDF",
      false, [](CLI::App& app, const ConsoleSession&) -> ConsoleBody {
        auto r = std::make_shared<ShiftReport>();
        app.add_option("--date", r->date, "the production day, dd/mm/yyyy")
            ->required()
            ->check(dayText());
        app.add_option("--shift", r->shift, "the shift, 1 to 3 (the whole day without it)")
            ->type_name("1|2|3")
            ->check(CLI::Range(1, 3));
        app.add_option("--out", r->out, "the PDF file to write")->type_name("FILE")->required();
        return [r](db::Connection& c, std::ostream& out, std::ostream&) {
          // The shifts' hours come from the library's own settings, as the console reads them.
          const auto settings = session::LibrarySettings::load(
              session::LibrarySettings::configPath(session::hostExecutableDirectory()));
          const console::PeriodoTurno periodo(*db::DateTime::parse(r->date), r->shift,
                                              settings.shiftStartMinutes);
          console::TRelatorioTurno relatorio(console::DadosTurno::ler(c, periodo));
          // Fonts and the PDF writer need the GUI application, offscreen without a display.
          ui::LibraryApplication::instance().ensureQApplication();
          const int pages =
              report::ReportOutput::savePdf(relatorio, QString::fromStdString(r->out));
          out << console::TRelatorioTurno::kTitulo << ": " << periodo.descricao() << ", " << pages
              << (pages == 1 ? " página" : " páginas") << " em " << r->out << "\n";
          return ExitCode::Done;
        };
      });
}

}  // namespace host
