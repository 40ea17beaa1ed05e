// The catalog of failures: every kind as its maker gives it, with the text it shows.
#include "convert/conversion_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "convert/zip/zip_archive.h"
#include "tests/support/os_text.h"

namespace quorvela {
namespace {

using Kind = ConversionError::Kind;

// Fields are assigned by name, so whatever else XmlError holds keeps its default. Only the io kind
// is given a system code below; the other rows leave `os` empty.
XmlError xml_error(XmlErrorKind kind, platform::OsError os = {}) {
  XmlError error;
  error.kind = kind;
  error.os_error = os;
  return error;
}

// The unit ends up in the message as hex digits: 0xD83D must show as "D83D". The table passes one
// high surrogate and one low one, since either can stand without its pair.
XmlError unpaired_surrogate(std::uint16_t unit) {
  XmlError error = xml_error(XmlErrorKind::utf16_unpaired_surrogate);
  error.code_unit = unit;
  return error;
}

UnescapeError unescape_error(UnescapeErrorKind kind) {
  UnescapeError error;
  error.kind = kind;
  return error;
}

// The rows are written by hand, so a new kind or maker is covered only once it gets a row.
// Different makers may meet in one kind: a system error is Kind::os whether it comes directly,
// from an archive or from a record file, while one met by the XML reader becomes xml_io and gains
// a prefix.
TEST(ConversionError, EveryKindWithItsText) {
  // Four rows share this text, three of them bare and one behind the XML prefix.
  const std::string io = testing::expected_os_text(EIO, "Input/output error");
  const struct {
    ConversionError error;
    Kind kind;
    // Owned rather than a view, because the xml_io row joins its prefix to `io` in a temporary
    // that is gone once the table is built.
    std::string text;
  } cases[] = {
      {ConversionError::from_os({EIO}), Kind::os, io},
      {ConversionError::write_zero(), Kind::write_zero, "failed to write whole buffer"},
      {ConversionError::torn_size(12), Kind::torn_size, "size of 12 bytes is not a multiple of the 8-byte record"},
      {ConversionError::from_float(FloatError::empty), Kind::float_empty, "cannot parse float from empty string"},
      {ConversionError::from_float(FloatError::invalid), Kind::float_invalid, "invalid float literal"},
      {ConversionError::invalid_utf8(), Kind::invalid_utf8, "stream did not contain valid UTF-8"},
      {ConversionError::from_xml(xml_error(XmlErrorKind::eof_in_element)), Kind::xml,
       "XML ошибка: Unexpected EOF during reading Element"},
      {ConversionError::from_xml(xml_error(XmlErrorKind::io, {EIO})), Kind::xml_io, "XML ошибка: I/O error: " + io},
      {ConversionError::from_xml(unpaired_surrogate(0xD83D)), Kind::xml, "XML ошибка: неверный UTF-16: суррогат D83D без пары"},
      {ConversionError::from_xml(unpaired_surrogate(0xDC0A)), Kind::xml, "XML ошибка: неверный UTF-16: суррогат DC0A без пары"},
      {ConversionError::from_xml(xml_error(XmlErrorKind::utf16_odd_byte)), Kind::xml,
       "XML ошибка: неверный UTF-16: последний символ оборван (нечётное число байт)"},
      {ConversionError::from_unescape(unescape_error(UnescapeErrorKind::decimal_too_long)), Kind::unescape,
       "Cannot convert decimal to utf8"},
      {ConversionError::from_archive({zip::Fault::os, {EIO}}), Kind::os, io},
      {ConversionError::from_archive({zip::Fault::not_zip_or_damaged}), Kind::kmz_not_zip_or_damaged,
       "файл не является архивом KMZ или повреждён"},
      {ConversionError::from_archive({zip::Fault::crc_mismatch}), Kind::kmz_crc_mismatch,
       "архив KMZ повреждён: контрольная сумма файла KML не совпадает"},
      {ConversionError::from_archive({zip::Fault::encrypted}), Kind::kmz_encrypted,
       "файл KML в архиве KMZ зашифрован"},
      {ConversionError::from_archive({zip::Fault::unsupported_method}), Kind::kmz_unsupported_method,
       "файл KML в архиве KMZ сжат неподдерживаемым способом"},
      {ConversionError::from_archive({zip::Fault::no_entry}), Kind::kmz_no_kml, "в архиве KMZ нет файла KML"},
      {ConversionError::from_records(RecordFileError::from_os({EIO})), Kind::os, io},
      {ConversionError::from_records(RecordFileError::write_zero()), Kind::write_zero, "failed to write whole buffer"},
      {ConversionError::from_records(RecordFileError::torn(20)), Kind::torn_size,
       "size of 20 bytes is not a multiple of the 8-byte record"},
  };
  for (const auto& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch. The expected text labels the row here,
    // as a kind alone would not tell which of several os or xml rows failed.
    EXPECT_EQ(c.error.kind(), c.kind) << c.text;
    EXPECT_EQ(c.error.display_text(), c.text);
  }
}

}  // namespace
}  // namespace quorvela
