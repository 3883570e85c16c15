#include "console/logsearch/LogExport.h"

#include "console/common/DateText.h"
#include "console/logsearch/LogSearchModel.h"

#include "db/Error.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string_view>

namespace console {
namespace {

using Col = LogSearchModel::Column;

struct Named {
  const char* name;     // JSON's member
  const char* caption;  // CSV's header: the grid's caption
  std::string value;
  bool number;
};

std::vector<Named> fields(const LogSearchRow& r, bool comDocumentos) {
  auto grid = [](Col c) { return LogSearchModel::caption(c); };
  std::vector<Named> list = {
      {"ID_INTEGRACAO_LOG", grid(Col::Id), std::to_string(r.id), true},
      {"ID_INTEGRACAO_API", "Id API", std::to_string(r.api), true},
      {"API", grid(Col::Api), r.nomeApi, false},
      {"ID_INTEGRACAO_RECURSO", "Id Recurso", std::to_string(r.recurso), true},
      {"RECURSO", grid(Col::Recurso), r.nomeRecurso, false},
      {"DATA_CRIACAO_LOG", grid(Col::Data), dateText(r.criacao), false},
      {"SITUACAO", grid(Col::Situacao), r.situacao, false},
      {"IDENTIFICADOR", grid(Col::Identificador), r.identificador, false},
      {"CHAVE", grid(Col::Chave), r.chave, false},
      {"RESOLVE_INTEGRACAO", "Resolve", std::to_string(r.resolve), true},
      {"ID_RESOLVE_INTEGRACAO", grid(Col::IdResolve),
       r.idResolve ? std::to_string(*r.idResolve) : std::string(), true},
      {"MENSAGEM_RETORNO", grid(Col::Mensagem), r.mensagem, false},
      {"INFORMACOES", grid(Col::Informacoes), r.informacoes, false},
  };
  if (comDocumentos) {
    list.push_back({"JSON_ENVIO", grid(Col::Envio), r.jsonEnvio, false});
    list.push_back({"JSON_RETORNO", grid(Col::Retorno), r.jsonRetorno, false});
  }
  return list;
}

std::string csvQuoted(const std::string& value) {
  if (value.find_first_of(";\"\r\n") == std::string::npos) return value;
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string csvField(const Named& f) {
  if (f.number) {
    // The plant's spreadsheets read a decimal comma.
    std::string n = f.value;
    for (char& c : n)
      if (c == '.') c = ',';
    return n;
  }
  // A text a spreadsheet would take for a formula is kept a text (OWASP's rule for CSV).
  if (!f.value.empty() && std::string_view("=+-@\t\r").find(f.value.front()) != std::string::npos)
    return csvQuoted("'" + f.value);
  return csvQuoted(f.value);
}

// Why a file could not be written, in the user's words; empty when the system does not say.
std::string motivo(int erro) {
  switch (erro) {
    case ENOSPC:
    case EDQUOT: return "o disco está cheio";
    case ENOENT:
    case ENOTDIR: return "a pasta não existe";
    case EACCES:
    case EPERM:
    case EROFS: return "não há permissão para gravar nessa pasta";
    case EISDIR: return "já existe uma pasta com esse nome";
    default: return {};
  }
}

[[noreturn]] void falhou(const std::string& path, int erro) {
  const std::string porque = motivo(erro);
  throw db::Error("Não foi possível gravar o arquivo " + path +
                  (porque.empty() ? std::string(".") : ": " + porque + "."));
}

}  // namespace

void LogExport::write(std::ostream& out, const std::vector<LogSearchRow>& rows, Format format,
                      bool comDocumentos) {
  if (format == Format::Csv) {
    // The byte order mark tells a spreadsheet the file is UTF-8.
    out << "\xEF\xBB\xBF";
    const std::vector<Named> header = fields(LogSearchRow{}, comDocumentos);
    for (size_t k = 0; k < header.size(); ++k)
      out << (k ? ";" : "") << csvQuoted(header[k].caption);
    out << "\r\n";
    for (const LogSearchRow& r : rows) {
      const std::vector<Named> list = fields(r, comDocumentos);
      for (size_t k = 0; k < list.size(); ++k) out << (k ? ";" : "") << csvField(list[k]);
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
  // Written beside the file and put in its place once whole: a failure leaves the old file as it
  // was.
  const std::string partial = path + ".part";
  errno = 0;
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file) falhou(path, errno);
    write(file, rows, format, comDocumentos);
    file.flush();
    if (!file) {
      const int erro = errno;
      file.close();
      std::remove(partial.c_str());
      falhou(path, erro);
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    const int erro = errno;
    std::remove(partial.c_str());
    falhou(path, erro);
  }
}

}  // namespace console
