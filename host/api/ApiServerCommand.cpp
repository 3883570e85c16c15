/*
 * Runs the demo API server in the foreground. Options are read first, then the catalogue may
 * replace the credentials and port, and the server starts with its rules and delay already in
 * place. After that the calling thread only polls, printing the requests the server has recorded,
 * until a signal sets the shared flag. A wrong option, a failed catalogue read and a failed bind
 * all end in the one catch, with a message and exit code 2.
 */
#include "ApiServerCommand.h"

#include "CatalogueApi.h"
#include "DemoApiServer.h"
#include "HostBackend.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <thread>

namespace host {
namespace {

std::atomic<bool> interrupted{false};

// Does no more than set the flag, since printing or taking a lock is not allowed inside a signal
// handler.
void onSignal(int) { interrupted = true; }

int toInt(const std::string& text, const char* option) {
  // stoi stops at the first character it cannot use and reports how far it got: "80x" gives 2 of 3
  // and is refused. A number too big for int throws and leaves used at 0. Empty text would then
  // match its own length, hence the second test.
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty())
    throw std::invalid_argument(std::string(option) + " expects a whole number, got '" + text +
                                "'");
  return value;
}

}  // namespace

int runApiServerCommand(const std::vector<std::string>& args) {
  try {
    DemoApiServer::Options options;
    options.user = "frigorifico.demo";
    // The password comes from the environment, never from the command line (which any user of
    // the machine can list).
    if (const char* pw = std::getenv("IC_API_PASSWORD")) options.password = pw;
    std::vector<DemoApiServer::Rule> rules;
    int delayMs = 0;
    bool quiet = false;
    bool portGiven = false;
    std::string dbFolder;
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Moves i on to the option's value, so that the loop does not read the value as an option.
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(a + " expects a value");
        return args[++i];
      };
      if (a == "--port") {
        options.port = toInt(value(), "--port");
        portGiven = true;
      } else if (a == "--db") {
        dbFolder = value();
      } else if (a == "--user") {
        options.user = value();
      } else if (a == "--refuse") {
        DemoApiServer::Rule r;
        r.kind = DemoApiServer::Rule::Kind::Refuse;
        r.key = value();
        r.status = "Chave " + r.key + " recusada pelo servidor de demonstração";
        rules.push_back(r);
      } else if (a == "--fail-500") {
        DemoApiServer::Rule r;
        r.kind = DemoApiServer::Rule::Kind::HttpError;
        r.httpStatus = 500;
        r.body = value();
        rules.push_back(r);
      } else if (a == "--reply") {
        DemoApiServer::Rule r;
        r.kind = DemoApiServer::Rule::Kind::RawReply;
        r.body = value();
        rules.push_back(r);
      } else if (a == "--slow") {
        delayMs = toInt(value(), "--slow");
      } else if (a == "--quiet") {
        quiet = true;
      } else {
        throw std::invalid_argument("unknown option '" + a + "'");
      }
    }
    if (!dbFolder.empty()) {
      // Serve where the catalogue points, with the credentials the client will send.
      auto hostDb = HostBackend::open(dbFolder);
      auto session = hostDb->connect("DEMO");
      CatalogueApi api = readCatalogueApi(*session);
      options.user = api.user;
      options.password = api.password;
      // A port on the command line, even 0, outranks the catalogue's; --user and IC_API_PASSWORD
      // do not.
      if (!portGiven) options.port = api.port;
    }
    if (options.password.empty())
      throw std::invalid_argument(
          "give --db DIR, or set the API password in the environment variable IC_API_PASSWORD");

    DemoApiServer server(options);
    for (auto& r : rules) server.addRule(r);
    server.setDelayMs(delayMs);
    server.start();
    std::printf("Demo slaughter-data API listening on %s (user %s); Ctrl+C stops it.\n",
                server.baseUrl().c_str(), options.user.c_str());
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    size_t shown = 0;
    while (!interrupted) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      auto received = server.received();
      // received() returns the whole list, so shown marks where the last round ended. It advances
      // under --quiet too, for the count printed at the end.
      for (; shown < received.size(); ++shown) {
        const auto& r = received[shown];
        if (!quiet)
          std::printf("%s %s  %s  %zu bytes\n", r.method.c_str(), r.target.c_str(),
                      r.authorized ? "authorized" : "REFUSED (401)", r.body.size());
      }
      std::fflush(stdout);
    }
    server.stop();
    std::printf("Demo slaughter-data API stopped after %zu requests.\n", shown);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "api-server: %s\n", e.what());
    return 2;
  }
}

}  // namespace host
