// Every text a conversion can fail with, built here and nowhere else: a failure carries its kind
// and the fields its text needs, and display_text() makes the text from them. The English
// wordings are a contract (operators and their scripts know them), pinned by tests; the Russian
// ones are this program's own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "convert/json/json_error.h"
#include "convert/number/parse_decimal.h"
#include "convert/platform/file.h"
#include "convert/records/record_file_error.h"
#include "convert/xml/unescape.h"
#include "convert/xml/xml_error.h"

namespace quorvela {
namespace zip {
struct ArchiveError;
}

class ConversionError {
 public:
  enum class Kind {
    os,                      // the system's error: "<its message> (os error N)"
    write_zero,              // a write that accepted no bytes
    torn_size,               // a records file that is not a whole number of records
    float_empty,             // an empty number
    float_invalid,           // a malformed number
    invalid_utf8,            // a text line that is not well-formed UTF-8
    xml,                     // a malformed KML document: "XML ошибка: " and the pull reader's text
    xml_io,                  // a failed read of KML (KMZ too) in the same form: "XML ошибка: I/O error: ..."
    unescape,                // a coordinates text whose references do not unescape
    kmz_not_zip_or_damaged,  // the archive's own faults
    kmz_crc_mismatch,
    kmz_encrypted,
    kmz_unsupported_method,
    kmz_no_kml,
    json,                    // GeoJSON that is not well-formed JSON: its line, column and why
    geojson_crs,             // a GeoJSON crs other than WGS 84 in longitude, latitude order
    geojson_nesting,         // GeometryCollections nested deeper than the reader follows
  };

  static ConversionError from_os(platform::OsError error);
  static ConversionError write_zero() { return ConversionError(Kind::write_zero); }
  static ConversionError torn_size(std::uint64_t size);
  static ConversionError from_float(FloatError error);
  static ConversionError invalid_utf8() { return ConversionError(Kind::invalid_utf8); }
  // xml_io for a failed read, xml otherwise.
  static ConversionError from_xml(XmlError error);
  static ConversionError from_unescape(UnescapeError error);
  // A failed read of the file is the system's error; the others are the kmz_ kinds.
  static ConversionError from_archive(const zip::ArchiveError& error);
  // A failed read of the file is the system's error (os); the others are json.
  static ConversionError from_json(const JsonError& error);
  // The crs's name as the file gives it ("" when it gives none).
  static ConversionError geojson_crs(std::string name);
  static ConversionError geojson_nesting(std::uint64_t line);
  // Writing or reading back "CE0001.INT": os, write_zero or torn_size.
  static ConversionError from_records(const RecordFileError& error);

  Kind kind() const { return kind_; }
  std::string display_text() const;

  // The input's line the failure stands on, when the reader names it (0 when not). Not in the
  // display text, which stays as it is; `inspect` shows it beside.
  ConversionError on_line(std::uint64_t line) && {
    line_ = line;
    return std::move(*this);
  }
  std::uint64_t line() const { return line_; }

 private:
  explicit ConversionError(Kind kind) : kind_(kind) {}

  Kind kind_;
  platform::OsError os_{};    // os
  std::uint64_t size_ = 0;    // torn_size
  XmlError xml_{};            // xml, xml_io
  UnescapeError unescape_{};  // unescape
  JsonError json_{};          // json; geojson_nesting: its line
  std::string crs_;           // geojson_crs
  std::uint64_t line_ = 0;
};

// The system's message for the code, then " (os error N)".
std::string os_error_text(platform::OsError error);

// The pull reader's own text for its error, e.g. "Expecting </a> found </b>" (a failed read:
// "I/O error: " and os_error_text).
std::string xml_error_text(const XmlError& error);

// The JSON reader's text for its error, e.g. "JSON: строка 3, столбец 7: неожиданный символ «}»".
std::string json_error_text(const JsonError& error);

// The unescape's own text for its error, e.g. "Malformed UTF-8 input: invalid utf-8 sequence
// of 1 bytes from index 5".
std::string unescape_error_text(const UnescapeError& error);

}  // namespace quorvela
