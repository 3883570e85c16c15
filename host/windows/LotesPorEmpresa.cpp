#include "LotesPorEmpresa.h"

#include "PlantTables.h"

#include "forms/ListingReport.h"
#include "forms/PesquisaGlobal5Report.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"

#include <QWidget>

#include <memory>
#include <stdexcept>

namespace hostwin {

const char* const LotesPorEmpresa::kCompanies =
    "SELECT 0 SEL, CODIGO_EMPRESA, RAZAO_SOCIAL, CGC FROM KOVRA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA";

// Codes "1" and "20" give IN (1, 20). The text is rebuilt from the parsed number, so "007" enters
// as 7 and no caller's text reaches the SQL.
std::vector<std::string> LotesPorEmpresa::statement(const std::vector<std::string>& companies) {
  std::string list;
  for (const std::string& code : companies) {
    size_t used = 0;
    long long value = 0;
    try {
      // stoll stops at the first character that is no digit and reports how many it used: "12a"
      // uses 2 of 3 and is refused below. A text without a number, or one out of range, throws and
      // is refused the same way.
      value = std::stoll(code, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // The empty text needs its own test, because its used count of 0 equals its size.
    if (code.empty() || used != code.size())
      throw std::invalid_argument("código de empresa inválido: " + code);
    list += (list.empty() ? "" : ", ") + std::to_string(value);
  }
  // IN () is not valid SQL; IN (NULL) is, and matches no row.
  if (list.empty()) list = "NULL";
  return {"SELECT O.CODIGO_EMPRESA, E.RAZAO_SOCIAL, L.ID_LOTE_ABATE, L.DATA, L.NUMERO_LOTE,",
          "       L.ID_ORDEM_COMPRA_GADO, L.SITUACAO_LOTE",
          "FROM KOVRA_PEC.LOTE_ABATE L JOIN KOVRA_PEC.ORDEM_COMPRA_GADO O",
          "  ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO",
          "JOIN KOVRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = O.CODIGO_EMPRESA",
          "WHERE O.CODIGO_EMPRESA IN (" + list + ")",
          "ORDER BY O.CODIGO_EMPRESA, L.DATA, L.ID_LOTE_ABATE"};
}

void LotesPorEmpresa::run() {
  forms::TF_PesquisaGlobal5Report& search = *forms::F_PesquisaGlobal5Report;
  search.parametrosPesquisa.Sql = kCompanies;
  search.parametrosPesquisa.ResultField = 1;
  search.parametrosPesquisa.DefaultField = 2;
  search.parametrosPesquisa.utilizaMultiplasSelecao = true;
  const auto companies = search.Open();
  if (!companies) return;
  if (companies->empty()) {
    ui::Dialogs::information(QStringLiteral("Marque ao menos uma empresa para a listagem."));
    return;
  }
  const auto& factory = forms::ListingReport::factory();
  if (!factory) {
    ui::Dialogs::information(QStringLiteral("A impressão não está disponível."));
    return;
  }

  db::Query lotes("Data_Base");
  lotes.setSql(statement(*companies));
  lotes.open();
  db::DataSource source(&lotes);
  // The listing is built from a grid, as a browse window's is; this one is never shown.
  auto holder = std::make_unique<QWidget>();
  auto* grid = new ui::DbGrid(QStringLiteral("grd_LotesEmpresa"), holder.get());
  grid->setDataSource(&source);
  grid->addColumn(numberColumn("Empresa", "CODIGO_EMPRESA", 55));
  grid->addColumn(textColumn("Razão social", "RAZAO_SOCIAL", 230));
  grid->addColumn(numberColumn("Lote", "ID_LOTE_ABATE", 50));
  grid->addColumn(textColumn("Data", "DATA", 75));
  grid->addColumn(numberColumn("Número", "NUMERO_LOTE", 55));
  grid->addColumn(numberColumn("Ordem", "ID_ORDEM_COMPRA_GADO", 55));
  grid->addColumn(textColumn("Situação", "SITUACAO_LOTE", 55));
  std::unique_ptr<forms::ListingReport> listing = factory();
  listing->CriaRelatorio(*grid, forms::ListingReport::GridKind::DataGrid);
  listing->setTitle(QStringLiteral("Listagem Lotes de Abate por Empresa"));
  listing->preview();
  ui::unbindDataControls(holder.get());
}

}  // namespace hostwin
