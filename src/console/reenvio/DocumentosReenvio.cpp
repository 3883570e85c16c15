#include "console/reenvio/DocumentosReenvio.h"

#include "console/common/Cells.h"
#include "console/common/Recusa.h"
#include "console/documento/Documento.h"

#include "webapi/VizodiruRid.h"

namespace console {
namespace {

// A document as the document window shows it, line by line.
std::vector<std::string> indentado(const std::string& documento) {
  return DiferencaLinhas::linhas(TF_ConsoleIntegracaoDocumento::indentar(documento).toStdString());
}

}  // namespace

std::string DocumentosReenvio::resumo() const {
  const int n = diferencas();
  if (n == 0) return "Documentos iguais";
  return std::to_string(n) + (n == 1 ? " diferença" : " diferenças");
}

std::string DocumentosReenvio::unificada() const {
  const std::string log = "Log " + std::to_string(id);
  return DiferencaLinhas::unificada(enviado, reenvio, linhas, log + " (enviado)",
                                    log + " (reenvio)");
}

DocumentosReenvio DocumentosReenvio::montar(db::Connection& c, webapi::tVizodiruRid* cliente,
                                            int64_t id) {
  auto rs = c.query(
      {"SELECT r.NOME_RECURSO, i.IDENTIFICADOR, i.JSON_ENVIO "
       "  FROM KOVRA_MAT.INTEGRACAO_LOG i "
       "  JOIN KOVRA_MAT.INTEGRACAO_RECURSO r ON r.ID_INTEGRACAO_RECURSO = i.ID_INTEGRACAO_RECURSO "
       "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO u ON u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API "
       "   AND u.USERNAME = USER "
       " WHERE i.ID_INTEGRACAO_LOG = :id",
       {{"id", db::Variant(id)}}});
  if (!rs->next())
    throw Recusa("O registro de log " + std::to_string(id) +
                 " não existe ou é de uma API a que o usuário não pertence.");
  DocumentosReenvio documentos;
  documentos.id = id;
  documentos.nomeRecurso = cells::text(rs->cell(0));
  documentos.identificador = cells::text(rs->cell(1));
  const std::string enviado = cells::text(rs->cell(2));
  rs.reset();
  if (!cliente)
    throw Recusa(
        "O cliente da API VizodiruRID não está disponível (veja a URL da API no "
        "cadastro): o reenvio não pode ser montado.");
  std::string reenvio;
  try {
    reenvio = cliente->montarReenvio(double(id));
  } catch (const webapi::EVizodiruRid& e) {
    throw Recusa(e.what());
  }
  documentos.enviado = indentado(enviado);
  documentos.reenvio = indentado(reenvio);
  documentos.linhas = DiferencaLinhas::comparar(documentos.enviado, documentos.reenvio);
  return documentos;
}

}  // namespace console
