#include "console/turno/LinhasTurno.h"

#include "console/historico/HistoricoRecurso.h"

#include "db/Variant.h"

namespace console {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QString quando(const std::optional<db::DateTime>& d, const char* formato = "dd/mm hh:nn") {
  return d ? q(d->format(formato)) : QString();
}
QString quandoCompleto(const std::optional<db::DateTime>& d) {
  return quando(d, "dd/mm/yyyy hh:nn");
}

QString frequencia(const ExecucaoRecurso& e) {
  if (e.metodo != "T") return QStringLiteral("Sob demanda");
  // The plant writes fractions with a decimal comma: "a cada 7,5 min".
  return QStringLiteral("a cada %1 min")
      .arg(q(db::Variant(e.frequencia).toString()).replace('.', ','));
}

// One line of text however the message was written, cut to its first characters.
QString mensagem(const std::string& texto) {
  QString m = q(texto).simplified();
  if (m.size() > LinhasTurno::kMensagemMaxima)
    m = m.left(LinhasTurno::kMensagemMaxima).trimmed() + QStringLiteral("...");
  return m;
}

QString numero(int n) { return n == 0 ? QStringLiteral("-") : QString::number(n); }

QString recursoDaAcao(const AcaoConsole& a) {
  if (a.nomeRecurso.empty()) return QStringLiteral("%1 (excluído)").arg(a.recurso);
  return q(a.nomeRecurso);
}

QString plural(int n, const char* um, const char* varios) {
  return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? um : varios);
}

const Qt::Alignment kDireita = Qt::AlignRight;

}  // namespace

int LinhasTurno::secao(QString titulo, std::vector<ColunaTurno> colunas) {
  secoes.push_back({std::move(titulo), std::move(colunas)});
  return int(secoes.size()) - 1;
}

void LinhasTurno::linha(int s, QStringList celulas) {
  linhas.push_back({s, aberta_ != s, std::move(celulas), {}});
  aberta_ = s;
}

void LinhasTurno::frase(int s, QString texto) {
  linhas.push_back({s, aberta_ != s, {}, std::move(texto)});
  aberta_ = s;
}

LinhasTurno LinhasTurno::de(const DadosTurno& d) {
  LinhasTurno l;

  int registros = 0, sucessos = 0, falhas = 0, offline = 0, ativos = 0;
  for (const ExecucaoRecurso& e : d.execucoes) {
    registros += e.registros;
    sucessos += e.sucessos;
    falhas += e.falhas;
    offline += e.offline;
    if (e.registros > 0) ++ativos;
  }
  int aguardando = 0;
  for (const OfflineRecurso& o : d.offline) aguardando += o.aguardando;
  const int pendentes = int(d.pendentes.size()) + d.pendentesNaoListadas;
  const int resumo = l.secao(QStringLiteral("Resumo"));
  l.frase(resumo, registros == 0
                      ? QStringLiteral("Nenhum registro no turno.")
                      : plural(registros, "registro", "registros") + QStringLiteral(" de ") +
                            plural(ativos, "recurso", "recursos") + QStringLiteral(": ") +
                            plural(sucessos, "com sucesso", "com sucesso") + QStringLiteral(", ") +
                            plural(falhas, "falha", "falhas") + QStringLiteral(", ") +
                            plural(offline, "Offline", "Offline") + QStringLiteral("."));
  l.frase(resumo, QStringLiteral("Em aberto na emissão: ") +
                      plural(pendentes, "falha pendente do turno", "falhas pendentes do turno") +
                      QStringLiteral(", ") +
                      plural(d.pendentesAnteriores, "pendente de antes", "pendentes de antes") +
                      QStringLiteral(", ") +
                      plural(aguardando, "registro Offline aguardando envio",
                             "registros Offline aguardando envio") +
                      QStringLiteral(", ") +
                      plural(int(d.pausados.size()), "recurso pausado", "recursos pausados") +
                      QStringLiteral("."));

  const int execucoes =
      l.secao(QStringLiteral("Execuções por recurso"), {{QStringLiteral("API"), 100},
                                                        {QStringLiteral("Recurso"), 0},
                                                        {QStringLiteral("Frequência"), 86},
                                                        {QStringLiteral("Registros"), 56, kDireita},
                                                        {QStringLiteral("Sucesso"), 50, kDireita},
                                                        {QStringLiteral("Falhas"), 44, kDireita},
                                                        {QStringLiteral("Offline"), 46, kDireita},
                                                        {QStringLiteral("Primeiro"), 76, kDireita},
                                                        {QStringLiteral("Último"), 76, kDireita}});
  for (const ExecucaoRecurso& e : d.execucoes)
    l.linha(execucoes, {q(e.api), q(e.nome), frequencia(e), numero(e.registros), numero(e.sucessos),
                        numero(e.falhas), numero(e.offline), quando(e.primeiro), quando(e.ultimo)});
  if (d.execucoes.empty())
    l.frase(execucoes, QStringLiteral("Nenhum recurso das APIs do usuário."));

  const int falhasPendentes =
      l.secao(QStringLiteral("Falhas do turno ainda pendentes (mais antigas primeiro)"),
              {{QStringLiteral("Data/Hora"), 76},
               {QStringLiteral("Id"), 40, kDireita},
               {QStringLiteral("API / Recurso"), 140},
               {QStringLiteral("Chave"), 74},
               {QStringLiteral("Mensagem"), 0}});
  for (const FalhaPendente& f : d.pendentes)
    l.linha(falhasPendentes, {quando(f.quando), QString::number(f.id),
                              q(f.api) + QStringLiteral(" / ") + q(f.nomeRecurso), q(f.chave),
                              mensagem(f.mensagem)});
  if (d.pendentes.empty())
    l.frase(falhasPendentes, QStringLiteral("Nenhuma falha do turno está pendente."));
  if (d.pendentesNaoListadas > 0)
    l.frase(falhasPendentes,
            QStringLiteral("E mais %1 falhas pendentes do turno, não listadas: veja o log.")
                .arg(d.pendentesNaoListadas));
  if (d.pendentesAnteriores > 0)
    l.frase(falhasPendentes,
            plural(d.pendentesAnteriores, "falha de antes do turno continua pendente",
                   "falhas de antes do turno continuam pendentes") +
                QStringLiteral(", a mais antiga de ") +
                quandoCompleto(d.pendenteAnteriorMaisAntiga) + QStringLiteral("."));

  const int backlog = l.secao(QStringLiteral("Registros Offline aguardando envio"),
                              {{QStringLiteral("API"), 112},
                               {QStringLiteral("Recurso"), 0},
                               {QStringLiteral("Aguardando"), 80, kDireita},
                               {QStringLiteral("Do turno"), 60, kDireita},
                               {QStringLiteral("Mais antigo"), 104, kDireita}});
  for (const OfflineRecurso& o : d.offline)
    l.linha(backlog, {q(o.api), q(o.nome), QString::number(o.aguardando), numero(o.doPeriodo),
                      quandoCompleto(o.maisAntigo)});
  if (d.offline.empty())
    l.frase(backlog, QStringLiteral("Nenhum registro Offline aguardando envio."));

  const int pausas =
      l.secao(QStringLiteral("Recursos pausados"), {{QStringLiteral("API"), 100},
                                                    {QStringLiteral("Recurso"), 110},
                                                    {QStringLiteral("Pausado por"), 76},
                                                    {QStringLiteral("Desde"), 104},
                                                    {QStringLiteral("Até"), 104},
                                                    {QStringLiteral("Motivo"), 0}});
  for (const RecursoPausado& p : d.pausados)
    l.linha(pausas, {q(p.api), q(p.nome), q(p.pausa.usuario), quandoCompleto(p.pausa.quando),
                     p.pausa.fim ? quandoCompleto(p.pausa.fim) : QStringLiteral("ser retomado"),
                     mensagem(p.pausa.motivo)});
  if (d.pausados.empty()) l.frase(pausas, QStringLiteral("Nenhum recurso pausado."));

  if (d.alertas) {
    const int alertas = l.secao(QStringLiteral("Alertas abertos e fechados no turno"),
                                {{QStringLiteral("Aberto em"), 104},
                                 {QStringLiteral("Fechado em"), 104},
                                 {QStringLiteral("Recurso"), 140},
                                 {QStringLiteral("Motivo"), 0}});
    for (const AlertaTurno& a : d.alertas->incidentes)
      l.linha(alertas, {quandoCompleto(a.abertura),
                        a.fechamento ? quandoCompleto(a.fechamento) : QStringLiteral("em aberto"),
                        a.nomeRecurso.empty() ? QString::number(a.recurso) : q(a.nomeRecurso),
                        mensagem(a.motivo)});
    if (d.alertas->incidentes.empty()) l.frase(alertas, QStringLiteral("Sem alertas no turno."));
  }

  const int acoes = l.secao(QStringLiteral("Ações no console"), {{QStringLiteral("Data/Hora"), 76},
                                                                 {QStringLiteral("Usuário"), 76},
                                                                 {QStringLiteral("Recurso"), 120},
                                                                 {QStringLiteral("Ação"), 110},
                                                                 {QStringLiteral("Detalhe"), 0}});
  for (const AcaoConsole& a : d.acoes)
    l.linha(acoes, {quando(a.quando), q(a.usuario), recursoDaAcao(a),
                    q(HistoricoRecurso::descricao(a.acao)), mensagem(a.detalhe)});
  if (d.acoes.empty()) l.frase(acoes, QStringLiteral("Nenhuma ação no console durante o turno."));
  return l;
}

}  // namespace console
