#include "pgdb/PgSchema.h"

#include "db/AsciiText.h"
#include "hostdb/HostErrorMessages.h"
#include "hostdb/OracleCalendar.h"
#include "oraclesql/SqlScript.h"
#include "oraclesql/SqlToken.h"

namespace pgdb {

using oraclesql::SqlToken;
using oraclesql::SqlTokenizer;

namespace {

std::string literal(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace

std::vector<std::string> PgSchema::standInRows() {
  std::string errors;
  auto error = [&](std::string_view code, const std::string& text) {
    errors += (errors.empty() ? "(" : ", (") + literal(code) + ", " + text + ")";
  };
  for (const auto& known : hostdb::HostErrorMessages::knownCodes())
    error(known.code, literal(known.text));
  for (std::string_view wrapper : hostdb::HostErrorMessages::wrapperCodes()) error(wrapper, "NULL");

  std::string names;
  auto add = [&](std::string_view element, std::span<const char* const> list) {
    for (std::size_t i = 0; i < list.size(); ++i)
      names += (names.empty() ? "(" : ", (") + literal(element) + ", " + std::to_string(i + 1) +
               ", " + literal(list[i]) + ")";
  };
  using hostdb::OracleCalendar;
  add("MONTH", OracleCalendar::monthNames());
  add("MON", OracleCalendar::shortMonthNames());
  add("DAY", OracleCalendar::dayNames());
  add("DY", OracleCalendar::shortDayNames());
  return {"INSERT INTO kovra.erro_mensagem (codigo, texto) VALUES " + errors,
          "INSERT INTO ic.nls_nome (elemento, numero, nome) VALUES " + names};
}

std::vector<std::string> PgSchema::translate(std::string_view script) {
  std::vector<std::string> out;
  for (const std::string& statement : oraclesql::SqlScript::split(script)) {
    std::vector<SqlToken> tokens = SqlTokenizer::tokenize(statement);
    std::vector<std::size_t> sig;
    for (std::size_t i = 0; i < tokens.size(); ++i)
      if (tokens[i].significant()) sig.push_back(i);
    const std::size_t n = sig.size();
    auto at = [&](std::size_t p) -> SqlToken& { return tokens[sig[p]]; };
    if (n < 5 || !at(0).isWord("CREATE")) {
      out.push_back(statement);
      continue;
    }
    std::vector<std::string> after;  // statements that follow the table (sequences, triggers)
    if (at(1).isWord("INDEX") || (at(1).isWord("UNIQUE") && at(2).isWord("INDEX"))) {
      // CREATE [UNIQUE] INDEX S.I ON T  ->  CREATE [UNIQUE] INDEX I ON S.T
      const std::size_t name = at(1).isWord("UNIQUE") ? 3 : 2;
      if (name + 3 < n && at(name + 1).isSymbol(".") && at(name + 3).isWord("ON")) {
        const std::string schema = at(name).text;
        at(name).text.clear();
        at(name + 1).text.clear();
        at(name + 4).prefix = schema + ".";
      }
    } else if (at(1).isWord("TABLE") && n > 5 && at(3).isSymbol(".")) {
      const std::string schema = db::AsciiText::lower(at(2).text);
      const std::string table = db::AsciiText::lower(at(4).text);
      for (std::size_t p = 5; p < n; ++p) {
        SqlToken& t = at(p);
        if (t.isWord("NUMBER")) {
          t.text = "numeric";
        } else if (t.isWord("VARCHAR2")) {
          t.text = "varchar";
        } else if (t.isWord("CLOB")) {
          t.text = "text";
        } else if (t.isWord("BLOB")) {
          t.text = "bytea";
        } else if (t.isWord("DATE")) {
          t.text = "oracle.date";
        } else if (t.isWord("REFERENCES") && p + 1 < n && !(p + 2 < n && at(p + 2).isSymbol("."))) {
          at(p + 1).prefix = schema + ".";
        } else if (t.isWord("INTEGER") && p + 3 < n && at(p + 1).isWord("PRIMARY") &&
                   at(p + 2).isWord("KEY") && at(p + 3).isWord("AUTOINCREMENT")) {
          const std::string column = db::AsciiText::lower(at(p - 1).text);
          const std::string sequence = schema + "." + table + "_" + column + "_seq";
          t.text = "numeric";
          // A row inserted without the key takes the sequence's next value as its default; the
          // trigger, only fired when the key is given NULL or past the sequence, assigns the
          // next value or moves the sequence past the given key, so later keys never collide
          // with it. The column is named in the function and the trigger's condition (looking
          // it up in the row as a whole would copy every document the row holds).
          const std::string seq = "'" + sequence + "'::regclass";
          const std::string past =
              "NEW." + column + " > coalesce(pg_sequence_last_value(" + seq + "), 0)";
          at(p + 3).text = "DEFAULT nextval(" + seq + ")";
          out.push_back("CREATE SEQUENCE " + sequence);
          const std::string function = schema + "." + table + "_" + column + "_key";
          after.push_back("CREATE FUNCTION " + function +
                          "() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n  IF NEW." + column +
                          " IS NULL THEN\n    NEW." + column + " := nextval(" + seq +
                          ");\n  ELSE\n    PERFORM setval(" + seq + ", floor(NEW." + column +
                          ")::bigint);\n  END IF;\n  RETURN NEW;\nEND $$");
          after.push_back("CREATE TRIGGER " + table + "_" + column + "_key BEFORE INSERT ON " +
                          schema + "." + table + " FOR EACH ROW WHEN (NEW." + column +
                          " IS NULL OR " + past + ") EXECUTE FUNCTION " + function + "()");
        }
      }
    }
    out.push_back(SqlTokenizer::join(tokens));
    out.insert(out.end(), after.begin(), after.end());
  }
  return out;
}

}  // namespace pgdb
