/*
 * Builds a ConversionError from the failure of each layer and later renders it as the text for the
 * operator. The from_ functions choose a Kind and store only the details that kind needs;
 * display_text switches on the same kind and reads back just those fields, so a new kind has to be
 * handled on both sides. Operating system failures from the archive, JSON and record layers are
 * folded into Kind::os and read alike, while XML ones keep a kind of their own.
 */
#include "convert/conversion_error.h"

#include "convert/text/utf8.h"
#include "convert/zip/zip_archive.h"

namespace quorvela {
namespace {

// The name in double quotes; quotes and backslashes get a backslash, and control characters
// are written as escapes so the status line stays on one readable line.
std::string quoted_name(std::string_view name) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : name) {
    // Taken as unsigned for the range tests and the shift below: a signed char of 0x80 or more
    // would be negative and pass as a control character.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\0': out += "\\0"; break;
      default:
        // Bytes from 0x80 up fall to the else branch unchanged, so names in UTF-8 stay readable.
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\u{";
          if (byte >= 0x10) out.push_back(digits[byte >> 4]);
          out.push_back(digits[byte & 0xF]);
          out += "}";
        } else {
          out.push_back(c);
        }
    }
  }
  out += "\"";
  return out;
}

std::string range_text(std::size_t start, std::size_t end) {
  // Only a prefix, ending in ": "; the caller appends the reason.
  return "Error while escaping character at range " + std::to_string(start) + ".." + std::to_string(end) + ": ";
}

// `before`, the byte as a character, then `after`.
std::string around_byte(std::string before, unsigned char byte, std::string_view after) {
  // The offending byte may be 0x80 or more, which alone would not be valid UTF-8, so it is
  // appended as a character instead of raw.
  append_byte_as_latin1(before, byte);
  before += after;
  return before;
}

// A UTF-16 unit as four capital hexadecimal digits, as character tables write it: "D83D".
std::string hex_unit(std::uint16_t unit) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  // The shift binds tighter than the mask, so each turn takes one digit from the top down: 0xD83D
  // gives D, 8, 3, D. Leading zeros are kept, since the loop always runs four times.
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[unit >> shift & 0xF]);
  return out;
}

}  // namespace

ConversionError ConversionError::from_os(platform::OsError error) {
  ConversionError failure(Kind::os);
  failure.os_ = error;
  return failure;
}

ConversionError ConversionError::torn_size(std::uint64_t size) {
  ConversionError failure(Kind::torn_size);
  failure.size_ = size;
  return failure;
}

ConversionError ConversionError::from_float(FloatError error) {
  // Whatever is not the empty case is reported as an invalid literal.
  return ConversionError(error == FloatError::empty ? Kind::float_empty : Kind::float_invalid);
}

ConversionError ConversionError::from_xml(XmlError error) {
  // The kind is read from the error before the next line moves it away; swapping the two would
  // question a moved-from object.
  ConversionError failure(error.is_io() ? Kind::xml_io : Kind::xml);
  failure.xml_ = std::move(error);
  return failure;
}

ConversionError ConversionError::from_unescape(UnescapeError error) {
  ConversionError failure(Kind::unescape);
  failure.unescape_ = std::move(error);
  return failure;
}

ConversionError ConversionError::from_archive(const zip::ArchiveError& error) {
  switch (error.fault) {
    // A read failure inside the archive is a system failure, not a damaged KMZ, so it keeps the
    // system's own code and text.
    case zip::Fault::os: return from_os(error.os);
    // Leaves the switch for the return below it, which also serves as the answer for a value
    // matching no case.
    case zip::Fault::not_zip_or_damaged: break;
    case zip::Fault::crc_mismatch: return ConversionError(Kind::kmz_crc_mismatch);
    case zip::Fault::encrypted: return ConversionError(Kind::kmz_encrypted);
    case zip::Fault::unsupported_method: return ConversionError(Kind::kmz_unsupported_method);
    case zip::Fault::no_entry: return ConversionError(Kind::kmz_no_kml);
  }
  return ConversionError(Kind::kmz_not_zip_or_damaged);
}

ConversionError ConversionError::from_json(const JsonError& error) {
  // An I/O failure drops its position in the JSON here: the operator sees the plain system text,
  // without "JSON: строка …".
  if (error.is_io()) return from_os(error.os_error);
  ConversionError failure(Kind::json);
  failure.json_ = error;
  return failure;
}

ConversionError ConversionError::geojson_crs(std::string name) {
  ConversionError failure(Kind::geojson_crs);
  failure.crs_ = std::move(name);
  return failure;
}

ConversionError ConversionError::geojson_nesting(std::uint64_t line) {
  ConversionError failure(Kind::geojson_nesting);
  // Borrows the line field of the JSON error; display_text reads nothing else of it for this kind.
  failure.json_.line = line;
  return failure;
}

ConversionError ConversionError::from_records(const RecordFileError& error) {
  switch (error.kind) {
    case RecordFileError::Kind::os: return from_os(error.os);
    case RecordFileError::Kind::write_zero: return write_zero();
    // The size is needed only here, so this case breaks out to the return that passes it on.
    case RecordFileError::Kind::torn_size: break;
  }
  return torn_size(error.size);
}

std::string ConversionError::display_text() const {
  switch (kind_) {
    case Kind::os: return os_error_text(os_);
    case Kind::write_zero: return "failed to write whole buffer";
    case Kind::torn_size:
      return "size of " + std::to_string(size_) + " bytes is not a multiple of the 8-byte record";
    case Kind::float_empty: return "cannot parse float from empty string";
    case Kind::float_invalid: return "invalid float literal";
    case Kind::invalid_utf8: return "stream did not contain valid UTF-8";
    case Kind::xml:
    // Both XML kinds share one wording, and xml_error_text tells the I/O case apart by the error's
    // own kind. The two kinds differ only for code that looks at the kind.
    case Kind::xml_io: return "XML ошибка: " + xml_error_text(xml_);
    case Kind::unescape: return unescape_error_text(unescape_);
    // Shares the return after the switch, so the function has a result on every path.
    case Kind::kmz_not_zip_or_damaged: break;
    case Kind::kmz_crc_mismatch: return "архив KMZ повреждён: контрольная сумма файла KML не совпадает";
    case Kind::kmz_encrypted: return "файл KML в архиве KMZ зашифрован";
    case Kind::kmz_unsupported_method: return "файл KML в архиве KMZ сжат неподдерживаемым способом";
    case Kind::kmz_no_kml: return "в архиве KMZ нет файла KML";
    case Kind::json: return json_error_text(json_);
    case Kind::geojson_crs:
      // A CRS without a name is described as "без имени" instead of being shown as empty quotes.
      return "система координат " + (crs_.empty() ? std::string("без имени") : "«" + crs_ + "»") +
             " не поддерживается: нужна WGS 84 (долгота, широта)";
    case Kind::geojson_nesting:
      return "строка " + std::to_string(json_.line) + ": коллекции геометрий вложены глубже 64 уровней";
  }
  return "файл не является архивом KMZ или повреждён";
}

std::string os_error_text(platform::OsError error) {
  // The number follows the system's message because that message can vary with the system and its
  // language, while the code stays searchable.
  return platform::system_message(error.code) + " (os error " + std::to_string(error.code) + ")";
}

std::string xml_error_text(const XmlError& error) {
  switch (error.kind) {
    case XmlErrorKind::io: return "I/O error: " + os_error_text(error.os_error);
    case XmlErrorKind::eof_in_bang: return "Unexpected EOF during reading Bang";
    case XmlErrorKind::eof_in_cdata: return "Unexpected EOF during reading CData";
    case XmlErrorKind::eof_in_comment: return "Unexpected EOF during reading Comment";
    case XmlErrorKind::eof_in_doctype: return "Unexpected EOF during reading DOCTYPE";
    case XmlErrorKind::eof_in_declaration: return "Unexpected EOF during reading XmlDecl";
    case XmlErrorKind::eof_in_element: return "Unexpected EOF during reading Element";
    case XmlErrorKind::end_tag_mismatch:
      // Both names are inserted as the error holds them, without the quoting and escaping that
      // quoted_name gives to entity names.
      return "Expecting </" + error.expected_name + "> found </" + error.found_name + ">";
    case XmlErrorKind::bad_bang:
      return around_byte(
          "Only Comment (`--`), CDATA (`[CDATA[`) and DOCTYPE (`DOCTYPE`) nodes can start with a '!', but symbol `",
          error.symbol, "` found");
    case XmlErrorKind::empty_doctype: return "DOCTYPE declaration must not be empty";
    case XmlErrorKind::utf16_unpaired_surrogate: return "неверный UTF-16: суррогат " + hex_unit(error.code_unit) + " без пары";
    case XmlErrorKind::utf16_odd_byte: return "неверный UTF-16: последний символ оборван (нечётное число байт)";
  }
  return "unknown XML error";
}

namespace {

std::string json_reason(const JsonError& error) {
  std::string byte;
  // Printable ASCII is shown as itself, such as «}». The range starts at 0x21 because a space
  // between the quotes would be hard to see; it is written as "байт 0x20" instead.
  if (error.byte >= 0x21 && error.byte < 0x7F) {
    byte = "«" + std::string(1, static_cast<char>(error.byte)) + "»";
  } else {
    static constexpr char digits[] = "0123456789ABCDEF";
    // Starts from a std::string because adding a char to a bare literal would move the pointer
    // instead of appending. Bytes of 0x80 and up come this way too, so a stray 0xC3 is spelled out
    // in ASCII digits and the message stays valid UTF-8.
    byte = std::string("байт 0x") + digits[error.byte >> 4] + digits[error.byte & 0xF];
  }
  switch (error.kind) {
    case JsonErrorKind::io: return "ошибка чтения: " + os_error_text(error.os_error);
    case JsonErrorKind::utf16_unpaired_surrogate: return "неверный UTF-16: суррогат " + hex_unit(error.code_unit) + " без пары";
    case JsonErrorKind::utf16_odd_byte: return "неверный UTF-16: последний символ оборван (нечётное число байт)";
    case JsonErrorKind::unexpected_character: return "неожиданный символ " + byte;
    case JsonErrorKind::unexpected_end: return "файл оборван посреди значения";
    case JsonErrorKind::bad_escape: return "неверная escape-последовательность в строке";
    case JsonErrorKind::lone_surrogate_escape: return "\\u" + hex_unit(error.code_unit) + ": половина суррогатной пары без второй";
    case JsonErrorKind::control_character: return "управляющий символ в строке (" + byte + ")";
    case JsonErrorKind::invalid_utf8: return "неверный UTF-8 в строке (" + byte + ")";
    case JsonErrorKind::bad_number: return "неверное число";
    case JsonErrorKind::too_deep: return "массивы и объекты вложены глубже 10000 уровней";
    case JsonErrorKind::trailing_text: return "лишний текст после документа";
    case JsonErrorKind::empty: return "файл пуст";
  }
  return "неизвестная ошибка";
}

}  // namespace

std::string json_error_text(const JsonError& error) {
  // Every reason from json_reason is phrased to follow this position, so it begins in lower case
  // and has no full stop.
  return "JSON: строка " + std::to_string(error.line) + ", столбец " + std::to_string(error.column) + ": " +
         json_reason(error);
}

std::string unescape_error_text(const UnescapeError& error) {
  switch (error.kind) {
    case UnescapeErrorKind::invalid_utf8:
      // Here the length of the bad sequence is known; the incomplete case below reports only where
      // it starts, as the input ended inside it.
      return "Malformed UTF-8 input: invalid utf-8 sequence of " + std::to_string(error.length) +
             " bytes from index " + std::to_string(error.start);
    case UnescapeErrorKind::incomplete_utf8:
      return "Malformed UTF-8 input: incomplete utf-8 byte sequence from index " + std::to_string(error.start);
    case UnescapeErrorKind::missing_semicolon: return range_text(error.start, error.end) + "Cannot find ';' after '&'";
    case UnescapeErrorKind::unrecognized_entity:
      // The name comes from the input and may hold quotes or line breaks, hence quoted_name, which
      // keeps the message on one line.
      return range_text(error.start, error.end) + "Unrecognized escape symbol: " + quoted_name(error.name);
    case UnescapeErrorKind::null_character:
      return range_text(error.start, error.end) + "Null character entity not allowed";
    // This and the next texts carry no range, unlike the entity errors above that begin with
    // range_text.
    case UnescapeErrorKind::decimal_too_long: return "Cannot convert decimal to utf8";
    case UnescapeErrorKind::hexadecimal_too_long: return "Cannot convert hexadecimal to utf8";
    case UnescapeErrorKind::invalid_decimal: return around_byte("'", error.symbol, "' is not a valid decimal character");
    case UnescapeErrorKind::invalid_hexadecimal:
      return around_byte("'", error.symbol, "' is not a valid hexadecimal character");
    case UnescapeErrorKind::invalid_codepoint: {
      std::string out = "'";  // appended, not concatenated: GCC 12 warns falsely on "'" + string
      out += std::to_string(error.codepoint);
      out += "' is not a valid codepoint";
      return out;
    }
  }
  return "unknown unescape error";
}

}  // namespace quorvela
