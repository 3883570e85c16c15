#pragma once
// The situations an exchange is logged with (INTEGRACAO_LOG.SITUACAO). The slaughter-data client
// writes them; the console's windows and tools read the log by them.

namespace webapi::situacao {

inline constexpr const char* kExecutada = "Executada";
inline constexpr const char* kResolvido = "Resolvido";  // a logged exchange sent again with success
inline constexpr const char* kFalha = "Falha na Execução";
inline constexpr const char* kOffline = "Offline";  // recorded while the API could not be reached

}  // namespace webapi::situacao
