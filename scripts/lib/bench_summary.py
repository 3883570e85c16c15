#!/usr/bin/env python3
"""One table of every performance goal from the JSON files of a scripts/bench run.

Usage: bench_summary.py RESULTS_DIR [--all]   (RESULTS_DIR holds NAME.json per benchmark program)
       --all also lists the median of every benchmark and counter, as Markdown rows.

Each figure is the median over the repetitions of one run. A ratio either comes from one
benchmark that timed both sides in every iteration (its "ratio" counter), or from two benchmarks
of the same program run, repetition by repetition (the median of the per-repetition ratios).
Exits with status 1 when a goal is missed, 2 when a figure is missing.
"""

import json
import statistics
import sys
from pathlib import Path

# (goal, program, how, comparison, limit); a comparison and limit of None: a figure to report,
# with no goal set for it.
#   how: ("counter", benchmark, counter)            median of a counter
#        ("ratio", numerator, denominator, metric)  median of per-repetition ratios
#        ("rate", benchmark, baseline)              items/s of benchmark over items/s of baseline
#        ("time", benchmark, unit)                  median time, in the given unit
#        ("slowest", [benchmark...], unit)          the highest of the benchmarks' median times
GOALS = [
    ("Slaughter weighings end to end (50,000) / plain baseline", "webapi_bench",
     ("counter", "BM_EnviarPesagensAbate", "ratio"), "<=", 0.8),
    ("Slaughter weighings: peak heap of the exchange / document size", "webapi_bench",
     ("counter", "BM_EnviarPesagensAbate", "peak_per_doc"), "<=", 3.0),
    ("JSON writer speed / nlohmann dump(2)", "webapi_bench",
     ("ratio", "BM_NlohmannDump2", "BM_JsonWriter", "cpu_time"), ">=", 3.0),
    ("Query open + read 1,000,000 rows / raw sqlite3_step loop (rate)", "db_bench",
     ("counter", "BM_QueryOpenAndReadAll", "rate_vs_raw"), ">=", 0.75),
    ("Query memory / table pages", "db_bench",
     ("counter", "BM_QueryMemory", "ratio"), "<=", 1.2),
    ("Cached modifications applied / prepared UPDATE loop", "db_bench",
     ("ratio", "BM_ApplyCachedModifications", "BM_PreparedUpdateLoop", "real_time"), "<=", 1.5),
    ("Stand-in result set read / raw sqlite3_step loop (rate)", "hostdb_bench",
     ("ratio", "BM_RawStepReadAll", "BM_ResultSetReadAll", "real_time"), ">=", 0.6),
    ("Stand-in cached execute / prepared loop", "hostdb_bench",
     ("ratio", "BM_ExecuteCachedUpdate", "BM_RawPreparedUpdate", "real_time"), "<=", 1.5),
    ("SOAP registration of all contracts (ms)", "soap_bench",
     ("time", "BM_RegisterAllContracts", "ms"), "<=", 2.0),
    ("SOAP registries' heap (MB)", "soap_bench",
     ("counter", "BM_RegisterAllContracts", "heap_held_MB"), "<=", 4.0),
    ("Grid open + first paint / its Query (100,000 rows)", "ui_bench",
     ("counter", "BM_GridOpenAndFirstPaint/100000", "ratio"), "<=", 1.5),
    ("Grid scroll + paint, 100,000 / 10,000 rows (flat)", "ui_bench",
     ("ratio", "BM_ScrollFarAndPaint/100000", "BM_ScrollFarAndPaint/10000", "real_time"), "<=", 1.5),
    ("Browse window open + paint / its main query (100,000 rows)", "forms_bench",
     ("counter", "BM_BrowseOpenAndPaint/100000", "ratio"), "<=", 1.5),
    ("Browse window scroll + paint, 100,000 / 10,000 rows (flat)", "forms_bench",
     ("ratio", "BM_BrowseScrollAndPaint/100000", "BM_BrowseScrollAndPaint/10000", "real_time"), "<=", 1.5),
    ("Listing of 10,000 rows to PDF (s)", "report_bench",
     ("time", "BM_ListingToPdf/10000", "s"), "<=", 2.0),
    ("Listing time per row, 10,000 / 1,000 rows (flat)", "report_bench",
     ("ratio", "BM_ListingToPdf/10000", "BM_ListingToPdf/1000", "per_row"), "<=", 1.5),
    ("Console open + paint / its main query (10,000 resources)", "console_bench",
     ("counter", "BM_ConsoleOpenAndPaint", "ratio"), "<=", 1.3),
    ("Console refresh keeping position / its main query", "console_bench",
     ("counter", "BM_RefreshKeepsPosition", "ratio"), "<=", 1.3),
    ("Log viewer open + first screen / Q_Log (1,000,000 entries)", "detalhelog_bench",
     ("counter", "BM_OpenAndFirstScreen", "ratio"), "<=", 1.3),
    ("Log viewer search + first screen / Q_Log", "detalhelog_bench",
     ("counter", "BM_SearchAndFirstScreen", "ratio"), "<=", 1.3),
    ("Log viewer scroll + paint, 990,000 / 90,000 entries listed (flat)", "detalhelog_bench",
     ("ratio", "BM_LogScrollAndPaint/99", "BM_LogScrollAndPaint/9", "real_time"), "<=", 1.5),
    ("Log search over 1,000,000 entries, slowest of its six searches (s)", "logsearch_bench",
     ("slowest", ["BM_RareText", "BM_TextOf200", "BM_CommonText", "BM_TextInADay",
                  "BM_PendingFailures", "BM_OneResourceAWeek"], "s"), "<=", 1.0),
    # The log's text index, kept as entries are written (bench/support/LogTextBench.h).
    ("Log search: first search after 10,000 entries written (s)", "logsearch_bench",
     ("time", "BM_FirstSearchAfterWriting", "s"), "<=", 1.0),
    ("Log search: first search after the 1,000,000 were written (ms)", "logsearch_bench",
     ("counter", "BM_FirstSearchAfterWriting", "first_after_million_ms"), "<=", 1000.0),
    ("Log text index: INSERIR_LOG of 1 kB, with / without the index", "logsearch_bench",
     ("counter", "BM_InserirLog1kB", "ratio"), "<=", 1.5),
    ("Slaughter weighings (50,000) with / without the log's text index", "webapi_bench",
     ("ratio", "BM_EnviarPesagensAbate", "BM_EnviarPesagensAbateSemIndiceTexto", "real_time"),
     "<=", 1.5),
    ("Log search within a day (a third match) / plain read of the day", "logsearch_bench",
     ("counter", "BM_NarrowedAgainstDayScan", "ratio"), "<=", 1.0),
    ("Log search within a day (one match) / plain read of the day", "logsearch_bench",
     ("counter", "BM_RareTextInADayAgainstDayScan", "ratio"), "<=", 1.0),
    # Browsing answers as soon as a person looks (0.1 s) because it reads only the rows it shows;
    # the ratio to a plain read of those rows is reported beside it.
    ("Log search, no text over 100 days (s)", "logsearch_bench",
     ("time", "BM_BrowseLongPeriod", "s"), "<=", 0.1),
    ("Log search, no text over 100 days / read of the newest 1,001 entries", "logsearch_bench",
     ("counter", "BM_BrowseLongPeriod", "ratio"), None, None),
    ("Log export of 1,000,000 entries, CSV: memory held above rest less its largest entry (MB)",
     "export_bench", ("counter", "BM_ExportCsv", "held_over_largest_MB"), "<=", 16.0),
    ("Log export of 1,000,000 entries, JSON: memory held above rest less its largest entry (MB)",
     "export_bench", ("counter", "BM_ExportJson", "held_over_largest_MB"), "<=", 16.0),
    ("Log export of 1,000,000 entries, CSV / plain SQLite loop writing the same CSV (speed)",
     "export_bench", ("counter", "BM_ExportCsv", "ratio"), ">=", 0.5),
    ("Server: log export, CSV: memory held above rest less its largest entry (MB)",
     "export_bench", ("counter", "BM_ServerExportCsv", "held_over_largest_MB"), "<=", 16.0),
    ("Server: log export, JSON: memory held above rest less its largest entry (MB)",
     "export_bench", ("counter", "BM_ServerExportJson", "held_over_largest_MB"), "<=", 16.0),
    ("Server: log export, CSV / plain libpq loop writing the same CSV (speed)",
     "export_bench", ("counter", "BM_ServerExportCsv", "ratio"), None, None),
    ("Trend chart read + first paint over 1,000,000 entries (ms)", "tendencias_bench",
     ("counter", "BM_TrendChart", "chart_ms"), "<=", 300.0),
    ("Trend chart / plain GROUP BY of the same rows", "tendencias_bench",
     ("counter", "BM_TrendChart", "ratio"), "<=", 1.5),
    ("Server: trend chart read + first paint over 1,000,000 entries (ms)", "tendencias_bench",
     ("counter", "BM_ServerTrendChart", "chart_ms"), "<=", 300.0),
    ("Server: trend chart / plain GROUP BY of the same rows", "tendencias_bench",
     ("counter", "BM_ServerTrendChart", "ratio"), "<=", 1.5),
    # The host database on the PostgreSQL server (scripts/bench starts a cluster of its own).
    ("Server: Query open + read 100,000 rows / plain libpq loop (rate)", "pgdb_bench",
     ("ratio", "BM_RawLibpqRead", "BM_QueryOpenAndReadAll", "real_time"), ">=", 0.7),
    ("Server: cached modifications applied / prepared UPDATE loop", "pgdb_bench",
     ("ratio", "BM_ApplyCachedModifications", "BM_RawLibpqPreparedUpdate", "real_time"), "<=", 1.5),
    ("Server: weighings end to end (50,000) / the stand-in's plain baseline", "pgdb_pesagens_bench",
     ("counter", "BM_ServerEnviarPesagensAbate", "ratio"), None, None),
    ("Server: weighings (50,000) with / without the log's text index", "pgdb_pesagens_bench",
     ("ratio", "BM_ServerEnviarPesagensAbate", "BM_ServerEnviarPesagensAbateSemIndiceTexto",
      "real_time"), "<=", 1.5),
    ("Server: log search, first search after 10,000 entries written (s)", "pgdb_logsearch_bench",
     ("time", "BM_ServerFirstSearchAfterWriting", "s"), "<=", 1.0),
    ("Server: log search, first search after the 1,000,000 were written (ms)",
     "pgdb_logsearch_bench",
     ("counter", "BM_ServerFirstSearchAfterWriting", "first_after_million_ms"), "<=", 1000.0),
    ("Server: log search over 1,000,000 entries, slowest of its two texts (s)",
     "pgdb_logsearch_bench", ("slowest", ["BM_ServerRareText", "BM_ServerCommonText"], "s"),
     "<=", 1.0),
    ("Server: INSERIR_LOG of 1 kB, with / without the text index", "pgdb_logsearch_bench",
     ("counter", "BM_ServerInserirLog1kB", "ratio"), "<=", 1.5),
    ("Server: log search within a day (a third match) / plain read of the day",
     "pgdb_logsearch_bench", ("counter", "BM_ServerNarrowedAgainstDayScan", "ratio"), "<=", 1.0),
    ("Server: log search within a day (one match) / plain read of the day",
     "pgdb_logsearch_bench", ("counter", "BM_ServerRareTextInADayAgainstDayScan", "ratio"),
     "<=", 1.0),
    ("Server: log search, no text over 100 days (s)", "pgdb_logsearch_bench",
     ("time", "BM_ServerBrowseLongPeriod", "s"), "<=", 0.1),
    ("Server: log search, no text over 100 days / read of the newest 1,001 entries",
     "pgdb_logsearch_bench", ("counter", "BM_ServerBrowseLongPeriod", "ratio"), None, None),
]

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


# Parts Google Benchmark adds to a name for the options a benchmark was registered with.
OPTION_PARTS = ("manual_time", "real_time", "min_time:", "min_warmup_time:", "repeats:", "iterations:")


def base_name(entry):
    parts = entry.get("run_name", entry["name"]).split("/")
    return "/".join(p for p in parts if not p.startswith(OPTION_PARTS))


def repetitions(results, name):
    """The per-repetition entries of a benchmark (or its median aggregate when only that was kept)."""
    runs = [b for b in results if base_name(b) == name and b.get("run_type") == "iteration"]
    if runs:
        return runs
    return [b for b in results if base_name(b) == name and b.get("aggregate_name") == "median"]


def seconds(entry, metric):
    return entry[metric] * UNIT_SECONDS[entry.get("time_unit", "ns")]


def measure(results, how):
    kind = how[0]
    if kind == "counter":
        values = [r[how[2]] for r in repetitions(results, how[1]) if how[2] in r]
        return statistics.median(values) if values else None
    if kind == "time":
        values = [seconds(r, "real_time") / UNIT_SECONDS[how[2]] for r in repetitions(results, how[1])]
        return statistics.median(values) if values else None
    if kind == "slowest":
        medians = [measure(results, ("time", name, how[2])) for name in how[1]]
        return None if None in medians else max(medians)
    if kind == "ratio":
        top, bottom = repetitions(results, how[1]), repetitions(results, how[2])
        metric = how[3]
        if not top or not bottom:
            return None
        if metric == "per_row":
            ratios = [(seconds(a, "real_time") / a["rows"]) / (seconds(b, "real_time") / b["rows"])
                      for a, b in zip(top, bottom)]
        else:
            ratios = [seconds(a, metric) / seconds(b, metric) for a, b in zip(top, bottom)]
        return statistics.median(ratios)
    raise ValueError(kind)


def list_all(loaded):
    """Median wall time, CPU time and counters of every benchmark, one Markdown row each."""
    skip = {"name", "run_name", "run_type", "family_index", "per_family_instance_index",
            "repetitions", "repetition_index", "threads", "iterations", "real_time", "cpu_time",
            "time_unit", "aggregate_name", "aggregate_unit", "error_occurred", "error_message"}
    print()
    print("| Program | Benchmark | Wall time | CPU time | Counters (medians) |")
    print("|---|---|---|---|---|")
    for program in sorted(loaded):
        names = []
        for b in loaded[program]:
            name = base_name(b)
            if name not in names:
                names.append(name)
        for name in names:
            runs = repetitions(loaded[program], name)
            if not runs:
                continue
            unit = runs[0].get("time_unit", "ns")
            wall = statistics.median(r["real_time"] for r in runs)
            cpu = statistics.median(r["cpu_time"] for r in runs)
            counters = []
            for key in runs[0]:
                if key in skip or not isinstance(runs[0][key], (int, float)):
                    continue
                counters.append(f"{key} {statistics.median(r[key] for r in runs if key in r):.4g}")
            print(f"| {program} | {name} | {wall:.4g} {unit} | {cpu:.4g} {unit} | {', '.join(counters)} |")


def main():
    folder = Path(sys.argv[1])
    loaded = {}
    for path in folder.glob("*.json"):
        try:
            loaded[path.stem] = json.loads(path.read_text())["benchmarks"]
        except (ValueError, KeyError):
            pass
    rows, failed, missing = [], 0, 0
    for goal, program, how, op, limit in GOALS:
        if program not in loaded:
            continue  # not run this time (scripts/bench NAME)
        value = measure(loaded[program], how)
        if value is None:
            verdict, shown = "MISSING", "-"
            missing += 1
        elif op is None:
            verdict, shown = "figure", f"{value:.3g}"
        else:
            ok = value <= limit if op == "<=" else value >= limit
            verdict, shown = ("pass" if ok else "FAIL"), f"{value:.3g}"
            failed += not ok
        rows.append((goal, program, "none" if op is None else f"{op} {limit:g}", shown, verdict))
    if "--all" in sys.argv[2:]:
        list_all(loaded)
    if not rows:
        return 0
    widths = [max(len(r[i]) for r in rows + [("Goal", "Program", "Limit", "Measured", "Result")])
              for i in range(5)]
    line = "  ".join("{:<%d}" % w for w in widths)
    print()
    print("== Summary (medians over the repetitions of this run)")
    print(line.format("Goal", "Program", "Limit", "Measured", "Result"))
    print(line.format(*("-" * w for w in widths)))
    for r in rows:
        print(line.format(*r))
    if missing:
        return 2
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
