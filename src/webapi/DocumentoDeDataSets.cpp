#include "webapi/DocumentoDeDataSets.h"

#include "db/AsciiText.h"
#include "db/Field.h"
#include "db/Query.h"
#include "webapi/JsonWriter.h"

#include <charconv>

namespace webapi {
namespace {

using db::FieldType;

constexpr const char* kDataHora = "yyyy-mm-dd hh:nn:ss";
// Rows written before the length of the whole list is estimated from them.
constexpr int kAmostraLinhas = 64;

void quebraDeLinha(int nivel, std::string& out) {
  out += "\r\n";
  out.append(static_cast<size_t>(nivel) * 2, ' ');
}

struct Coluna {
  db::Field* field;
  FieldType type;
  std::string nome;  // the member's name as written: quoted, escaped, followed by ':'
};

// The columns the API takes, as dataSetParaJSON picks them.
std::vector<Coluna> colunas(db::Query& query) {
  std::vector<Coluna> result;
  for (int i = 0; i < query.fieldCount(); ++i) {
    db::Field& f = query.field(i);
    const FieldType t = f.type();
    if (t != FieldType::String && t != FieldType::Float && t != FieldType::Integer &&
        t != FieldType::DateTime)
      continue;
    const std::string member = db::AsciiText::lower(f.name());
    std::string nome;
    JsonWriter::appendString(member, nome);
    nome += ':';
    result.push_back({&f, t, std::move(nome)});
  }
  return result;
}

void valor(const Coluna& c, std::string& out) {
  switch (c.type) {
    case FieldType::String: JsonWriter::appendString(c.field->asString(), out); break;
    case FieldType::Float: JsonWriter::appendNumber(c.field->asFloat(), out); break;
    case FieldType::Integer: {
      char buf[24];
      out.append(buf,
                 static_cast<size_t>(
                     std::to_chars(buf, buf + sizeof buf, c.field->value().toInt()).ptr - buf));
      break;
    }
    case FieldType::DateTime:
      JsonWriter::appendString(c.field->asDateTime().format(kDataHora), out);
      break;
    default: break;
  }
}

// One object per row at `nivel`, as the document tree's writer lays the list out.
void lista(db::Query& query, int nivel, std::string& out) {
  const std::vector<Coluna> cols = colunas(query);
  query.first();
  if (query.eof()) {
    out += "[]";
    return;
  }
  out += '[';
  const size_t inicio = out.size();
  const int linhas = query.recordCount();
  int escritas = 0;
  for (; !query.eof(); query.next()) {
    if (escritas > 0) out += ',';
    quebraDeLinha(nivel + 1, out);
    bool primeiro = true;
    for (const Coluna& c : cols) {
      if (c.field->isNull()) continue;
      out += primeiro ? "{" : ",";
      primeiro = false;
      quebraDeLinha(nivel + 2, out);
      out += c.nome;
      valor(c, out);
    }
    if (primeiro) {
      out += "{}";
    } else {
      quebraDeLinha(nivel + 1, out);
      out += '}';
    }
    // Rows of one list look alike: room for the rest, with a margin, once a sample is written.
    if (++escritas == kAmostraLinhas && linhas > kAmostraLinhas)
      out.reserve(out.size() + (out.size() - inicio) / kAmostraLinhas *
                                   size_t(linhas - kAmostraLinhas) * 17 / 16);
  }
  quebraDeLinha(nivel, out);
  out += ']';
}

}  // namespace

std::string documentoDeDataSets(const std::vector<MembroDataSet>& membros) {
  std::string out;
  if (membros.empty()) return "{}";
  out += '{';
  bool primeiro = true;
  for (const auto& [nome, query] : membros) {
    if (!primeiro) out += ',';
    primeiro = false;
    quebraDeLinha(1, out);
    JsonWriter::appendString(nome, out);
    out += ':';
    lista(*query, 1, out);
  }
  quebraDeLinha(0, out);
  out += '}';
  return out;
}

}  // namespace webapi
