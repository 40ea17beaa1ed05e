// The account's warnings in the operator's words, one short Russian line each: what the
// conversion did that the operator may not have meant, though it succeeded. Shared by the
// window and the command line; a clean file has none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/account/conversion_account.h"

namespace quorvela {

// In this order: no record at all, with the reason where the account tells it; several parts
// in one zone, inner boundaries, passed-over lines or zones, zones lost to their markup, a
// reading cut short, records out of range (with a hint when they look swapped), a KMZ's KML
// documents not read; then what of a KML document was read in part or not at all: gx:Track
// points, NetworkLinks, empty coordinates that took a later text, coordinates texts cut short,
// tuples of more than three numbers, and the rejected tuples (the status line counts them; this
// says which), with a hint when a space followed a comma.
std::vector<std::string> account_warnings(const ConversionAccount& account);

// What CE0001.INT now holds, in one quiet line: for KML its parts with their shape, Placemark
// name and records ("3 части: внешний контур «Участок» (120 точек), внутренний контур (12),
// точка «Метка» (1)"), of more parts the first few, then "и ещё N"; for a file without parts
// (TXT, XML) "зона: 120 точек".
std::string contents_text(const ConversionAccount& account, std::uint64_t point_count);

// The same line in the pieces that a narrow window may put on lines of their own, so that a
// part never breaks inside: the count ("3 части:"), each part with its comma, "и ещё N".
// Joined by single spaces they are contents_text.
std::vector<std::string> contents_pieces(const ConversionAccount& account, std::uint64_t point_count);

// Up to this many parts are all listed; of more, one fewer is listed and the rest counted, so
// that the line fits the window.
inline constexpr std::size_t listed_parts = 3;
// A name in contents_text is cut to this many characters, with "…" after it.
inline constexpr std::size_t listed_name_characters = 20;

// The shape's word, as the operator reads it: "точка", "внешний контур", ...
std::string_view part_shape_text(PartShape shape);
// A part's word: its shape's, or for shape "other" the element it stood in as the file names
// it ("gx:LatLonQuad"), when known.
std::string part_word(const ConversionAccount& account, const RecordPart& part);
// The name on one line, cut after listed_name_characters characters with "…" after it.
std::string listed_name(std::string_view name);

// The Russian word for n of something: one ("часть"), few ("части") or many ("частей").
std::string_view plural(std::uint64_t n, std::string_view one, std::string_view few, std::string_view many);

// The text with its control characters (line breaks among them) as spaces: a name or a
// reader's text quoted from the input stays on its line.
std::string one_line(std::string text);

// "2, 5, 9": the lines of the kept items.
std::string kept_lines(const PassedItems& items);

}  // namespace quorvela
