// The tuple split is the hot path: 64-byte windows of ASCII text are split from their masks
// (white space, commas) at once; other text goes a tuple at a time, where only the lead bytes of
// multi-byte white space take the slow check. Numbers are parsed in place in the unescaped text.
#include "convert/readers/kml_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/readers/kml_tags.h"
#include "convert/text/byte_classes.h"
#include "convert/text/byte_scan.h"
#include "convert/text/line_feeds.h"
#include "convert/text/single_byte.h"
#include "convert/text/white_space.h"
#include "convert/xml/pull_reader.h"
#include "convert/xml/unescape.h"

namespace quorvela {
namespace {

// An indented "lon,lat,alt" line takes about 30 to 40 bytes; markup around the rings adds more.
constexpr std::uint64_t input_bytes_per_tuple = 24;

// One table lookup per byte finds the tuple's end and its first two commas in a single pass.
enum : unsigned char { plain_byte = 0, comma_byte = 1, ascii_space = 2, maybe_space = 3 };

constexpr ByteClasses tuple_classes([](unsigned char c) -> unsigned char {
  if (c == ',') return comma_byte;
  if (is_ascii_white_space(c)) return ascii_space;
  return may_start_white_space(c) ? maybe_space : plain_byte;
});

// The line feeds of the file before byte `offset` of the unescaped `raw` text. A reference may
// stand for a line break that is not one in the file, so the raw text is walked to the same
// place, each reference measured by unescaping it alone. Only for the few tuples kept.
std::uint64_t raw_line_feeds_before(std::string_view raw, std::size_t offset) {
  std::uint64_t feeds = 0;
  std::size_t taken = 0;  // unescaped bytes passed
  std::size_t i = 0;
  std::string reference;
  while (taken < offset && i < raw.size()) {
    const std::size_t amp = std::min(raw.find('&', i), raw.size());
    const std::size_t run = std::min(amp - i, offset - taken);
    feeds += count_line_feeds(raw.substr(i, run));
    i += run;
    taken += run;
    if (taken == offset || i == raw.size()) break;
    const std::size_t semicolon = raw.find(';', i);  // the text unescaped, so every "&" has one
    if (semicolon == std::string_view::npos) break;
    const auto one = unescape_xml_text(raw.substr(i, semicolon + 1 - i), reference);
    taken += one ? one->size() : 1;
    i = semicolon + 1;
  }
  return feeds;
}

// The tuples of the current coordinates text that gave no record, or a record from only part
// of them, told to the sink with the line each stands on in the file. Rare, so the line is
// worked out only for those the sink keeps.
class RejectedTuples {
 public:
  RejectedTuples(const XmlPullReader& reader, ReadingSink& sink) : reader_(reader), sink_(sink) {}

  // The text about to be split: its raw bytes as the reader gave them (from its first byte,
  // trailing white space included) and the unescaped text, which starts at the same place when
  // it holds no reference.
  void begin_text(std::string_view raw_text, std::string_view text) {
    raw_text_ = raw_text;
    text_start_ = text.data();
    text_end_ = text.data() + text.size();
    text_line_ = 0;  // counted when first needed
  }

  // The tuple [start, end) of the unescaped text. One that ends in a comma with white space
  // after it was most likely "lon, lat" split in two.
  [[gnu::noinline]] void reject(const char* start, const char* end) {
    const std::string_view tuple(start, static_cast<std::size_t>(end - start));
    sink_.passed_over(tuple, [&] { return line_of(start); });
    if (end != text_end_ && end[-1] == ',') sink_.tuple_noted(TupleNote::space_after_comma, tuple, [&] { return line_of(start); });
  }

  // A tuple of more than three numbers, whose first two made a record.
  [[gnu::noinline]] void long_tuple(const char* start, const char* end) {
    sink_.tuple_noted(TupleNote::long_tuple, std::string_view(start, static_cast<std::size_t>(end - start)),
                      [&] { return line_of(start); });
  }

 private:
  std::uint64_t line_of(const char* start) {
    const auto offset = static_cast<std::size_t>(start - text_start_);
    if (text_start_ == raw_text_.data()) return text_line() + count_line_feeds(raw_text_.substr(0, offset));
    return text_line() + raw_line_feeds_before(raw_text_, offset);
  }

  // The line the current text begins on: the reader stands just after its raw bytes.
  std::uint64_t text_line() {
    if (text_line_ == 0) text_line_ = reader_.place().line - count_line_feeds(raw_text_);
    return text_line_;
  }

  const XmlPullReader& reader_;
  ReadingSink& sink_;
  std::string_view raw_text_;
  const char* text_start_ = nullptr;
  const char* text_end_ = nullptr;
  std::uint64_t text_line_ = 0;
};

// Splits coordinates texts into tuples and appends a record for each good one; a bad one goes
// to RejectedTuples.
class CoordinateCollector {
 public:
  CoordinateCollector(std::uint64_t input_size, RejectedTuples& rejected) : rejected_(rejected) {
    points_.reserve_for_input(input_size, input_bytes_per_tuple);
  }

  // A text shorter than a window (a Point's) goes straight to the tuple split: the call of
  // add_long_text would cost as much as its tuple.
  void add_text(std::string_view text) {
    if (text.size() >= scan::span_size) return add_long_text(text);
    long_commas_ = 0;
    for (std::size_t i = 0; i < text.size();) i = add_next_tuple(text, i);
    if (long_commas_ != 0) note_long_tuples(text);
  }

  std::uint64_t record_count() const { return points_.record_count(); }
  PointBuffer take() { return std::move(points_); }

 private:
  static constexpr std::size_t npos = std::string_view::npos;

  // Not inlined into the event loop: on its own the tuple loop keeps its values in registers,
  // which the account's calls around it would otherwise take.
  [[gnu::noinline]] void add_long_text(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    long_commas_ = 0;
    while (n - i >= scan::span_size) i = add_window(text, i);  // a long text 64 bytes at a time
    while (i < n) i = add_next_tuple(text, i);
    if (long_commas_ != 0) note_long_tuples(text);
  }

  // The tuples that end inside the 64 bytes from `at`, found from the window's masks alone (a
  // tuple is a run of bytes that are not white space, its pieces end at commas); returns where
  // the next window starts: at the tuple that runs past this one's end, or after it. A window
  // with a byte that is not ASCII (multi-byte white space may be among them), and a tuple longer
  // than a window, go one tuple at a time through add_next_tuple.
  std::size_t add_window(std::string_view text, std::size_t at) {
    const scan::Span window = scan::load_span(text.data() + at);
    if (scan::span_mask(window, scan::non_ascii) != 0) return add_next_tuple(text, at);
    const scan::SpanMask spaces = scan::span_mask(window, scan::ascii_white_space);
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
        reject(text.data() + at + start, text.data() + at + end);
      } else {
        const scan::SpanMask later_commas = tuple_commas & (tuple_commas - 1);
        long_commas_ |= later_commas & (later_commas - 1);  // a third comma: a fourth number
        const unsigned first_comma = scan::first_span_bit(tuple_commas);
        const unsigned latitude_end = scan::first_span_bit(later_commas | (scan::SpanMask{1} << end));
        const char* const window_bytes = text.data() + at;  // the pieces lie inside the window
        if (!add_pair(std::string_view(window_bytes + start, first_comma - start),
                      std::string_view(window_bytes + first_comma + 1, latitude_end - first_comma - 1))) {
          reject(window_bytes + start, window_bytes + end);
        }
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
        const scan::Mask other = ~scan::ascii_white_space(scan::load(data + i)) & scan::full_mask;
        if (other != 0) {
          i += scan::first_bit(other);
          break;
        }
      }
      if (i == n) return n;
      const unsigned char cls = tuple_classes.of(data[i]);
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
    bool third_comma = false;
    const auto note_comma = [&](std::size_t at) {
      if (first_comma == npos) {
        first_comma = at;
      } else if (second_comma == npos) {
        second_comma = at;
      } else {
        third_comma = true;
      }
    };
    for (;;) {
      if (i + scan::block_size <= n) {
        // A block at once: its stops are ASCII white space and every non-ASCII byte (the
        // lead bytes of the other white space among them), its commas before the first stop.
        const scan::Block block = scan::load(data + i);
        const scan::Mask stops = scan::ascii_white_space(block) | scan::non_ascii(block);
        const scan::Mask before_stop = stops == 0 ? scan::full_mask : (stops & (~stops + 1)) - 1;
        scan::Mask commas = scan::equal(block, ',') & before_stop;
        for (; commas != 0 && second_comma == npos; commas &= commas - 1) note_comma(i + scan::first_bit(commas));
        if (commas != 0) third_comma = true;  // commas left once the second is noted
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
      const unsigned char cls = tuple_classes.of(data[i]);
      if (cls == comma_byte) {
        note_comma(i);
      } else if (cls == ascii_space || (cls == maybe_space && white_space_length_at(text, i) != 0)) {
        break;
      }
      ++i;
    }
    add_tuple(text, start, i, first_comma, second_comma, third_comma);
    return i;
  }

  // The tuple is text[start, end); the pieces hold no white space, since white space ends a
  // tuple (the text is valid UTF-8, so no white-space character can hide inside another), and
  // trimming them would change nothing.
  void add_tuple(std::string_view text, std::size_t start, std::size_t end, std::size_t first_comma,
                 std::size_t second_comma, bool third_comma) {
    if (first_comma == npos) {
      reject(text.data() + start, text.data() + end);
      return;
    }
    const std::size_t latitude_end = second_comma == npos ? end : second_comma;
    if (!add_pair(text.substr(start, first_comma - start), text.substr(first_comma + 1, latitude_end - first_comma - 1))) {
      reject(text.data() + start, text.data() + end);
    } else if (third_comma) {
      long_commas_ = 1;  // found again, with those of the windows, once the text is done
    }
  }

  // The first two pieces of a tuple: a record, or false when they make none. The caller, which
  // knows where the tuple ends, rejects it then, so that the end is worked out only for those.
  bool add_pair(std::string_view longitude_text, std::string_view latitude_text) {
    ScaledPair pair;
    if (!read_pair(longitude_text, latitude_text, round_to_micro_degrees, pair)) return false;
    points_.append(pair.latitude, pair.longitude);
    return true;
  }

  void reject(const char* start, const char* end) { rejected_.reject(start, end); }

  // The split saw a tuple of more than three numbers that made a record: rare, so the windows
  // only gather its third commas, without a branch, and the whole text is walked again here to
  // find each such tuple once. A tuple's pieces hold no white space (see add_tuple).
  [[gnu::noinline]] void note_long_tuples(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      if (const std::size_t w = white_space_length_at(text, i)) {
        i += w;
        continue;
      }
      const std::size_t start = i;
      while (i < text.size() && white_space_length_at(text, i) == 0) ++i;
      const std::string_view tuple = text.substr(start, i - start);
      const std::size_t first = tuple.find(',');
      const std::size_t second = first == npos ? npos : tuple.find(',', first + 1);
      if (second == npos || tuple.find(',', second + 1) == npos) continue;
      ScaledPair pair;
      if (read_pair(tuple.substr(0, first), tuple.substr(first + 1, second - first - 1), round_to_micro_degrees, pair)) {
        rejected_.long_tuple(tuple.data(), tuple.data() + tuple.size());
      }
    }
  }

  PointBuffer points_;
  RejectedTuples& rejected_;
  scan::SpanMask long_commas_ = 0;  // not 0 once the current text has a tuple of four numbers
};

// The coordinates text: its records, and its rejected tuples, make the next part. raw_text is
// the text's raw bytes, up to where the reader stands.
Expected<std::monostate, ConversionError> read_coordinates(const XmlPullReader& reader, const XmlEvent& event,
                                                           std::string_view raw_text, std::string& unescaped,
                                                           CoordinateCollector& collector, RejectedTuples& rejected,
                                                           KmlTags& tags, ReadingSink& sink) {
  auto text = unescape_xml_text(event.content, unescaped);
  if (!text) return unexpected(ConversionError::from_unescape(std::move(text).error()));
  const std::uint64_t first = collector.record_count();
  rejected.begin_text(raw_text, *text);
  collector.add_text(*text);
  tags.coordinates_read(reader, raw_text, *text, first, collector.record_count() - first, sink);
  return std::monostate{};
}

// A name (or href) whose references do not unescape names nothing; the conversion does not
// depend on it. A text in a single-byte encoding is made UTF-8 first: its references are ASCII
// in any.
void take_text(const XmlEvent& event, TextEncoding encoding, std::string& unescaped, KmlTags& tags, ReadingSink& sink) {
  std::string decoded;
  const std::string_view text = decode_to_utf8(event.content, encoding, decoded);
  if (event.kind == XmlEventKind::cdata) return tags.take_text(text, sink);
  auto plain = unescape_xml_text(text, unescaped);
  tags.take_text(plain ? std::string_view(*plain) : std::string_view(), sink);
}

// A text or CDATA inside the last coordinates element that the rule leaves unread: the
// reader stands just after its raw bytes.
void note_unread_content(const XmlPullReader& reader, std::string_view raw, KmlTags& tags, ReadingSink& sink) {
  tags.coordinates_content_unread(reader.place().line - count_line_feeds(raw), sink);
}

// The events of a document, in order, and what each one tells.
class KmlReading {
 public:
  KmlReading(XmlPullReader& reader, ReadingSink& sink, std::uint64_t input_size)
      : reader_(reader), sink_(sink), rejected_(reader, sink), collector_(input_size, rejected_) {}

  // An event other than the end of the file; raw is the raw bytes of a text or CDATA, up to
  // where the reader stands.
  Expected<std::monostate, ConversionError> take(const XmlEvent& event, std::string_view raw) {
    switch (event.kind) {
      case XmlEventKind::start_tag:
        if (is_coordinates_element(event.name)) {
          coordinates_pending_ = true;
          tags_.coordinates_start(reader_);
        } else {
          tags_.start_tag(reader_, event.name, sink_);
        }
        break;
      case XmlEventKind::text:
        if (coordinates_pending_) {
          auto read = read_coordinates(reader_, event, raw, unescaped_, collector_, rejected_, tags_, sink_);
          if (!read) return unexpected(std::move(read).error());
          coordinates_pending_ = false;
        } else if (tags_.awaits_text()) {
          take_text(event, reader_.text_encoding(), unescaped_, tags_, sink_);
        } else if (tags_.inside_coordinates(reader_)) {
          note_unread_content(reader_, raw, tags_, sink_);
        }
        break;
      default:  // other markup counts for nothing, but the reader has checked it
        // Only between a Placemark's name tag and its text, and for a CDATA section, does the
        // kind matter: kept out of the switch, whose cases would otherwise become a jump that
        // each tag mispredicts.
        if (tags_.awaits_text()) {
          if (event.kind == XmlEventKind::cdata) {
            take_text(event, reader_.text_encoding(), unescaped_, tags_, sink_);
          } else if (event.kind == XmlEventKind::end_tag) {
            tags_.end_tag();
          }
        } else if (event.kind == XmlEventKind::cdata && tags_.inside_coordinates(reader_)) {
          note_unread_content(reader_, raw, tags_, sink_);
        }
        break;
    }
    return std::monostate{};
  }

  PointBuffer finish() { return collector_.take(); }

 private:
  XmlPullReader& reader_;
  ReadingSink& sink_;
  std::string unescaped_;
  RejectedTuples rejected_;
  CoordinateCollector collector_;
  KmlTags tags_;
  bool coordinates_pending_ = false;
};

}  // namespace

ReadResult read_kml(ByteSource& source, ReadingSink& sink, std::uint64_t input_size) {
  XmlPullReader reader(source, XmlPlaces::lines);  // a rejected tuple is noted with its line alone
  std::string event_buffer;
  KmlReading reading(reader, sink, input_size);
  sink.items_are(ItemKind::tuple);
  XmlEvent event;  // each read writes the whole event
  for (;;) {
    // Nearly all events are read in place, without the general event's making and checks; the
    // others (markup past the window's end, comments, CDATA, a mismatched end tag) come the
    // usual way. One call of take for both, so that it is inlined once.
    std::string_view raw;  // of a text or CDATA
    if (reader.read_in_place(event)) {
      if (event.kind == XmlEventKind::text) raw = reader.text_read_in_place(event);
    } else {
      auto read = reader.read_event(event_buffer);
      if (!read) return unexpected(ConversionError::from_xml(std::move(read).error()));
      if (read->kind == XmlEventKind::end_of_file) return reading.finish();
      event = *read;
      raw = event_buffer;
    }
    auto taken = reading.take(event, raw);
    if (!taken) return unexpected(std::move(taken).error());
  }
}

}  // namespace quorvela
