#pragma once
// The shift report as printed lines: its parts one after another (the summary, the runs per
// resource, the pending failures, the Offline backlog, the paused resources, the alerts, the
// console's actions), each a titled table or a sentence. A part that has nothing to show says
// so in a sentence rather than printing an empty table; the alerts part is left out on a
// database that keeps no alerts.

#include "console/turno/DadosTurno.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace console {

struct ColunaTurno {
  QString titulo;
  double largura = 0;  // report units; 0: up to the right margin
  Qt::Alignment alinhamento = Qt::AlignLeft;
};

struct SecaoTurno {
  QString titulo;
  std::vector<ColunaTurno> colunas;
};

struct LinhaTurno {
  int secao = 0;           // index in LinhasTurno::secoes
  bool abreSecao = false;  // the section's title (and its columns' titles) print above it
  QStringList celulas;     // a row of the section's table
  QString frase;           // or a sentence across the line
};

class LinhasTurno {
public:
  // Messages longer than this print their beginning and "..." (the log viewer has them whole).
  static constexpr int kMensagemMaxima = 300;

  static LinhasTurno de(const DadosTurno& dados);

  std::vector<SecaoTurno> secoes;
  std::vector<LinhaTurno> linhas;

private:
  int secao(QString titulo, std::vector<ColunaTurno> colunas = {});
  void linha(int secao, QStringList celulas);
  void frase(int secao, QString texto);

  int aberta_ = -1;  // the section whose title printed already
};

}  // namespace console
