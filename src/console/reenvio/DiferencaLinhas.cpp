#include "console/reenvio/DiferencaLinhas.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace console {
namespace {

enum class Passo { Igual, Remove, Insere };

// Beyond this many removed and inserted lines the search stops (its memory grows with the square
// of the count) and the unequal middle of the texts is taken as changed as a whole.
constexpr int kMaxEdicoes = 3000;

// Myers' greedy search for the shortest edit script from `a` to `b` (lines as numbers), with the
// frontier of every step kept for the walk back.
std::vector<Passo> editar(const std::vector<int>& a, const std::vector<int>& b) {
  const int n = int(a.size()), m = int(b.size());
  const int limite = std::min(n + m, kMaxEdicoes);
  const int centro = limite + 1;
  std::vector<int> v(2 * size_t(limite) + 3, 0);
  // The frontier's entry of diagonal k (centred, so k may be negative).
  auto na = [&v, centro](int k) -> int& {
    const int indice = centro + k;
    return v[static_cast<size_t>(indice)];
  };
  std::vector<std::vector<int>> frentes;
  int passosFeitos = -1;
  for (int d = 0; d <= limite && passosFeitos < 0; ++d) {
    for (int k = -d; k <= d; k += 2) {
      const bool desce = k == -d || (k != d && na(k - 1) < na(k + 1));
      int x = desce ? na(k + 1) : na(k - 1) + 1;
      int y = x - k;
      while (x < n && y < m && a[size_t(x)] == b[size_t(y)]) {
        ++x;
        ++y;
      }
      na(k) = x;
      if (x >= n && y >= m) {
        passosFeitos = d;
        break;
      }
    }
    frentes.emplace_back(v.begin() + (centro - d), v.begin() + (centro + d + 1));
  }
  std::vector<Passo> passos;
  if (passosFeitos < 0) {
    passos.assign(size_t(n), Passo::Remove);
    passos.insert(passos.end(), size_t(m), Passo::Insere);
    return passos;
  }
  int x = n, y = m;
  for (int d = passosFeitos; d > 0; --d) {
    const std::vector<int>& anterior = frentes[size_t(d - 1)];
    const auto em = [&](int k) { return anterior[size_t(k + d - 1)]; };
    const int k = x - y;
    const bool desce = k == -d || (k != d && em(k - 1) < em(k + 1));
    const int kAnterior = desce ? k + 1 : k - 1;
    const int xAnterior = em(kAnterior), yAnterior = xAnterior - kAnterior;
    for (; x > xAnterior && y > yAnterior; --x, --y) passos.push_back(Passo::Igual);
    passos.push_back(desce ? Passo::Insere : Passo::Remove);
    x = xAnterior;
    y = yAnterior;
  }
  for (; x > 0 && y > 0; --x, --y) passos.push_back(Passo::Igual);
  std::reverse(passos.begin(), passos.end());
  return passos;
}

}  // namespace

std::vector<LinhaComparada> DiferencaLinhas::comparar(const std::vector<std::string>& primeiro,
                                                      const std::vector<std::string>& segundo) {
  // Equal beginnings and ends need no search.
  const size_t menor = std::min(primeiro.size(), segundo.size());
  size_t inicio = 0;
  while (inicio < menor && primeiro[inicio] == segundo[inicio]) ++inicio;
  size_t fim = 0;
  while (fim < menor - inicio &&
         primeiro[primeiro.size() - 1 - fim] == segundo[segundo.size() - 1 - fim])
    ++fim;

  // Each distinct line becomes a number, so the search compares numbers.
  std::unordered_map<std::string_view, int> numeros;
  const auto numerar = [&](const std::vector<std::string>& texto) {
    std::vector<int> n;
    for (size_t i = inicio; i < texto.size() - fim; ++i)
      n.push_back(numeros.emplace(texto[i], int(numeros.size())).first->second);
    return n;
  };
  const std::vector<int> a = numerar(primeiro);
  const std::vector<int> b = numerar(segundo);

  std::vector<LinhaComparada> linhas;
  using T = LinhaComparada::Tipo;
  for (size_t i = 0; i < inicio; ++i) linhas.push_back({T::Igual, int(i), int(i)});
  int esquerda = int(inicio), direita = int(inicio);
  std::vector<int> removidas, inseridas;
  // A gap's removed lines face its inserted lines, in order: those pairs are changed lines.
  const auto fecharLacuna = [&] {
    const size_t n = std::max(removidas.size(), inseridas.size());
    for (size_t k = 0; k < n; ++k) {
      const bool r = k < removidas.size(), s = k < inseridas.size();
      linhas.push_back({r && s ? T::Alterada : (r ? T::Removida : T::Inserida),
                        r ? removidas[k] : -1, s ? inseridas[k] : -1});
    }
    removidas.clear();
    inseridas.clear();
  };
  for (Passo p : editar(a, b)) {
    if (p == Passo::Igual) {
      fecharLacuna();
      linhas.push_back({T::Igual, esquerda++, direita++});
    } else if (p == Passo::Remove) {
      removidas.push_back(esquerda++);
    } else {
      inseridas.push_back(direita++);
    }
  }
  fecharLacuna();
  for (size_t i = 0; i < fim; ++i) linhas.push_back({T::Igual, esquerda++, direita++});
  return linhas;
}

int DiferencaLinhas::diferencas(const std::vector<LinhaComparada>& linhas) {
  return int(std::count_if(linhas.begin(), linhas.end(), [](const LinhaComparada& l) {
    return l.tipo != LinhaComparada::Tipo::Igual;
  }));
}

std::string DiferencaLinhas::unificada(const std::vector<std::string>& primeiro,
                                       const std::vector<std::string>& segundo,
                                       const std::vector<LinhaComparada>& linhas,
                                       const std::string& nomePrimeiro,
                                       const std::string& nomeSegundo, int contexto) {
  using T = LinhaComparada::Tipo;
  std::string saida;
  const int total = int(linhas.size());
  int antesEsquerda = 0, antesDireita = 0;  // lines of each text before the row `feito`
  int feito = 0;
  for (int i = 0; i < total; ++i) {
    if (linhas[size_t(i)].tipo == T::Igual) continue;
    // A hunk: from `contexto` rows before this change to `contexto` rows after the last change
    // that follows it closer than twice that.
    const int inicio = std::max(feito, i - contexto);
    int ultima = i;
    for (int j = i + 1; j < total && j <= ultima + 2 * contexto + 1; ++j)
      if (linhas[size_t(j)].tipo != T::Igual) ultima = j;
    const int fim = std::min(total, ultima + contexto + 1);
    for (; feito < inicio; ++feito) {
      antesEsquerda += linhas[size_t(feito)].esquerda >= 0;
      antesDireita += linhas[size_t(feito)].direita >= 0;
    }
    int nEsquerda = 0, nDireita = 0;
    for (int j = inicio; j < fim; ++j) {
      nEsquerda += linhas[size_t(j)].esquerda >= 0;
      nDireita += linhas[size_t(j)].direita >= 0;
    }
    if (saida.empty()) saida = "--- " + nomePrimeiro + "\n+++ " + nomeSegundo + "\n";
    saida += "@@ -" + std::to_string(antesEsquerda + (nEsquerda > 0)) + "," +
             std::to_string(nEsquerda) + " +" + std::to_string(antesDireita + (nDireita > 0)) +
             "," + std::to_string(nDireita) + " @@\n";
    for (int j = inicio; j < fim;) {
      if (linhas[size_t(j)].tipo == T::Igual) {
        saida += " " + primeiro[size_t(linhas[size_t(j)].esquerda)] + "\n";
        ++j;
        continue;
      }
      // A run of unequal rows: its removed lines, then its inserted ones.
      int k = j;
      for (; k < fim && linhas[size_t(k)].tipo != T::Igual; ++k)
        if (linhas[size_t(k)].esquerda >= 0)
          saida += "-" + primeiro[size_t(linhas[size_t(k)].esquerda)] + "\n";
      for (int r = j; r < k; ++r)
        if (linhas[size_t(r)].direita >= 0)
          saida += "+" + segundo[size_t(linhas[size_t(r)].direita)] + "\n";
      j = k;
    }
    for (; feito < fim; ++feito) {
      antesEsquerda += linhas[size_t(feito)].esquerda >= 0;
      antesDireita += linhas[size_t(feito)].direita >= 0;
    }
    i = fim - 1;
  }
  return saida;
}

std::vector<std::string> DiferencaLinhas::linhas(const std::string& texto) {
  std::vector<std::string> resultado;
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    size_t corte = fim;
    if (corte > inicio && texto[corte - 1] == '\r') --corte;
    resultado.push_back(texto.substr(inicio, corte - inicio));
    inicio = fim + 1;
  }
  return resultado;
}

}  // namespace console
