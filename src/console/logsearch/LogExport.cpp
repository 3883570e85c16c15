#include "console/logsearch/LogExport.h"
#include "console/common/DateText.h"

#include "db/Error.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <ostream>

namespace console {
namespace {

struct Named {
  const char* name;
  std::string value;
  bool number;
};

std::vector<Named> fields(const LogSearchRow& r, bool comDocumentos) {
  std::vector<Named> list = {
      {"ID_INTEGRACAO_LOG", std::to_string(r.id), true},
      {"ID_INTEGRACAO_API", std::to_string(r.api), true},
      {"API", r.nomeApi, false},
      {"ID_INTEGRACAO_RECURSO", std::to_string(r.recurso), true},
      {"RECURSO", r.nomeRecurso, false},
      {"DATA_CRIACAO_LOG", dateText(r.criacao), false},
      {"SITUACAO", r.situacao, false},
      {"IDENTIFICADOR", r.identificador, false},
      {"CHAVE", r.chave, false},
      {"RESOLVE_INTEGRACAO", std::to_string(r.resolve), true},
      {"ID_RESOLVE_INTEGRACAO", r.idResolve ? std::to_string(*r.idResolve) : std::string(), true},
      {"MENSAGEM_RETORNO", r.mensagem, false},
      {"INFORMACOES", r.informacoes, false},
  };
  if (comDocumentos) {
    list.push_back({"JSON_ENVIO", r.jsonEnvio, false});
    list.push_back({"JSON_RETORNO", r.jsonRetorno, false});
  }
  return list;
}

std::string csvField(const std::string& value) {
  if (value.find_first_of(";\"\r\n") == std::string::npos) return value;
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

void LogExport::write(std::ostream& out, const std::vector<LogSearchRow>& rows, Format format,
                      bool comDocumentos) {
  if (format == Format::Csv) {
    const std::vector<Named> header = fields(LogSearchRow{}, comDocumentos);
    for (size_t k = 0; k < header.size(); ++k) out << (k ? ";" : "") << header[k].name;
    out << "\r\n";
    for (const LogSearchRow& r : rows) {
      const std::vector<Named> list = fields(r, comDocumentos);
      for (size_t k = 0; k < list.size(); ++k) out << (k ? ";" : "") << csvField(list[k].value);
      out << "\r\n";
    }
    return;
  }
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const LogSearchRow& r : rows) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const Named& f : fields(r, comDocumentos)) {
      if (f.value.empty() && f.number) object[f.name] = nullptr;
      else if (f.number) object[f.name] = std::stoll(f.value);
      else object[f.name] = f.value;
    }
    array.push_back(std::move(object));
  }
  // A document that is not valid UTF-8 is written with replacement characters, never refused.
  out << array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

void LogExport::writeFile(const std::string& path, const std::vector<LogSearchRow>& rows,
                          Format format, bool comDocumentos) {
  const std::string partial = path + ".part";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file) throw db::Error("Não foi possível gravar o arquivo " + path + ".");
    write(file, rows, format, comDocumentos);
    file.flush();
    if (!file) {
      file.close();
      std::remove(partial.c_str());
      throw db::Error("Não foi possível gravar o arquivo " + path + ".");
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    throw db::Error("Não foi possível gravar o arquivo " + path + ".");
  }
}

}  // namespace console
