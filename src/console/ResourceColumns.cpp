#include "console/ResourceColumns.h"

#include <algorithm>
#include <string_view>

namespace console {

namespace {

using U = ResourceColumn::Update;
using G = ResourceColumn::Grid;

}  // namespace

const std::vector<ResourceColumn>& ResourceColumns::all() {
  static const std::vector<ResourceColumn> columns = {
      {"ID_INTEGRACAO_RECURSO", "R.ID_INTEGRACAO_RECURSO", true, 1, U::Always, G::Hidden, 0,
       nullptr, 0},
      {"ID_INTEGRACAO_API", "R.ID_INTEGRACAO_API", false, 2, U::Always, G::None, 0, nullptr, 0},
      {"NOME_RECURSO", "R.NOME_RECURSO", false, 3, U::Always, G::Shown, 2, "Recurso", 161},
      {"STORED_PROCEDURE", "R.STORED_PROCEDURE", false, 6, U::Always, G::Shown, 11,
       "Stored Procedure / Sufixo da API", 257},
      {"FORMA_CONSUMO", "R.FORMA_CONSUMO", true, 4, U::Always, G::None, 0, nullptr, 0},
      {"FORMA_CONSUMO_DESCRICAO",
       "CASE R.FORMA_CONSUMO WHEN 'P' THEN 'Stored Procedure' WHEN 'R' THEN 'API REST'\n"
       "                            WHEN 'S' THEN 'SOAP' ELSE '-' END FORMA_CONSUMO_DESCRICAO",
       true, 0, U::Never, G::Shown, 8, "Forma Consumo", 104},
      {"METODO", "R.METODO", true, 5, U::Always, G::None, 0, nullptr, 0},
      {"METODO_DESCRICAO",
       "CASE R.METODO WHEN 'T' THEN 'Intervalo de Tempo' WHEN 'D' THEN 'Sob Demanda'\n"
       "                     ELSE '-' END METODO_DESCRICAO",
       true, 0, U::Never, G::Shown, 3, "Método", 118},
      {"FREQUENCIA", "R.FREQUENCIA", true, 7, U::Always, G::Highlighted, 10, "Frequência(Min.)",
       100},
      {"ID_JOB", "R.ID_JOB", false, 8, U::Always, G::Highlighted, 4, "JOB", 69},
      // The list shows the pointer's first 19 characters; an unchanged longer one stays whole.
      {"PONTEIRO_INTEGRACAO", "SUBSTR(R.PONTEIRO_INTEGRACAO, 1, 19) PONTEIRO_INTEGRACAO", false, 9,
       U::WhenChanged, G::None, 0, nullptr, 0},
      // Shown read-only; a CLOB cannot be compared in SQL, and the runs own it.
      {"ULTIMA_MENSAGEM", "R.ULTIMA_MENSAGEM", true, 10, U::Never, G::Shown, 7, "Última Mensagem",
       268},
      {"RESOLVE_AUTOMATICO", "R.RESOLVE_AUTOMATICO", false, 11, U::Always, G::None, 0, nullptr, 0},
      {"CARGA_INICIAL", "R.CARGA_INICIAL", false, 12, U::Always, G::None, 0, nullptr, 0},
      {"GRAVAR_LOG_SUBITEM", "R.GRAVAR_LOG_SUBITEM", false, 13, U::Always, G::None, 0, nullptr, 0},
      {"NOME_API", "A.NOME NOME_API", true, 0, U::Never, G::Shown, 1, "API", 90},
      {"URL", "CASE WHEN R.FORMA_CONSUMO = 'R' THEN A.URL || R.STORED_PROCEDURE ELSE A.URL END URL",
       true, 0, U::Never, G::Shown, 9, "Url Completa", 341},
      {"SELECIONADO", "0 SELECIONADO", true, 0, U::Never, G::None, 0, nullptr, 0},
      {"LAST_DATE", "J.LAST_DATE", true, 0, U::Never, G::Highlighted, 5, "Última Execução", 108},
      {"NEXT_DATE", "J.NEXT_DATE", false, 0, U::Never, G::Highlighted, 6, "Próxima Execução", 110},
      {"BROKEN", "NVL(J.BROKEN, 'N') BROKEN", false, 0, U::Never, G::Hidden, 0, nullptr, 0},
      {"ADMIN", "U.ADMIN", true, 0, U::Never, G::None, 0, nullptr, 0},
  };
  return columns;
}

std::vector<std::string> ResourceColumns::selectList() {
  std::vector<std::string> lines;
  std::string line = "SELECT ";
  bool first = true;
  for (const ResourceColumn& c : all()) {
    if (!first) {
      if (c.newLine) {
        lines.push_back(line + ",");
        line = "       ";
      } else {
        line += ", ";
      }
    }
    first = false;
    std::string_view rest = c.select;
    for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      lines.push_back(line + std::string(rest.substr(0, end)));
      line.clear();
      rest.remove_prefix(end + 1);
    }
    line += rest;
  }
  lines.push_back(line);
  return lines;
}

std::vector<const ResourceColumn*> ResourceColumns::inserted() {
  std::vector<const ResourceColumn*> list;
  for (const ResourceColumn& c : all())
    if (c.insertOrder > 0) list.push_back(&c);
  std::sort(list.begin(), list.end(), [](const ResourceColumn* a, const ResourceColumn* b) {
    return a->insertOrder < b->insertOrder;
  });
  return list;
}

std::vector<const ResourceColumn*> ResourceColumns::updated() {
  std::vector<const ResourceColumn*> list = inserted();
  std::erase_if(list, [](const ResourceColumn* c) { return c->update == U::Never; });
  return list;
}

std::vector<std::string> ResourceColumns::audited() {
  std::vector<std::string> list;
  for (const ResourceColumn* c : updated())
    if (std::string_view(c->field) != kKey) list.emplace_back(c->field);
  return list;
}

std::vector<const ResourceColumn*> ResourceColumns::gridColumns() {
  std::vector<const ResourceColumn*> shown, hidden;
  for (const ResourceColumn& c : all()) {
    if (c.grid == G::Hidden) hidden.push_back(&c);
    else if (c.grid != G::None) shown.push_back(&c);
  }
  std::sort(shown.begin(), shown.end(), [](const ResourceColumn* a, const ResourceColumn* b) {
    return a->gridOrder < b->gridOrder;
  });
  shown.insert(shown.end(), hidden.begin(), hidden.end());
  return shown;
}

}  // namespace console
