#include "hostdb/LogTextIndex.h"

#include "db/TextFolding.h"

#include <algorithm>
#include <cstdint>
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

// Collects the distinct trigrams (of code points) of a text folded as db::TextFolding folds it,
// in the order they first appear, folding as it reads: a document of tens of megabytes is never
// held folded whole. Three ASCII characters in a row (nearly every trigram of a document) are a
// key of 21 bits, marked in a bit set; the others go to a hash set.
class TrigramCollector {
public:
  // Adds the text `raw` folded.
  void add(std::string_view raw) {
    for (std::size_t i = 0; i < raw.size();) {
      const unsigned char c = static_cast<unsigned char>(raw[i]);
      if (c < 0x80 && asciiRun_ >= 2) {
        i = addAsciiRun(raw, i);
      } else if (c < 0x80) {
        addAscii(lowerAscii(c));
        ++i;
      } else if (c == 0xC3 && i + 1 < raw.size() &&
                 (static_cast<unsigned char>(raw[i + 1]) & 0xC0) == 0x80) {
        // A Latin-1 letter, folded as TextFolding folds it.
        const char32_t cp =
            db::TextFolding::fold(char32_t(0xC0 + (static_cast<unsigned char>(raw[i + 1]) & 0x3F)));
        if (cp < 0x80) {
          addAscii(static_cast<unsigned char>(cp));
        } else {
          const char bytes[2] = {static_cast<char>(0xC3), static_cast<char>(0x80 | (cp & 0x3F))};
          addOther(bytes, 2);
        }
        i += 2;
      } else {
        // Any other character stays as it is (a stray byte alone).
        const std::size_t n = std::min(sequenceLength(c), raw.size() - i);
        char bytes[4];
        for (std::size_t k = 0; k < n; ++k) bytes[k] = static_cast<char>(lowerAscii(raw[i + k]));
        addOther(bytes, n);
        i += n;
      }
    }
  }
  std::string finish() { return std::move(out_); }

private:
  static unsigned char lowerAscii(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return unsigned(c - 'A') < 26u ? static_cast<unsigned char>(c + 32) : c;
  }

  // The ASCII characters from `i` on, each the end of a trigram of three ASCII characters (the
  // two before are ASCII). Returns where they end.
  std::size_t addAsciiRun(std::string_view raw, std::size_t i) {
    std::size_t key = key_;
    const std::size_t start = i;
    for (; i < raw.size() && static_cast<unsigned char>(raw[i]) < 0x80; ++i) {
      key = ((key << 7) | lowerAscii(raw[i])) & kKeyMask;
      markAscii(key);
    }
    key_ = key;
    asciiRun_ += i - start;
    seen_ += i - start;
    // The last three code points, for a trigram that ends in another character.
    for (std::size_t k = 0; k < 3; ++k) {
      last_[k].bytes[0] = static_cast<char>((key >> (14 - 7 * k)) & 0x7F);
      last_[k].size = 1;
    }
    next_ = 0;
    return i;
  }

  void markAscii(std::size_t key) {
    uint64_t& word = ascii_[key >> 6];
    const uint64_t bit = uint64_t(1) << (key & 63);
    if (word & bit) return;
    word |= bit;
    out_ += static_cast<char>(key >> 14);
    out_ += static_cast<char>((key >> 7) & 0x7F);
    out_ += static_cast<char>(key & 0x7F);
  }

  void addAscii(unsigned char c) {
    key_ = ((key_ << 7) | c) & kKeyMask;
    ++asciiRun_;
    remember(reinterpret_cast<const char*>(&c), 1);
    if (seen_ < 3) return;
    if (asciiRun_ < 3) {
      markOther();
      return;
    }
    markAscii(key_);
  }

  void addOther(const char* bytes, std::size_t n) {
    asciiRun_ = 0;
    remember(bytes, n);
    if (seen_ >= 3) markOther();
  }

  // The last three code points, the oldest at next_.
  void remember(const char* bytes, std::size_t n) {
    CodePoint& cp = last_[next_];
    std::copy(bytes, bytes + n, cp.bytes);
    cp.size = n;
    if (++next_ == 3) next_ = 0;
    ++seen_;
  }

  void markOther() {
    std::string trigram;
    for (std::size_t k = 0; k < 3; ++k) {
      const CodePoint& cp = last_[(next_ + k) % 3];
      trigram.append(cp.bytes, cp.size);
    }
    if (others_.insert(trigram).second) out_ += trigram;
  }

  static constexpr std::size_t kKeyMask = (std::size_t(1) << 21) - 1;
  std::size_t key_ = 0;
  std::size_t asciiRun_ = 0;
  struct CodePoint {
    char bytes[4];
    std::size_t size;
  };
  CodePoint last_[3] = {};
  std::size_t next_ = 0;
  std::size_t seen_ = 0;
  std::vector<uint64_t> ascii_ = std::vector<uint64_t>((kKeyMask + 1) / 64);
  std::unordered_set<std::string> others_;
  std::string out_;
};

}  // namespace

std::string LogTextIndex::indexedText(std::string_view envio, std::string_view retorno,
                                      std::string_view mensagem) {
  if (envio.size() + retorno.size() + mensagem.size() > kLongText) {
    TrigramCollector collector;
    collector.add(envio);
    collector.add("\n");
    collector.add(retorno);
    collector.add("\n");
    collector.add(mensagem);
    return collector.finish();
  }
  std::string text = db::TextFolding::fold(envio);
  text += '\n';
  text += db::TextFolding::fold(retorno);
  text += '\n';
  text += db::TextFolding::fold(mensagem);
  return text;
}

}  // namespace hostdb
