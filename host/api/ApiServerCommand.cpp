#include "ApiServerCommand.h"

#include "CatalogueApi.h"
#include "CommandOptions.h"
#include "DemoApiServer.h"
#include "ExitCode.h"
#include "HostBackend.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <thread>

namespace host {
namespace {

std::atomic<bool> interrupted{false};

// Does no more than set the flag, since printing or taking a lock is not allowed inside a signal
// handler.
void onSignal(int) { interrupted = true; }

struct ApiServerArgs {
  std::string dbFolder;
  int port = 0;
  std::string user = "frigorifico.demo";
  std::vector<std::string> refuse, fail500, reply;
  int delayMs = 0;
  bool quiet = false;
  // The options that add rules, in the order of the command line: the first rule that matches a
  // request decides.
  const CLI::Option* refuseOption = nullptr;
  const CLI::Option* fail500Option = nullptr;
  const CLI::Option* replyOption = nullptr;
  const CLI::Option* portOption = nullptr;
  const CLI::App* app = nullptr;
};

std::vector<DemoApiServer::Rule> rules(const ApiServerArgs& a) {
  std::vector<DemoApiServer::Rule> list;
  std::size_t refused = 0, failed = 0, replied = 0;
  for (const CLI::Option* o : a.app->parse_order()) {
    DemoApiServer::Rule r;
    if (o == a.refuseOption) {
      r.kind = DemoApiServer::Rule::Kind::Refuse;
      r.key = a.refuse.at(refused++);
      r.status = "Chave " + r.key + " recusada pelo servidor de demonstração";
    } else if (o == a.fail500Option) {
      r.kind = DemoApiServer::Rule::Kind::HttpError;
      r.httpStatus = 500;
      r.body = a.fail500.at(failed++);
    } else if (o == a.replyOption) {
      r.kind = DemoApiServer::Rule::Kind::RawReply;
      r.body = a.reply.at(replied++);
    } else {
      continue;
    }
    list.push_back(r);
  }
  return list;
}

int serve(const ApiServerArgs& a, std::ostream& out) {
  DemoApiServer::Options options;
  options.user = a.user;
  options.port = a.port;
  // The password comes from the environment, never from the command line (which any user of
  // the machine can list).
  if (const char* pw = std::getenv("IC_API_PASSWORD")) options.password = pw;
  if (!a.dbFolder.empty()) {
    // Serve where the catalogue points, with the credentials the client will send.
    auto hostDb = HostBackend::open(a.dbFolder);
    auto session = hostDb->connect("DEMO");
    CatalogueApi api = readCatalogueApi(*session);
    options.user = api.user;
    options.password = api.password;
    if (a.portOption->count() == 0) options.port = api.port;
  }
  if (options.password.empty())
    usageError(
        "give --db DIR, or set the API password in the environment variable IC_API_PASSWORD");

  DemoApiServer server(options);
  for (auto& r : rules(a)) server.addRule(r);
  server.setDelayMs(a.delayMs);
  server.start();
  out << "Demo slaughter-data API listening on " << server.baseUrl() << " (user " << options.user
      << "); Ctrl+C stops it." << std::endl;

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  size_t shown = 0;
  while (!interrupted) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto received = server.received();
    for (; shown < received.size(); ++shown) {
      const auto& r = received[shown];
      if (!a.quiet)
        out << r.method << " " << r.target << "  "
            << (r.authorized ? "authorized" : "REFUSED (401)") << "  " << r.body.size()
            << " bytes\n";
    }
    out.flush();
  }
  server.stop();
  out << "Demo slaughter-data API stopped after " << shown << " requests." << std::endl;
  return ExitCode::Done;
}

}  // namespace

Command apiServerCommand() {
  return {"api-server",
          "runs the demo slaughter-data API until interrupted (credentials and port from the "
          "catalogue of --db DIR, or the password from IC_API_PASSWORD)",
          [](CLI::App& app, const std::optional<std::string>& server) -> CommandAction {
            auto a = std::make_shared<ApiServerArgs>();
            a->app = &app;
            if (server) a->dbFolder = *server;
            else
              app.add_option("--db", a->dbFolder, "the database whose catalogue names the API")
                  ->type_name("DIR")
                  ->check(withoutPassword());
            a->portOption = app.add_option("--port", a->port, "the port (0: any free one)")
                                ->type_name("N")
                                ->check(wholeNumber(0, 65535));
            app.add_option("--user", a->user, "the user the API accepts (without --db)")
                ->type_name("U");
            a->refuseOption = app.add_option("--refuse", a->refuse, "refuses the document of a key")
                                  ->type_name("KEY")
                                  ->allow_extra_args(false);
            a->fail500Option =
                app.add_option("--fail-500", a->fail500, "answers HTTP 500 with this body")
                    ->type_name("BODY")
                    ->allow_extra_args(false);
            a->replyOption = app.add_option("--reply", a->reply, "answers this text as it is")
                                 ->type_name("TEXT")
                                 ->allow_extra_args(false);
            app.add_option("--slow", a->delayMs, "waits this long before each answer")
                ->type_name("MS")
                ->check(wholeNumber(0, 3600000));
            app.add_flag("--quiet", a->quiet, "does not print each request");
            return [a](std::ostream& out, std::ostream&) { return serve(*a, out); };
          }};
}

}  // namespace host
