#include "hostdb/LogTextIndex.h"

#include "db/TextFolding.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace hostdb {

namespace {

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string LogTextIndex::indexedText(std::string_view envio, std::string_view retorno,
                                      std::string_view mensagem) {
  const std::size_t bytes = envio.size() + retorno.size() + mensagem.size();
  // Folding never lengthens a text: its room is taken once.
  std::string text;
  text.reserve(bytes + 2);
  text += db::TextFolding::fold(envio);
  text += '\n';
  text += db::TextFolding::fold(retorno);
  text += '\n';
  text += db::TextFolding::fold(mensagem);
  if (bytes <= kLongText) return text;
  return distinctTrigrams(text);
}

std::string LogTextIndex::distinctTrigrams(std::string_view text) {
  // Trigrams of three ASCII characters (nearly all) are marked in a bit set of 2^21 bits; the
  // others, rare in documents, in a hash set.
  std::vector<bool> ascii(std::size_t(1) << 21);
  std::unordered_set<std::string_view> others;
  std::string out;
  std::size_t starts[3] = {0, 0, 0};  // the last three code points' starts
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = std::min(text.size(), i + sequenceLength((unsigned char)text[i]));
    starts[0] = starts[1];
    starts[1] = starts[2];
    starts[2] = i;
    i = end;
    if (++seen < 3) continue;
    const std::string_view trigram = text.substr(starts[0], end - starts[0]);
    bool fresh;
    if (trigram.size() == 3 && ((trigram[0] | trigram[1] | trigram[2]) & 0x80) == 0) {
      const std::size_t key = (std::size_t((unsigned char)trigram[0]) << 14) |
                              (std::size_t((unsigned char)trigram[1]) << 7) |
                              std::size_t((unsigned char)trigram[2]);
      fresh = !ascii[key];
      ascii[key] = true;
    } else {
      fresh = others.insert(trigram).second;
    }
    if (fresh) out += trigram;
  }
  return out;
}

}  // namespace hostdb
