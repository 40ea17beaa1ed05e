// The tuple split is the hot path: 16-byte blocks are classed at once (white space, commas,
// non-ASCII bytes), and only the lead bytes of the multi-byte white-space characters (C2, E1,
// E2, E3) take the slow check; the same pass finds the commas. Numbers are parsed in place in the unescaped text.
#include "convert/readers/kml_reader.h"

#include <array>
#include <cstring>
#include <string>

#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/text/byte_scan.h"
#include "convert/text/white_space.h"
#include "convert/xml/pull_reader.h"
#include "convert/xml/unescape.h"

namespace quorvela {
namespace {

constexpr std::string_view qualifying_suffix = "coordinates";

// Every error of the pull reader is shown after this; a failed read keeps its system code.
constexpr std::string_view xml_error_prefix = "XML ошибка: ";

ConversionError xml_failure(const XmlError& error) {
  if (error.is_io()) {
    return ConversionError::from_os(error.os_error, std::string(xml_error_prefix) + std::string(xml_io_error_prefix));
  }
  return ConversionError::from_reader(std::string(xml_error_prefix) + error.message());
}

// An indented "lon,lat,alt" line takes about 30 to 40 bytes; markup around the rings adds more.
constexpr std::uint64_t input_bytes_per_tuple = 24;

// One table lookup per byte finds the tuple's end and its first two commas in a single pass.
enum : unsigned char { plain_byte = 0, comma_byte = 1, ascii_space = 2, maybe_space = 3 };

constexpr std::array<unsigned char, 256> make_tuple_classes() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ',') {
      table[byte] = comma_byte;
    } else if (c < 0x80) {
      table[byte] = white_space_detail::is_ascii_white_space(byte) ? ascii_space : plain_byte;
    } else if (c == 0xC2 || c == 0xE1 || c == 0xE2 || c == 0xE3) {
      table[byte] = maybe_space;  // the lead bytes of U+0085, U+00A0 and the three-byte spaces
    }
  }
  return table;
}

constexpr std::array<unsigned char, 256> tuple_classes = make_tuple_classes();

// Tab, LF, VT, FF, CR and space, the single-byte white space of the tuple rule.
scan::Mask ascii_white_space(scan::Block block) {
  return scan::in_ascii_range(block, '\t', '\r') | scan::equal(block, ' ');
}

bool qualifies(std::string_view name) {
  return name.size() >= qualifying_suffix.size() &&
         name.substr(name.size() - qualifying_suffix.size()) == qualifying_suffix;
}

class CoordinateCollector {
 public:
  void add_text(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (n - i >= scan::span_size) i = add_window(text, i);  // a long text 64 bytes at a time
    while (i < n) i = add_next_tuple(text, i);
  }

  explicit CoordinateCollector(std::uint64_t input_size) {
    result_.points.reserve_for_input(input_size, input_bytes_per_tuple);
  }

  CollectedPoints take() { return std::move(result_); }

 private:
  static constexpr std::size_t npos = std::string_view::npos;

  // The tuples that end inside the 64 bytes from `at`, found from the window's masks alone (a
  // tuple is a run of bytes that are not white space, its pieces end at commas); returns where
  // the next window starts: at the tuple that runs past this one's end, or after it. A window
  // with a byte that is not ASCII (multi-byte white space may be among them), and a tuple longer
  // than a window, go one tuple at a time through add_next_tuple.
  std::size_t add_window(std::string_view text, std::size_t at) {
    const scan::Span window = scan::load_span(text.data() + at);
    if (scan::span_mask(window, scan::non_ascii) != 0) return add_next_tuple(text, at);
    const scan::SpanMask spaces = scan::span_mask(window, ascii_white_space);
    const scan::SpanMask commas = scan::span_equal(window, ',');
    scan::SpanMask rest = ~spaces;  // the bytes of tuples not yet taken
    for (;;) {
      if (rest == 0) return at + scan::span_size;
      const unsigned start = scan::first_span_bit(rest);
      const scan::SpanMask ends = spaces & ~scan::below(start);
      if (ends == 0) return start != 0 ? at + start : add_next_tuple(text, at);
      const unsigned end = scan::first_span_bit(ends);  // below 64
      const scan::SpanMask tuple_commas = commas & rest & scan::below(end);
      if (tuple_commas == 0) {
        ++result_.error_count;
      } else {
        const scan::SpanMask later_commas = tuple_commas & (tuple_commas - 1);
        const unsigned first_comma = scan::first_span_bit(tuple_commas);
        const unsigned latitude_end = scan::first_span_bit(later_commas | (scan::SpanMask{1} << end));
        const char* const window_bytes = text.data() + at;  // the pieces lie inside the window
        add_pair(std::string_view(window_bytes + start, first_comma - start),
                 std::string_view(window_bytes + first_comma + 1, latitude_end - first_comma - 1));
      }
      rest &= ~scan::below(end);
    }
  }

  // From `i`: the white space before the next tuple, then that tuple; returns the offset after
  // it (the text's size when only white space was left).
  std::size_t add_next_tuple(std::string_view text, std::size_t i) {
    const char* const data = text.data();
    const std::size_t n = text.size();
    // White space between tuples: the indentation runs go 16 bytes at a time.
    for (;;) {
      for (; i + scan::block_size <= n; i += scan::block_size) {
        const scan::Mask other = ~ascii_white_space(scan::load(data + i)) & scan::full_mask;
        if (other != 0) {
          i += scan::first_bit(other);
          break;
        }
      }
      if (i == n) return n;
      const unsigned char cls = tuple_classes[static_cast<unsigned char>(data[i])];
      if (cls == ascii_space) {
        ++i;
      } else if (cls == maybe_space && white_space_length_at(text, i) != 0) {
        i += white_space_length_at(text, i);
      } else {
        break;
      }
    }
    // The tuple: up to the next white space, noting where its first two commas stand.
    const std::size_t start = i;
    std::size_t first_comma = npos;
    std::size_t second_comma = npos;
    const auto note_comma = [&](std::size_t at) {
      if (first_comma == npos) {
        first_comma = at;
      } else if (second_comma == npos) {
        second_comma = at;
      }
    };
    for (;;) {
      if (i + scan::block_size <= n) {
        // A block at once: its stops are ASCII white space and every non-ASCII byte (the
        // lead bytes of the other white space among them), its commas before the first stop.
        const scan::Block block = scan::load(data + i);
        const scan::Mask stops = ascii_white_space(block) | scan::non_ascii(block);
        const scan::Mask before_stop = stops == 0 ? scan::full_mask : (stops & (~stops + 1)) - 1;
        scan::Mask commas = scan::equal(block, ',') & before_stop;
        for (; commas != 0 && second_comma == npos; commas &= commas - 1) note_comma(i + scan::first_bit(commas));
        if (stops == 0) {
          i += scan::block_size;
          continue;
        }
        i += scan::first_bit(stops);
        if (static_cast<unsigned char>(data[i]) < 0x80 || white_space_length_at(text, i) != 0) break;
        ++i;  // a non-ASCII byte inside the tuple
        continue;
      }
      if (i == n) break;
      const unsigned char cls = tuple_classes[static_cast<unsigned char>(data[i])];
      if (cls == comma_byte) {
        note_comma(i);
      } else if (cls == ascii_space || (cls == maybe_space && white_space_length_at(text, i) != 0)) {
        break;
      }
      ++i;
    }
    add_tuple(text, start, i, first_comma, second_comma);
    return i;
  }

  // The tuple is text[start, end); the pieces hold no white space, since white space ends a
  // tuple (the text is valid UTF-8, so no white-space character can hide inside another), and
  // trimming them would change nothing.
  void add_tuple(std::string_view text, std::size_t start, std::size_t end, std::size_t first_comma,
                 std::size_t second_comma) {
    if (first_comma == npos) {
      ++result_.error_count;
      return;
    }
    const std::size_t latitude_end = second_comma == npos ? end : second_comma;
    add_pair(text.substr(start, first_comma - start), text.substr(first_comma + 1, latitude_end - first_comma - 1));
  }

  // The first two pieces of a tuple: a record, or one more rejected tuple.
  void add_pair(std::string_view longitude_text, std::string_view latitude_text) {
    if (ScaledPair pair; read_pair(longitude_text, latitude_text, round_to_micro_degrees, pair)) {
      result_.points.append(pair.latitude, pair.longitude);
    } else {
      ++result_.error_count;
    }
  }

  CollectedPoints result_;
};

}  // namespace

ReadResult read_kml(ByteSource& source, std::uint64_t input_size) {
  XmlPullReader reader(source);
  std::string event_buffer;
  std::string unescaped;
  CoordinateCollector collector(input_size);
  bool coordinates_pending = false;
  for (;;) {
    auto event = reader.read_event(event_buffer);
    if (!event) return unexpected(xml_failure(event.error()));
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

ConversionResult convert_kml(std::string_view path, std::string_view output_directory) {
  return convert_file(path, output_directory, read_kml, ReportedCounts{.points = true, .errors = true});
}

}  // namespace quorvela
