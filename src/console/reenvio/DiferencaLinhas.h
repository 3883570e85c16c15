#pragma once
// The line-by-line differences of two texts (Myers' shortest edit script over whole lines), laid
// out for reading side by side: lines both texts hold, lines only the first holds (removed), lines
// only the second holds (inserted), and a removed line facing an inserted one in the same gap
// (changed). Also printed as unified differences for scripts.

#include <string>
#include <vector>

namespace console {

struct LinhaComparada {
  enum class Tipo { Igual, Removida, Inserida, Alterada };
  Tipo tipo = Tipo::Igual;
  int esquerda = -1;  // the line's index in the first text; -1 for an inserted line
  int direita = -1;   // the line's index in the second text; -1 for a removed line
};

class DiferencaLinhas {
public:
  // Rows in the order of both texts: every line of each appears once.
  static std::vector<LinhaComparada> comparar(const std::vector<std::string>& primeiro,
                                              const std::vector<std::string>& segundo);
  // The rows that are not equal.
  static int diferencas(const std::vector<LinhaComparada>& linhas);
  // "--- nome1", "+++ nome2", then "@@ -a,b +c,d @@" hunks with `contexto` equal lines around
  // each change; empty when the texts are equal.
  static std::string unificada(const std::vector<std::string>& primeiro,
                               const std::vector<std::string>& segundo,
                               const std::vector<LinhaComparada>& linhas,
                               const std::string& nomePrimeiro, const std::string& nomeSegundo,
                               int contexto = 3);
  // The lines of a text: split at "\n" (a "\r" before it dropped); an empty text has none, and a
  // final line break does not start another line.
  static std::vector<std::string> linhas(const std::string& texto);
};

}  // namespace console
