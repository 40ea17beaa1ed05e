// The tuple split is the hot path: ASCII bytes are classed by a table and only the lead bytes
// of the multi-byte white-space characters (C2, E1, E2, E3) take the slow check. Numbers are
// parsed in place in the unescaped text.
#include "convert/kml_reader.h"

#include <array>
#include <cstring>
#include <string>

#include "convert/int_file.h"
#include "convert/parse_decimal.h"
#include "convert/platform/file.h"
#include "convert/scale.h"
#include "convert/white_space.h"
#include "convert/xml_pull_reader.h"
#include "convert/xml_unescape.h"

namespace quorvela {
namespace {

constexpr std::string_view qualifying_suffix = "coordinates";

enum : unsigned char { plain_byte = 0, ascii_space = 1, maybe_space = 2 };

constexpr std::array<unsigned char, 256> make_space_classes() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    if (c < 0x80) {
      table[byte] = white_space_detail::is_ascii_white_space(byte) ? ascii_space : plain_byte;
    } else if (c == 0xC2 || c == 0xE1 || c == 0xE2 || c == 0xE3) {
      table[byte] = maybe_space;  // the lead bytes of U+0085, U+00A0 and the three-byte spaces
    }
  }
  return table;
}

constexpr std::array<unsigned char, 256> space_classes = make_space_classes();

// Length of the white-space character at text[i], or 0.
inline std::size_t space_at(std::string_view text, std::size_t i) {
  const unsigned char cls = space_classes[static_cast<unsigned char>(text[i])];
  if (cls == plain_byte) return 0;
  if (cls == ascii_space) return 1;
  return white_space_length_at(text, i);
}

bool qualifies(std::string_view name) {
  return name.size() >= qualifying_suffix.size() &&
         name.substr(name.size() - qualifying_suffix.size()) == qualifying_suffix;
}

class CoordinateCollector {
 public:
  void add_text(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
      while (i < n) {
        const std::size_t w = space_at(text, i);
        if (w == 0) break;
        i += w;
      }
      if (i == n) break;
      const std::size_t start = i;
      while (i < n && space_at(text, i) == 0) ++i;
      add_tuple(text.substr(start, i - start));
    }
  }

  KmlPoints take() { return std::move(result_); }

 private:
  void add_tuple(std::string_view tuple) {
    const std::size_t first_comma = tuple.find(',');
    if (first_comma == std::string_view::npos) {
      ++result_.error_count;
      return;
    }
    const std::string_view rest = tuple.substr(first_comma + 1);
    const std::string_view longitude_text = tuple.substr(0, first_comma);
    const std::string_view latitude_text = rest.substr(0, rest.find(','));
    const auto longitude = parse_decimal(trim_white_space(longitude_text));
    const auto latitude = parse_decimal(trim_white_space(latitude_text));
    if (longitude && latitude) {
      result_.points.append(scale_rounded(*latitude), scale_rounded(*longitude));
      ++result_.point_count;
    } else {
      ++result_.error_count;
    }
  }

  KmlPoints result_;
};

}  // namespace

Expected<KmlPoints, ConversionError> read_kml(ByteSource& source) {
  XmlPullReader reader(source);
  std::string event_buffer;
  std::string unescaped;
  CoordinateCollector collector;
  bool coordinates_pending = false;
  for (;;) {
    auto event = reader.read_event(event_buffer);
    if (!event) return unexpected(ConversionError::from_reader("XML ошибка: " + event.error().message()));
    switch (event->kind) {
      case XmlEventKind::start_tag:
        if (qualifies(event->name)) coordinates_pending = true;
        break;
      case XmlEventKind::text:
        if (coordinates_pending) {
          auto text = unescape_xml_text(event->content, unescaped);
          if (!text) return unexpected(ConversionError::from_reader(text.error().message()));
          collector.add_text(*text);
          coordinates_pending = false;
        }
        break;
      case XmlEventKind::end_of_file: return collector.take();
      default: break;  // other markup counts for nothing, but the reader has checked it
    }
  }
}

ConversionResult convert_kml(std::string_view path) {
  auto file = platform::open_for_reading(path);
  if (!file) return unexpected(ConversionError::from_os(file.error()));
  FileSource source(*file);
  auto read = read_kml(source);
  if (!read) return unexpected(std::move(read.error()));
  // The input stays open until the output is written and measured; it closes on return.
  auto size = write_int_file(std::move(read->points));
  if (!size) return unexpected(std::move(size.error()));
  return ConversionSummary{read->point_count, read->error_count, *size};
}

}  // namespace quorvela
