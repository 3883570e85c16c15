#include "session/DatabaseHelpers.h"

#include "db/Error.h"
#include "db/Field.h"
#include "db/LetterCase.h"
#include "db/Query.h"

namespace session {
namespace {

constexpr const char* kSessionDatabase = "Data_Base";
constexpr const char* kHandOverPrefix = "*BDE*";

// Compares the text forms, so a new value that reads the same as the old one is no change.
bool textDiffers(const db::Field& field) {
  return field.newValue().toString() != field.oldValue().toString();
}

}  // namespace

db::DateTime DataHoraServidor() {
  db::Query q(kSessionDatabase);
  q.addSql("select SYSDATE Data from DUAL");
  q.open();
  return q.fieldByName("Data").asDateTime();
}

std::string NomeEmpresa(double codigoEmpresa) {
  if (codigoEmpresa <= 0) return "<Todas>";
  db::Query q(kSessionDatabase);
  q.addSql("select RAZAO_SOCIAL NOME from KOVRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
  q.paramByName("empresa").setAsFloat(codigoEmpresa);
  q.open();
  if (q.isEmpty()) return "";
  return db::LetterCase::upper(q.fieldByName("NOME").asString());
}

db::Variant EmpresaAtual() {
  db::Query q(kSessionDatabase);
  q.addSql("select KOVRA.PKG_KOVRA.Get_Empresa EMPRESA from dual");
  q.open();
  return db::Variant(q.fieldByName("EMPRESA").asInteger());
}

std::optional<std::string> LogotipoEmpresa() {
  // A listing prints without a logo rather than fail: a database error ends in "no picture".
  try {
    db::Query q(kSessionDatabase);
    q.addSql("SELECT LOGOTIPO FROM KOVRA_FIS.EMPRESA");
    q.addSql(" WHERE CODIGO_EMPRESA = KOVRA.PKG_KOVRA.GET_EMPRESA");
    q.open();
    if (q.isEmpty()) return std::nullopt;
    db::Variant logo = q.fieldByName("LOGOTIPO").value();
    if (logo.isNull()) return std::nullopt;
    std::string bytes = logo.blobBytes();
    if (bytes.empty()) return std::nullopt;
    return bytes;
  } catch (const db::Error&) {
    return std::nullopt;
  }
}

db::Variant BuscaValor(const std::string& tabela, const std::string& campo,
                       const std::string& campoChave, const std::string& condicao,
                       const db::Variant& valor) {
  db::Query q(kSessionDatabase);
  q.addSql("SELECT " + campo + " FROM " + tabela + " WHERE " + campoChave + " = :1");
  // The parentheses keep a condition containing OR tied to the key: "A=1 OR B=2" becomes AND (A=1
  // OR B=2), so rows with another key do not match.
  if (!condicao.empty()) q.addSql("AND (" + condicao + ")");
  q.paramByName("1").setAsString(valor.toString());
  q.open();
  if (q.isEmpty()) return db::Variant();
  return q.field(0).value();
}

bool RegistroAlterado(db::Query* query) {
  if (!query || !query->active() || query->rowCount() == 0) return false;
  db::Query& q = *query;
  const db::DatasetState state = q.state();
  for (int i = 0; i < q.fieldCount(); ++i) {
    const db::Field& f = q.field(i);
    // Large objects are tested first and by their flag alone. In insert state, one that is not
    // null but not flagged therefore does not count as a change.
    if (f.isBlob()) {
      if (f.modified()) return true;
    } else if (state == db::DatasetState::Edit) {
      if (textDiffers(f)) return true;
    } else if (state == db::DatasetState::Insert) {
      // No comparison with an old value is made here: on a new record, any content counts,
      // including a value filled in by code.
      if (!f.isNull()) return true;
    }
  }
  return false;
}

bool UtilizaIntegApiTervalis(db::Query& query) {
  return query.fieldByName("utiliza_integ_api_tervalis").asInteger() == 1;
}

int ModoOperacaoIntegracao(db::Query& query) {
  return int(query.fieldByName("modo_operacao_integracao").asInteger());
}

db::Variant IIF(const db::Variant& condicao, const db::Variant& seVerdadeiro,
                const db::Variant& seFalso) {
  return condicao.toBool() ? seVerdadeiro : seFalso;
}

std::string LeParametrosSessao() {
  std::string text;
  db::Query q("data_base");
  q.addSql("select * from kovra.kovra_session where name like '*BDE*%' order by n_value");
  q.open();
  for (; !q.eof(); q.next()) {
    std::string name = SubstituiTodos(q.fieldByName("NAME").asString(), kHandOverPrefix, "");
    // A row named "*BDE*LANGUAGE" with C_VALUE "2" adds the line LANGUAGE=2.
    text += name + "=" + q.fieldByName("C_VALUE").asString() + "\r\n";
  }
  q.close();
  // The same query object is reused, so the select is closed and its text cleared before the
  // delete is added. An error while reading leaves the function before this point, with the rows
  // still in place.
  q.clearSql();
  q.addSql("delete kovra.kovra_session where name like '*BDE*%'");
  q.execute();
  return text;
}

}  // namespace session
