#include "WatchSettings.h"

#include "console/common/Recusa.h"
#include "db/AsciiText.h"

#include <sys/stat.h>

#include <fstream>
#include <map>

namespace host {

WatchSettings WatchSettings::read(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw console::Recusa("Arquivo de configuração do vigia não encontrado: " + path);
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    throw console::Recusa("O arquivo de configuração " + path +
                          " guarda senhas e pode ser lido por outros usuários: deixe-o só para o "
                          "seu dono (chmod 600 " +
                          path + ") e inicie de novo.");
  std::ifstream in(path);
  if (!in) throw console::Recusa("Não foi possível ler o arquivo de configuração " + path);
  WatchSettings s;
  const std::map<std::string, std::string WatchSettings::*> keys = {
      {"smtp_url", &WatchSettings::smtpUrl},
      {"smtp_user", &WatchSettings::smtpUser},
      {"smtp_password", &WatchSettings::smtpPassword},
      {"smtp_ca_file", &WatchSettings::smtpCaFile},
      {"mail_from", &WatchSettings::mailFrom},
      {"webhook_secret", &WatchSettings::webhookSecret},
      {"webhook_ca_file", &WatchSettings::webhookCaFile}};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string text(db::AsciiText::trim(line));
    if (text.empty() || text[0] == '#') continue;
    const auto equals = text.find('=');
    const std::string key(
        db::AsciiText::trim(equals == std::string::npos ? text : text.substr(0, equals)));
    const auto member = keys.find(key);
    if (equals == std::string::npos || member == keys.end())
      throw console::Recusa("Linha " + std::to_string(number) + " de " + path +
                            ": esperava \"chave = valor\" com uma chave conhecida (" +
                            (equals == std::string::npos ? std::string("sem \"=\"") : key) + ").");
    s.*(member->second) = std::string(db::AsciiText::trim(text.substr(equals + 1)));
  }
  return s;
}

}  // namespace host
