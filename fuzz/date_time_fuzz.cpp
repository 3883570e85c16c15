// db::DateTime and the stand-in's Oracle date functions. Input: eight bytes of a day number, then
// a text used as a date, a format and an Oracle date expression.

#include "FuzzCheck.h"

#include "db/Calendar.h"
#include "db/Connection.h"
#include "db/DateTime.h"
#include "db/Error.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

hostdb::HostSession& session() {
  static std::unique_ptr<hostdb::HostDatabase> database = hostdb::HostDatabase::inMemory();
  static std::unique_ptr<hostdb::HostSession> s = database->connect("FUZZ");
  return *s;
}

void query(const std::string& sql, db::ParamList params) {
  try {
    auto rows = session().query({sql, std::move(params)});
    while (rows->next()) rows->cell(0);
  } catch (const db::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  double days = 0;
  std::memcpy(&days, data, sizeof days);
  const std::string text(fuzz::text(data + 8, size - 8));

  // The data layer's conversions: within the years 1 to 9999 they read back what they wrote;
  // outside them they refuse with Oracle's error (ORA-01841), never anything else.
  if (std::isfinite(days) && std::fabs(days) < 3.0e6) {
    const db::DateTime d(days);
    try {
      const std::string written = d.format("dd/mm/yyyy hh:nn:ss");
      d.format(text);
      d.toString();
      if (d.date().days() >= 2 && d.date().days() < 2958465) {  // 01/01/1900 .. 31/12/9999
        const auto back = db::DateTime::parse(written);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(std::fabs(back->days() - d.days()) < 1.0 / 86400);
      }
    } catch (const db::Error&) {
      FUZZ_CHECK(!db::Calendar::inRange(days));
    }
  }
  db::DateTime::parse(text);

  // The stand-in's date functions with the number and the text.
  const size_t cut = text.find('|');
  const std::string first = text.substr(0, cut);
  const std::string second = cut == std::string::npos ? "DD/MM/YYYY" : text.substr(cut + 1);
  query("SELECT TO_CHAR(TO_DATE(:t, :f), :f) FROM DUAL", {{"t", first}, {"f", second}});
  query("SELECT TO_CHAR(SYSDATE + :n, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL", {{"n", days}});
  query(
      "SELECT ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), :n), LAST_DAY(SYSDATE + :n), "
      "TRUNC(SYSDATE + :n, :f), MONTHS_BETWEEN(SYSDATE, SYSDATE + :n) FROM DUAL",
      {{"n", days}, {"f", first}});
  return 0;
}
