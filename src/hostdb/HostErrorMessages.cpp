#include "hostdb/HostErrorMessages.h"

#include "db/AsciiText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>

namespace hostdb {
namespace {

using KnownCode = HostErrorMessages::KnownCode;

// The errors a user of the plant meets in daily work, in words the user can act on.
constexpr std::array kKnownCodes{
    KnownCode{"ORA-00001", "Registro duplicado: já existe um registro com estes dados."},
    KnownCode{"ORA-00054",
              "O registro está bloqueado por outro usuário. Tente novamente em "
              "alguns instantes."},
    KnownCode{"ORA-00060", "Conflito com a operação de outro usuário. Repita a operação."},
    KnownCode{"ORA-00900", "Comando SQL inválido."},
    KnownCode{"ORA-00904", "Coluna inexistente no comando SQL."},
    KnownCode{"ORA-00933", "Comando SQL inválido."},
    KnownCode{"ORA-00936", "Comando SQL inválido."},
    KnownCode{"ORA-00942", "Tabela ou visão inexistente, ou sem permissão de acesso."},
    KnownCode{"ORA-01008", "Nem todos os parâmetros do comando foram informados."},
    KnownCode{"ORA-01013", "Operação cancelada pelo usuário."},
    KnownCode{"ORA-01017", "Usuário ou senha inválidos."},
    KnownCode{"ORA-01031", "Você não tem permissão para esta operação."},
    KnownCode{"ORA-01400", "Campo obrigatório não informado."},
    KnownCode{"ORA-01403", "Nenhum registro encontrado."},
    KnownCode{"ORA-01407", "Campo obrigatório não pode ficar vazio."},
    KnownCode{"ORA-01422", "A consulta retornou mais de um registro."},
    KnownCode{"ORA-01427", "A consulta retornou mais de um registro."},
    KnownCode{"ORA-01438", "Valor numérico maior que o permitido para o campo."},
    KnownCode{"ORA-01476", "Divisão por zero."},
    KnownCode{"ORA-01722", "Número inválido."},
    KnownCode{"ORA-01830", "Data inválida."},
    KnownCode{"ORA-01840", "Data inválida."},
    KnownCode{"ORA-01843", "Data inválida: mês inexistente."},
    KnownCode{"ORA-01847", "Data inválida: dia inexistente no mês."},
    KnownCode{"ORA-01858", "Data inválida."},
    KnownCode{"ORA-01861", "Data inválida."},
    KnownCode{"ORA-02290", "Valor não permitido para o campo."},
    KnownCode{"ORA-02291", "Registro relacionado não encontrado."},
    KnownCode{"ORA-02292",
              "O registro não pode ser excluído: existem registros que dependem "
              "dele."},
    KnownCode{"ORA-03113", "A conexão com o banco de dados foi perdida."},
    KnownCode{"ORA-03114", "A conexão com o banco de dados foi perdida."},
    KnownCode{"ORA-03135", "A conexão com o banco de dados foi perdida."},
    KnownCode{"ORA-06502", "Valor inválido em rotina do banco de dados."},
    KnownCode{"ORA-06508", "Rotina do banco de dados não encontrada."},
    KnownCode{"ORA-12899", "Valor maior que o tamanho permitido para o campo."},
    KnownCode{"ORA-23421", "Job inexistente na fila de jobs do banco de dados."},
    KnownCode{"PLS-00201", "Rotina ou objeto não declarado no banco de dados."},
    KnownCode{"PLS-00306", "Número ou tipo de argumentos incorreto na chamada da rotina."},
};

// Codes that only say another error happened somewhere; the error after them is the cause.
constexpr std::array<std::string_view, 5> kWrapperCodes{
    "ORA-04088",  // error during execution of trigger
    "ORA-06510",  // unhandled user-defined exception
    "ORA-06512",  // at line n (call stack)
    "ORA-06550",  // line n, column m (PL/SQL compilation)
    "ORA-12011",  // execution of n jobs failed
};

// `code` is a view into the searched message, so a FoundCode must not outlive that text.
struct FoundCode {
  std::size_t position = 0;  // where the code starts
  std::string_view code;     // "ORA-nnnnn" or "PLS-nnnnn"
};

// The next "ORA-nnnnn" or "PLS-nnnnn" at or after `from`.
std::optional<FoundCode> findCode(std::string_view text, std::size_t from) {
  // A code takes 9 characters, 4 of prefix and 5 digits, so a text shorter than that never enters
  // the loop. Adding to i rather than subtracting from the unsigned size avoids a wrap below zero.
  for (std::size_t i = from; i + 9 <= text.size(); ++i) {
    std::string_view prefix = text.substr(i, 4);
    if (prefix != "ORA-" && prefix != "PLS-") continue;
    // A prefix without five digits after it, as in "ORA-12:", is no code and the search goes on
    // one character later. The cast is needed because the bytes of accented letters can be
    // negative as char, which isdigit() does not accept.
    bool digits = std::all_of(text.begin() + i + 4, text.begin() + i + 9,
                              [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (digits) return FoundCode{i, text.substr(i, 9)};
  }
  return std::nullopt;
}

bool isWrapper(std::string_view code) {
  return std::find(kWrapperCodes.begin(), kWrapperCodes.end(), code) != kWrapperCodes.end();
}

bool isApplicationError(std::string_view code) {
  if (code.substr(0, 4) != "ORA-") return false;
  // stoi() cannot fail on a code from findCode(), which has checked the five digits: "ORA-20500"
  // gives 20500.
  int number = std::stoi(std::string(code.substr(4)));
  return number >= 20000 && number <= 20999;
}

// The text a host routine gave its RAISE_APPLICATION_ERROR: after "ORA-2nnnn:" up to the next
// error code (the call stack that Oracle appends).
std::string applicationText(std::string_view message, const FoundCode& found) {
  std::size_t start = found.position + found.code.size();
  if (start < message.size() && message[start] == ':') ++start;
  auto next = findCode(message, start);
  std::size_t end = next ? next->position : message.size();
  return std::string(db::AsciiText::trim(message.substr(start, end - start)));
}

}  // namespace

std::span<const HostErrorMessages::KnownCode> HostErrorMessages::knownCodes() {
  return kKnownCodes;
}

std::span<const std::string_view> HostErrorMessages::wrapperCodes() { return kWrapperCodes; }

std::string_view HostErrorMessages::knownText(std::string_view code) {
  // The comparison is exact, case included. The empty view for an unknown code is a clear sign to
  // translate() because no entry of the table has an empty text.
  for (const auto& known : kKnownCodes)
    if (known.code == code) return known.text;
  return {};
}

std::string HostErrorMessages::translate(std::string_view technicalMessage) {
  std::size_t from = 0;
  while (auto found = findCode(technicalMessage, from)) {
    // Resuming right behind the code just read makes each round move forward, so the loop ends at
    // the last code at the latest.
    from = found->position + found->code.size();
    if (isWrapper(found->code)) continue;
    if (isApplicationError(found->code)) {
      std::string text = applicationText(technicalMessage, *found);
      // An application error without words of its own, such as "ORA-20001:" alone, leaves the
      // loop, so the user gets the whole message and not a blank one.
      if (!text.empty()) return text;
      break;
    }
    std::string_view known = knownText(found->code);
    if (!known.empty()) return std::string(known);
    // The first code that is no wrapper decides even when the table lacks it; a known code further
    // on is not tried, as it might describe something else.
    break;
  }
  return std::string(technicalMessage);
}

}  // namespace hostdb
