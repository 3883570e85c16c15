#pragma once
// The host's translation of technical database errors into texts for the plant's users, behind
// KOVRA.PKG_ERRO.MENSAGEM_ERRO. The error dialog shows what this returns and keeps the technical
// message for the clipboard. Its tables of codes are the one list of both backends: the server's
// KOVRA.ERRO_MENSAGEM is written from them (pgdb::PgSchema::standInRows).

#include <span>
#include <string>
#include <string_view>

namespace hostdb {

class HostErrorMessages {
public:
  struct KnownCode {
    std::string_view code;  // "ORA-00001", "PLS-00201"
    std::string_view text;  // the user's text
  };

  // The message's first error code that is not just a wrapper of another one (call stack lines,
  // "error in PL/SQL block", "execution of jobs failed") decides:
  //   - an application error raised by a host routine (ORA-20000 to ORA-20999): its own text,
  //     without the code and without the call stack lines that follow it;
  //   - a code of the table of known codes: its Portuguese text;
  //   - any other code, or no code at all: the message unchanged.
  static std::string translate(std::string_view technicalMessage);

  // The Portuguese text of a known code ("ORA-00001", "PLS-00201"); empty when unknown.
  static std::string_view knownText(std::string_view code);

  // The table of known codes, and the codes that only say another error happened somewhere
  // (call stack lines, "error in PL/SQL block", "execution of jobs failed").
  static std::span<const KnownCode> knownCodes();
  static std::span<const std::string_view> wrapperCodes();
};

}  // namespace hostdb
