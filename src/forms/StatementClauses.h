#pragma once
// Rewriting of the statements behind browse windows, record editors and search dialogs.
//
// Statements that can be filtered or ordered carry two comment lines as markers:
// "/* Clausula WHERE */" (filter and search conditions follow it) and "/* Clausula ORDER BY */"
// (the ordering follows it). These functions work on the statement as a list of lines and know
// nothing of queries or windows, so each rule can be checked on its own.

#include <string>
#include <string_view>
#include <vector>

namespace forms {

using SqlLines = std::vector<std::string>;

inline constexpr std::string_view kWhereMarker = "/* Clausula WHERE */";
inline constexpr std::string_view kOrderByMarker = "/* Clausula ORDER BY */";

// A name in double quotes, inner double quotes doubled: "A""B".
std::string quoteIdentifier(std::string_view name);
// A text literal in single quotes, inner single quotes doubled: 'D''Avila'. This is how a value
// typed by a user enters a statement without being able to change what the statement does.
std::string quoteLiteral(std::string_view value);

// Index of the last line that contains `needle`, or -1.
int lastLineContaining(const SqlLines& lines, std::string_view needle);

// Splits a text into lines at "\r\n", "\n" or "\r" (no trailing empty line for a final break).
SqlLines splitLines(std::string_view text);
// Lines joined with "\n".
std::string joinLines(const SqlLines& lines);

// Browse window (title click of a data grid or a table view): drops an old ordering (a marker on
// a line other than the first and every line after it), adds the WHERE marker when the statement
// had none, then the ORDER BY marker and "ORDER BY "<field>"" plus " <direction>" when one is
// given.
void orderBrowseStatement(SqlLines& lines, std::string_view field, std::string_view direction = {});

// Record editor title click: as the browse window, except that the WHERE marker line is added
// whenever no old ordering was removed (the first click), whether or not the statement has one.
void orderEditorStatement(SqlLines& lines, std::string_view field);

// Search dialogs 2 and 5: the caller's statement wrapped so conditions and orderings can be added
// outside it. A non-empty `orderField` (trimmed) adds an initial "ORDER BY" line.
SqlLines wrapSearchStatement(std::string_view callerSql, std::string_view orderField = {});

// The comparison part of a search condition for one of the search dialog operators ("Contendo",
// "Iniciado", "Finalizado" become LIKE patterns; "=", "<", ... compare). The value is trimmed and
// always written as a quoted text literal.
std::string Predicado(std::string_view operador, std::string_view valor);

// How the search dialogs compare text: both sides in upper case (the default), both in lower
// case, or exactly as typed.
enum class SearchCase { Upper, Lower, Exact };

// The condition line of a search: "WHERE UPPER("<field>") <Predicado>" and its variants.
std::string searchConditionLine(std::string_view field, std::string_view operador,
                                std::string_view typed, SearchCase mode);

// Replaces the search condition of a wrapped statement: removes the old WHERE marker and the
// condition after it (up to the ORDER BY marker), then inserts the marker and `conditionLine`.
void replaceSearchCondition(SqlLines& lines, std::string_view conditionLine);

// Search dialogs 2 and 5 title click: replaces everything from the last ORDER BY marker on by
// the marker and an ascending ORDER BY on `field`. A search condition before the marker stays.
void orderSearchStatement(SqlLines& lines, std::string_view field);

// Search dialog 1 title click: rewrites a free statement (no markers) into one line that keeps
// the statement's head and WHERE condition and orders by `field`, alternating ascending and
// descending on repeated clicks of the same field.
std::string reorderFreeStatement(std::string_view statement, std::string_view field);

// Search dialog 1: the value bound to the parameter "WordSearch" for a typed text and a mode.
enum class WordSearchMode { Content, StartsWith, EndsWith };
std::string wordSearchPattern(std::string_view typed, WordSearchMode mode);

}  // namespace forms
