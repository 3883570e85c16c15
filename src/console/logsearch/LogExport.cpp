#include "console/logsearch/LogExport.h"

#include "console/common/DateText.h"
#include "console/logsearch/LogSearchModel.h"

#include "db/Error.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string_view>

namespace console {
namespace {

using Col = LogSearchModel::Column;

// One column of the export.
struct Campo {
  const char* name;     // JSON's member
  const char* caption;  // CSV's header: the grid's caption
  bool number;
};

constexpr size_t kCampos = 15;  // with the documents; 13 without

const std::array<Campo, kCampos>& campos() {
  static const std::array<Campo, kCampos> list = [] {
    auto grid = [](Col c) { return LogSearchModel::caption(c); };
    return std::array<Campo, kCampos>{{
        {"ID_INTEGRACAO_LOG", grid(Col::Id), true},
        {"ID_INTEGRACAO_API", "Id API", true},
        {"API", grid(Col::Api), false},
        {"ID_INTEGRACAO_RECURSO", "Id Recurso", true},
        {"RECURSO", grid(Col::Recurso), false},
        {"DATA_CRIACAO_LOG", grid(Col::Data), false},
        {"SITUACAO", grid(Col::Situacao), false},
        {"IDENTIFICADOR", grid(Col::Identificador), false},
        {"CHAVE", grid(Col::Chave), false},
        {"RESOLVE_INTEGRACAO", "Resolve", true},
        {"ID_RESOLVE_INTEGRACAO", grid(Col::IdResolve), true},
        {"MENSAGEM_RETORNO", grid(Col::Mensagem), false},
        {"INFORMACOES", grid(Col::Informacoes), false},
        {"JSON_ENVIO", grid(Col::Envio), false},
        {"JSON_RETORNO", grid(Col::Retorno), false},
    }};
  }();
  return list;
}

size_t quantosCampos(bool comDocumentos) { return comDocumentos ? kCampos : kCampos - 2; }

// The values of one entry in the order of campos(): texts as they are, numbers as their digits,
// an empty number standing for Null. The views point into the entry and into this object.
class Valores {
public:
  const std::array<std::string_view, kCampos>& de(const LogSearchRow& r) {
    size_t digitos = 0;
    auto numero = [&](int64_t n) {
      char* begin = digits_[digitos++].data();
      return std::string_view(begin, size_t(std::to_chars(begin, begin + 24, n).ptr - begin));
    };
    data_ = dateText(r.criacao);
    v_ = {numero(r.id),
          numero(r.api),
          r.nomeApi,
          numero(r.recurso),
          r.nomeRecurso,
          data_,
          r.situacao,
          r.identificador,
          r.chave,
          numero(r.resolve),
          r.idResolve ? numero(*r.idResolve) : std::string_view(),
          r.mensagem,
          r.informacoes,
          r.jsonEnvio,
          r.jsonRetorno};
    return v_;
  }

private:
  std::array<std::string_view, kCampos> v_;
  std::array<std::array<char, 24>, 5> digits_{};
  std::string data_;
};

bool precisaAspas(std::string_view v) { return v.find_first_of(";\"\r\n") != v.npos; }

// A CSV field, quoted when it holds the separator, a quote or a line break; `prefixo` goes
// before the text, inside the quotes.
void csvQuoted(std::string& out, std::string_view v, std::string_view prefixo = {}) {
  if (!precisaAspas(v)) {
    out += prefixo;
    out += v;
    return;
  }
  out += '"';
  out += prefixo;
  for (size_t from = 0;;) {
    const size_t quote = v.find('"', from);
    out.append(v.substr(from, quote == v.npos ? v.npos : quote + 1 - from));
    if (quote == v.npos) break;
    out += '"';
    from = quote + 1;
  }
  out += '"';
}

void csvField(std::string& out, const Campo& campo, std::string_view v) {
  if (campo.number) {
    // The plant's spreadsheets read a decimal comma.
    for (char c : v) out += c == '.' ? ',' : c;
    return;
  }
  // A text a spreadsheet would take for a formula is kept a text (OWASP's rule for CSV).
  const bool formula = !v.empty() && std::string_view("=+-@\t\r").find(v.front()) != v.npos;
  csvQuoted(out, v, formula ? "'" : "");
}

// Whether `v` is well-formed UTF-8 (the Unicode standard's table of well-formed byte sequences:
// no overlong forms, no surrogates, nothing past U+10FFFF).
bool utf8Valido(std::string_view v) {
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  const auto* end = p + v.size();
  auto cont = [&](int n, unsigned char lo, unsigned char hi) {
    if (end - p <= n) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int k = 2; k <= n; ++k)
      if (p[k] < 0x80 || p[k] > 0xBF) return false;
    p += n + 1;
    return true;
  };
  while (p < end) {
    const unsigned char c = *p;
    bool ok = true;
    if (c < 0x80) ++p;
    else if (c >= 0xC2 && c <= 0xDF) ok = cont(1, 0x80, 0xBF);
    else if (c == 0xE0) ok = cont(2, 0xA0, 0xBF);
    else if (c == 0xED) ok = cont(2, 0x80, 0x9F);
    else if (c >= 0xE1 && c <= 0xEF) ok = cont(2, 0x80, 0xBF);
    else if (c == 0xF0) ok = cont(3, 0x90, 0xBF);
    else if (c >= 0xF1 && c <= 0xF3) ok = cont(3, 0x80, 0xBF);
    else if (c == 0xF4) ok = cont(3, 0x80, 0x8F);
    else ok = false;
    if (!ok) return false;
  }
  return true;
}

// A JSON string as nlohmann's dump writes it without forcing ASCII: quotes, backslashes and
// control characters escaped, everything else as it is.
void jsonText(std::string& out, std::string_view v) {
  if (!utf8Valido(v)) {
    // The library's own replacement of the invalid bytes, for the rare text that needs it.
    out += nlohmann::ordered_json(std::string(v))
               .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return;
  }
  out += '"';
  size_t copiado = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const auto c = static_cast<unsigned char>(v[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(v.substr(copiado, i - copiado));
    copiado = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
        out += escape;
      }
    }
  }
  out.append(v.substr(copiado));
  out += '"';
}

// The export's text is gathered into blocks of this size before it goes to the stream.
constexpr size_t kBloco = 64 * 1024;

// The stream failed (a full disk): the export stops there.
struct EscritaFalhou {};

class Escritor {
public:
  Escritor(std::ostream& out, LogExport::Format format, bool comDocumentos)
      : out_(out), csv_(format == LogExport::Format::Csv), campos_(quantosCampos(comDocumentos)) {
    texto_.reserve(2 * kBloco);
  }

  void cabecalho() {
    if (!csv_) return;
    // The byte order mark tells a spreadsheet the file is UTF-8.
    texto_ += "\xEF\xBB\xBF";
    for (size_t k = 0; k < campos_; ++k) {
      if (k) texto_ += ';';
      csvQuoted(texto_, campos()[k].caption);
    }
    texto_ += "\r\n";
  }

  void entrada(const LogSearchRow& r) {
    const std::array<std::string_view, kCampos>& v = valores_.de(r);
    if (csv_) {
      for (size_t k = 0; k < campos_; ++k) {
        if (k) texto_ += ';';
        csvField(texto_, campos()[k], v[k]);
      }
      texto_ += "\r\n";
    } else {
      texto_ += escritas_ ? ",\n  {\n" : "[\n  {\n";
      for (size_t k = 0; k < campos_; ++k) {
        texto_ += k ? ",\n    " : "    ";
        jsonText(texto_, campos()[k].name);
        texto_ += ": ";
        if (!campos()[k].number) jsonText(texto_, v[k]);
        else if (v[k].empty()) texto_ += "null";
        else texto_ += v[k];
      }
      texto_ += "\n  }";
    }
    ++escritas_;
    if (texto_.size() >= kBloco) enviar();
  }

  int64_t fim() {
    if (!csv_) texto_ += escritas_ ? "\n]\n" : "[]\n";
    enviar();
    return escritas_;
  }

private:
  void enviar() {
    out_.write(texto_.data(), std::streamsize(texto_.size()));
    texto_.clear();
    if (!out_) throw EscritaFalhou();
  }

  std::ostream& out_;
  const bool csv_;
  const size_t campos_;
  std::string texto_;
  Valores valores_;
  int64_t escritas_ = 0;
};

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

LogExport::Source daLista(const std::vector<LogSearchRow>& rows) {
  return [&rows](const LogSearchVisitor& escrever) {
    for (const LogSearchRow& r : rows) escrever(r);
  };
}

}  // namespace

int64_t LogExport::writeFrom(std::ostream& out, const Source& source, Format format,
                             bool comDocumentos) {
  Escritor escritor(out, format, comDocumentos);
  try {
    escritor.cabecalho();
    source([&escritor](const LogSearchRow& r) { escritor.entrada(r); });
    return escritor.fim();
  } catch (const EscritaFalhou&) {
    return -1;  // the stream says it failed
  }
}

int64_t LogExport::writeFileFrom(const std::string& path, const Source& source, Format format,
                                 bool comDocumentos) {
  // Written beside the file and put in its place once whole: a failure leaves the old file as it
  // was.
  const std::string partial = path + ".part";
  errno = 0;
  std::ofstream file(partial, std::ios::binary | std::ios::trunc);
  if (!file) falhou(path, errno);
  int64_t escritas = 0;
  try {
    escritas = writeFrom(file, source, format, comDocumentos);
    file.flush();
  } catch (...) {
    file.close();
    std::remove(partial.c_str());
    throw;
  }
  int erro = errno;
  if (file) {
    file.close();
    erro = errno;
  }
  if (!file) {
    file.close();
    std::remove(partial.c_str());
    falhou(path, erro);
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    const int erro = errno;
    std::remove(partial.c_str());
    falhou(path, erro);
  }
  return escritas;
}

void LogExport::write(std::ostream& out, const std::vector<LogSearchRow>& rows, Format format,
                      bool comDocumentos) {
  writeFrom(out, daLista(rows), format, comDocumentos);
}

void LogExport::writeFile(const std::string& path, const std::vector<LogSearchRow>& rows,
                          Format format, bool comDocumentos) {
  writeFileFrom(path, daLista(rows), format, comDocumentos);
}

}  // namespace console
