#include "console/turno/ItemLinhaTurno.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace console {
namespace {

constexpr double kEspacoAntesDoTitulo = 12;
constexpr double kAlturaTitulo = 18;
constexpr double kAlturaColunas = 16;
constexpr double kMargemLinha = 2;  // above and below a line's text
const QColor kFundoColunas(0xDD, 0xDD, 0xDD);
const QColor kRegua(0xC8, 0xC8, 0xC8);

QTextOption opcao(Qt::Alignment alinhamento) {
  QTextOption o(alinhamento | Qt::AlignTop);
  o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return o;
}

// The height of `texto` wrapped to `largura` device pixels, in device pixels.
double alturaTexto(const QFont& fonte, QPaintDevice* device, double largura, const QString& texto) {
  if (texto.isEmpty()) return QFontMetricsF(fonte, device).height();
  QTextLayout layout(texto, fonte, device);
  layout.setTextOption(opcao(Qt::AlignLeft));
  layout.beginLayout();
  double altura = 0;
  for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
    linha.setLineWidth(largura);
    altura += linha.height();
  }
  layout.endLayout();
  return altura;
}

}  // namespace

struct ItemLinhaTurno::Partes {
  bool titulo = false;   // the section's title prints above the line
  bool colunas = false;  // and its columns' titles
  bool continuacao = false;
  double corpo = 0;  // the line itself, report units
  double cabecalho() const {
    return (titulo ? kEspacoAntesDoTitulo * (continuacao ? 0 : 1) + kAlturaTitulo : 0) +
           (colunas ? kAlturaColunas : 0);
  }
};

ItemLinhaTurno::ItemLinhaTurno(const LinhasTurno& linhas)
    : ReportItem(QStringLiteral("LinhaTurno")), linhas_(linhas) {
  fonteTexto_ = font();
  fonteTexto_.setPointSizeF(8);
  // Without ligatures, so that "Offline" is found when the PDF is searched or copied from.
  fonteTexto_.setStyleStrategy(QFont::PreferNoShaping);
  fonteColunas_ = fonteTexto_;
  fonteColunas_.setBold(true);
  fonteTitulo_ = fonteTexto_;
  fonteTitulo_.setPointSizeF(10.5);
  fonteTitulo_.setBold(true);
}

std::vector<std::pair<double, double>> ItemLinhaTurno::colunas(const SecaoTurno& secao,
                                                               double largura) const {
  double fixas = 0;
  for (const ColunaTurno& c : secao.colunas) fixas += c.largura;
  const double espacos = kEspacoColunas * double(std::max<size_t>(secao.colunas.size(), 1) - 1);
  const double resto = std::max(40.0, largura - fixas - espacos);
  std::vector<std::pair<double, double>> lista;
  double x = 0;
  for (const ColunaTurno& c : secao.colunas) {
    const double w = c.largura > 0 ? c.largura : resto;
    lista.emplace_back(x, w);
    x += w + kEspacoColunas;
  }
  return lista;
}

ItemLinhaTurno::Partes ItemLinhaTurno::medir(QPainter& painter,
                                             const report::PaintContext& context) const {
  Partes p;
  if (context.row < 0 || context.row >= int(linhas_.linhas.size())) return p;
  const LinhaTurno& linha = linhas_.linhas[size_t(context.row)];
  const SecaoTurno& secao = linhas_.secoes[size_t(linha.secao)];
  const bool tabela = !linha.celulas.isEmpty();
  p.continuacao = !linha.abreSecao && context.atPageTop;
  p.titulo = linha.abreSecao || (p.continuacao && tabela);
  p.colunas = p.titulo && tabela;
  const double s = context.scale;
  double altura = 0;
  if (tabela) {
    const auto posicoes = colunas(secao, context.bandWidth);
    for (int i = 0; i < linha.celulas.size() && i < int(posicoes.size()); ++i)
      altura = std::max(altura, alturaTexto(fonteTexto_, painter.device(),
                                            posicoes[size_t(i)].second * s, linha.celulas[i]));
  } else {
    altura = alturaTexto(fonteTexto_, painter.device(), context.bandWidth * s, linha.frase);
  }
  p.corpo = altura / s + 2 * kMargemLinha;
  return p;
}

double ItemLinhaTurno::neededHeight(QPainter& painter, const report::PaintContext& context) const {
  const Partes p = medir(painter, context);
  return p.cabecalho() + p.corpo;
}

void ItemLinhaTurno::paint(QPainter& painter, const report::PaintContext& context,
                           double bandTop) const {
  if (context.row < 0 || context.row >= int(linhas_.linhas.size())) return;
  const LinhaTurno& linha = linhas_.linhas[size_t(context.row)];
  const SecaoTurno& secao = linhas_.secoes[size_t(linha.secao)];
  const Partes p = medir(painter, context);
  const double s = context.scale;
  const double largura = context.bandWidth;
  const auto posicoes = colunas(secao, largura);
  auto rect = [s](double x, double y, double w, double h) {
    return QRectF(x * s, y * s, w * s, h * s);
  };
  painter.save();
  painter.setPen(Qt::black);
  double y = bandTop;
  if (p.titulo) {
    if (!p.continuacao) y += kEspacoAntesDoTitulo;
    painter.setFont(fonteTitulo_);
    const QString titulo =
        p.continuacao ? secao.titulo + QStringLiteral(" (continuação)") : secao.titulo;
    painter.drawText(rect(0, y, largura, kAlturaTitulo), int(Qt::AlignLeft | Qt::AlignVCenter),
                     titulo);
    y += kAlturaTitulo;
  }
  if (p.colunas) {
    painter.fillRect(rect(0, y, largura, kAlturaColunas), kFundoColunas);
    painter.setFont(fonteColunas_);
    for (size_t i = 0; i < secao.colunas.size(); ++i)
      painter.drawText(rect(posicoes[i].first, y, posicoes[i].second, kAlturaColunas),
                       int(secao.colunas[i].alinhamento | Qt::AlignVCenter),
                       secao.colunas[i].titulo);
    y += kAlturaColunas;
  }
  painter.setFont(fonteTexto_);
  const double texto = y + kMargemLinha;
  if (linha.celulas.isEmpty()) {
    painter.drawText(rect(0, texto, largura, p.corpo), linha.frase, opcao(Qt::AlignLeft));
  } else {
    for (int i = 0; i < linha.celulas.size() && i < int(posicoes.size()); ++i) {
      const auto [x, w] = posicoes[size_t(i)];
      painter.drawText(rect(x, texto, w, p.corpo), linha.celulas[i],
                       opcao(secao.colunas[size_t(i)].alinhamento));
    }
    painter.setPen(QPen(kRegua, 0));
    painter.drawLine(QPointF(0, (y + p.corpo) * s), QPointF(largura * s, (y + p.corpo) * s));
  }
  painter.restore();
}

QString ItemLinhaTurno::text(const report::PaintContext& context) const {
  if (context.row < 0 || context.row >= int(linhas_.linhas.size())) return {};
  const LinhaTurno& linha = linhas_.linhas[size_t(context.row)];
  return linha.celulas.isEmpty() ? linha.frase : linha.celulas.join(QLatin1Char('\t'));
}

}  // namespace console
