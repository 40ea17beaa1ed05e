// The document is read as a stream of JSON events, in one pass: an object's role (the root, a
// Feature, a geometry) comes from where it stands, and its members are read by their names, so
// a foreign member, or properties, can hold anything (a "coordinates" among it) without it
// being read. A geometry's coordinates are read as they come when its type came before them;
// when the type comes after (as in files written with sorted keys), they are kept as compact
// tokens (two bytes for a plain position, whose record is written at once, on trial) and read
// once the type is known.
#include "convert/readers/geojson_reader.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/conversion_error.h"
#include "convert/json/pull_reader.h"
#include "convert/number/fixed_point.h"
#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/text/utf8.h"

namespace quorvela {
namespace {

using Step = Expected<std::monostate, ConversionError>;
const Step done = std::monostate{};

enum class GeometryType : std::uint8_t {
  point, multi_point, line_string, multi_line_string, polygon, multi_polygon, collection, none
};

constexpr std::array<std::string_view, 7> geometry_names{
    "Point", "MultiPoint", "LineString", "MultiLineString", "Polygon", "MultiPolygon", "GeometryCollection"};

GeometryType geometry_type_of(std::string_view name) {
  for (std::size_t i = 0; i < geometry_names.size(); ++i) {
    if (name == geometry_names[i]) return static_cast<GeometryType>(i);
  }
  return GeometryType::none;
}

// Where a geometry's positions and parts stand, in arrays inside its coordinates: a position
// at position_level, a part (a point set, a line, a ring) at part_level.
struct Layout {
  int position_level = 0;
  int part_level = 0;
  PartShape shape = PartShape::point;  // of every part; rings are outer or inner by their place
  bool rings = false;
};

Layout layout_of(GeometryType type) {
  switch (type) {
    case GeometryType::point: return {0, 0, PartShape::point, false};
    case GeometryType::multi_point: return {1, 0, PartShape::point, false};
    case GeometryType::line_string: return {1, 0, PartShape::line_string, false};
    case GeometryType::multi_line_string: return {2, 1, PartShape::line_string, false};
    case GeometryType::polygon: return {2, 1, PartShape::outer_boundary, true};
    case GeometryType::multi_polygon: return {3, 2, PartShape::outer_boundary, true};
    default: return {};
  }
}

bool has_coordinates(GeometryType type) { return type < GeometryType::collection; }

// The coordinate systems that are WGS 84 with longitude first, as GeoJSON's positions are.
bool is_wgs84_lon_lat(std::string_view name) {
  return name == "urn:ogc:def:crs:OGC:1.3:CRS84" || name == "EPSG:4326" || name == "urn:ogc:def:crs:EPSG::4326";
}

// A nesting of GeometryCollections deeper than this fails: each level is a call here.
constexpr unsigned max_collection_nesting = 64;

// A number of a position, as its stored micro-degrees.
std::int32_t micro_degrees(std::string_view text) {
  FixedPointDecimal fixed;
  if (read_fixed_point(text, fixed)) return scale_rounded(fixed);
  return scale_rounded(parse_decimal_as_fields(text).value);  // JSON's numbers are all parse_decimal's
}

// What the coordinates reading sees of a JSON value inside coordinates.
// position: only on a tape, a plain position (only numbers, two or more) kept whole.
enum class TokenKind : std::uint8_t { begin_array, end_array, number, long_number, other, position };
struct Token {
  TokenKind kind = TokenKind::other;
  std::int32_t value = 0;  // number
};

// A rejected position's text, as the account keeps it: this many bytes at most.
constexpr std::size_t position_text_bytes = 64;

// Tokens straight from the reader. An object inside coordinates is one token, passed over.
class LiveTokens {
 public:
  explicit LiveTokens(JsonPullReader& reader) : reader_(reader) {}

  Expected<Token, ConversionError> next() {
    auto event = reader_.next();
    if (!event) return unexpected(ConversionError::from_json(event.error()));
    switch (event->kind) {
      case JsonEventKind::begin_array: note("[", true); return Token{TokenKind::begin_array};
      case JsonEventKind::end_array: note("]", false); return Token{TokenKind::end_array};
      case JsonEventKind::number:
        note(event->text, true);
        if (event->cut) return Token{TokenKind::long_number};
        return Token{TokenKind::number, micro_degrees(event->text)};
      case JsonEventKind::string:
        note("\"", true);
        note_more(event->text);
        note_more("\"");
        return Token{};
      case JsonEventKind::begin_object: {
        note("{…}", true);
        auto skipped = skip_object();
        if (!skipped) return unexpected(std::move(skipped).error());
        return Token{};
      }
      default: note(event->text, true); return Token{};  // true, false, null
    }
  }
  // After a position's "[": the position whole, when it is a plain one (only numbers, two or
  // more, in view), with nothing noted, and how many numbers it held; 0 when its tokens must be
  // read one by one.
  std::size_t read_plain_position(std::int32_t& longitude, std::int32_t& latitude) {
    std::string_view numbers[2];
    const std::size_t count = reader_.read_flat_numbers(numbers, 2);
    if (count == 0) return 0;
    longitude = micro_degrees(numbers[0]);
    latitude = micro_degrees(numbers[1]);
    return count;
  }
  // After a position, the next ones of the same array while they are tight ones in view
  // ("[a,b]" of the fixed-point shape, as nearly every file writes them), their records
  // appended; how many.
  std::size_t append_next_tight_positions(PointBuffer& points) {
    return reader_.read_next_tight_pairs([&](const FixedPointDecimal& longitude, const FixedPointDecimal& latitude) {
      points.append(scale_rounded_rare_ties(latitude), scale_rounded_rare_ties(longitude));
    });
  }
  // After a position, the next ones of the same array while they are plain ones in view.
  bool read_next_plain_position(std::int32_t& longitude, std::int32_t& latitude) {
    std::string_view numbers[2];
    if (reader_.read_next_flat_numbers(numbers, 2) == 0) return false;
    longitude = micro_degrees(numbers[0]);
    latitude = micro_degrees(numbers[1]);
    return true;
  }
  // The text of a token taken from the reader before this was made.
  void note_first(std::string_view piece) { note(piece, true); }
  // Starts the text of a position that may be rejected.
  void begin_text() {
    text_.clear();
    text_full_ = false;
    after_element_ = false;
  }
  std::string_view text() const { return text_; }
  std::uint64_t line() const { return reader_.line(); }

 private:
  Step skip_object() {
    for (std::size_t depth = 1; depth != 0;) {
      auto event = reader_.next();
      if (!event) return unexpected(ConversionError::from_json(event.error()));
      if (event->kind == JsonEventKind::begin_array || event->kind == JsonEventKind::begin_object) ++depth;
      if (event->kind == JsonEventKind::end_array || event->kind == JsonEventKind::end_object) --depth;
    }
    return done;
  }
  // An element after another gets a comma before it.
  void note(std::string_view piece, bool element) {
    if (element && after_element_) note_more(",");
    note_more(piece);
    after_element_ = piece != "[";
  }
  // Up to the cap, and never into a character: a cut one would make the text no UTF-8.
  void note_more(std::string_view piece) {
    if (text_full_) return;
    const std::size_t room = position_text_bytes - text_.size();
    if (piece.size() <= room) {
      text_.append(piece);
      return;
    }
    std::size_t kept = room;
    while (kept > 0 && is_utf8_continuation(piece[kept])) --kept;
    text_.append(piece.substr(0, kept));
    text_full_ = true;
  }

  JsonPullReader& reader_;
  std::string text_;
  bool text_full_ = false;
  bool after_element_ = false;
};

// Coordinates kept before their geometry's type was known: a byte a token, a plain position as
// one token and its count of numbers. A plain position's record is written at once, on trial,
// after `mark` in the buffer (a typical file's positions all are kept, and so they take no more
// memory than their records); when other records must come first, the kept ones are parked
// here instead. Other numbers need no value: a position that is no plain one is rejected.
struct TokenTape {
  std::vector<std::uint8_t> kinds;
  PointBuffer::Mark mark;
  std::vector<PointRecord> parked;
  bool is_parked = false;
  std::uint64_t line = 0;  // where the coordinates began

  void add(TokenKind kind) { kinds.push_back(static_cast<std::uint8_t>(kind)); }
  void add_position(std::uint64_t numbers) {
    add(TokenKind::position);
    for (; numbers >= 0x80; numbers >>= 7) kinds.push_back(static_cast<std::uint8_t>(numbers | 0x80));
    kinds.push_back(static_cast<std::uint8_t>(numbers));
  }
};

class TapeTokens {
 public:
  TapeTokens(const TokenTape& tape, const PointBuffer& points)
      : tape_(tape), points_(points), first_record_(tape.mark.size / PointRecord::size) {}

  Expected<Token, ConversionError> next() {
    if (position_numbers_ != 0) {
      // A plain position not read as a position: its numbers one by one, its record not kept.
      numbers_left_ = position_numbers_;
      closing_ = true;
      position_numbers_ = 0;
      ++record_index_;
    }
    if (numbers_left_ != 0) {
      --numbers_left_;
      return Token{TokenKind::number};
    }
    if (closing_) {
      closing_ = false;
      return Token{TokenKind::end_array};
    }
    const auto kind = static_cast<TokenKind>(tape_.kinds[kind_index_++]);
    if (kind != TokenKind::position) return Token{kind};
    std::uint64_t numbers = 0;
    for (unsigned shift = 0;; shift += 7) {
      const std::uint8_t byte = tape_.kinds[kind_index_++];
      numbers |= std::uint64_t{byte & 0x7Fu} << shift;
      if (byte < 0x80) break;
    }
    position_numbers_ = numbers;
    return Token{TokenKind::begin_array};
  }
  // Just after a plain position's "[": its record.
  std::size_t read_plain_position(std::int32_t& longitude, std::int32_t& latitude) {
    if (position_numbers_ == 0) return 0;
    const PointRecord record =
        tape_.is_parked ? tape_.parked[record_index_] : points_.kept_record(first_record_ + record_index_);
    ++record_index_;
    longitude = record.longitude;
    latitude = record.latitude;
    return static_cast<std::size_t>(std::exchange(position_numbers_, 0));
  }
  // One token at a time.
  std::size_t append_next_tight_positions(PointBuffer&) { return 0; }
  bool read_next_plain_position(std::int32_t&, std::int32_t&) { return false; }
  void begin_text() {}
  void note_first(std::string_view) {}
  std::string_view text() const { return "[…]"; }  // the tape keeps no texts
  std::uint64_t line() const { return tape_.line; }

 private:
  const TokenTape& tape_;
  const PointBuffer& points_;
  std::size_t first_record_;
  std::size_t kind_index_ = 0;
  std::size_t record_index_ = 0;
  std::uint64_t position_numbers_ = 0;  // of the plain position whose "[" was the last token
  std::uint64_t numbers_left_ = 0;
  bool closing_ = false;
};

class GeoJsonReader {
 public:
  GeoJsonReader(ByteSource& source, ReadingSink& sink, std::uint64_t input_size) : json_(source), sink_(sink) {
    points_.reserve_for_input(input_size, input_bytes_per_position);
  }

  ReadResult read() {
    sink_.items_are(ItemKind::tuple);
    auto root = next();
    if (!root) return unexpected(std::move(root).error());
    if (root->kind == JsonEventKind::begin_object) {
      auto read = read_object(Role::root, 0);
      if (!read) return unexpected(std::move(read).error());
    } else {
      sink_.unknown_type("", json_.line());
      auto skipped = skip_value(*root);
      if (!skipped) return unexpected(std::move(skipped).error());
    }
    auto end = next();  // the reader checks that nothing follows
    if (!end) return unexpected(std::move(end).error());
    return std::move(points_);
  }

 private:
  // A position "[12.345678,56.789012]," takes about 24 bytes.
  static constexpr std::uint64_t input_bytes_per_position = 24;

  enum class Role : std::uint8_t { root, feature, geometry };

  // One object being read: its type, once seen, and its coordinates when they came first. The
  // tape is the object's own: a geometry inside its members (a "geometries" before the type)
  // may keep a tape of its own meanwhile.
  struct ObjectState {
    std::string type;
    bool has_type = false;
    bool feature_begun = false;
    bool has_tape = false;
    TokenTape tape;
    std::uint64_t line = 0;
    bool allows(std::string_view other) const { return !has_type || type == other; }
  };

  Expected<JsonEvent, ConversionError> next() {
    auto event = json_.next();
    if (!event) return unexpected(ConversionError::from_json(event.error()));
    return *event;
  }

  Step skip_value(const JsonEvent& first) {
    if (first.kind != JsonEventKind::begin_array && first.kind != JsonEventKind::begin_object) return done;
    for (std::size_t depth = 1; depth != 0;) {
      auto event = next();
      if (!event) return unexpected(std::move(event).error());
      if (event->kind == JsonEventKind::begin_array || event->kind == JsonEventKind::begin_object) ++depth;
      if (event->kind == JsonEventKind::end_array || event->kind == JsonEventKind::end_object) --depth;
    }
    return done;
  }

  void begin_feature(ObjectState& object) {
    if (object.feature_begun) return;
    object.feature_begun = true;
    in_feature_ = true;
    name_.clear();
    title_.clear();
    has_name_ = has_title_ = false;
    sink_.placemark_begins();
  }

  // After the object's "{", through its "}".
  Step read_object(Role role, unsigned nesting) {
    ObjectState object;
    object.line = json_.line();
    const bool outer_feature = in_feature_;
    if (role == Role::feature) begin_feature(object);
    for (;;) {
      auto key = next();
      if (!key) return unexpected(std::move(key).error());
      if (key->kind == JsonEventKind::end_object) break;
      const std::string member = key->cut ? std::string() : std::string(key->text);
      auto value = next();
      if (!value) return unexpected(std::move(value).error());
      auto read = read_member(role, object, member, *value, nesting);
      if (!read) return read;
    }
    if (object.has_tape) drop_tape(object);  // no type that reads coordinates came
    finish_object(role, object);
    if (object.feature_begun) in_feature_ = outer_feature;
    return done;
  }

  Step read_member(Role role, ObjectState& object, std::string_view member, const JsonEvent& value, unsigned nesting) {
    const bool may_be_geometry = role == Role::geometry || (role == Role::root && !object.feature_begun);
    const bool may_be_feature = role == Role::feature || (role == Role::root && object.allows("Feature"));
    if (object.has_tape && (member == "features" || member == "geometry" || member == "geometries")) {
      park_tape(object.tape);  // records of other geometries come before this object's type
    }
    if (member == "type") {
      if (value.kind != JsonEventKind::string) return skip_value(value);
      object.type = std::string(value.text);
      object.has_type = true;
      if (role == Role::root && object.type == "Feature") begin_feature(object);
      if (object.has_tape && may_be_geometry) return replay_tape(object);
      return done;
    }
    if (member == "crs") return check_crs(value);
    if (member == "features" && role == Role::root && object.allows("FeatureCollection")) return read_features(value);
    if (member == "geometry" && may_be_feature) {
      begin_feature(object);
      return read_geometry_value(value, nesting);
    }
    if (member == "properties" && may_be_feature) {
      begin_feature(object);
      return read_properties(value);
    }
    if (member == "geometries" && may_be_geometry && object.allows("GeometryCollection")) {
      return read_geometries(value, nesting + 1);
    }
    if (member == "coordinates" && may_be_geometry) {
      const GeometryType type = geometry_type_of(object.type);
      if (object.has_type && has_coordinates(type)) {
        LiveTokens tokens(json_);
        return read_coordinates(tokens, value, layout_of(type));
      }
      if (!object.has_type) return record_tape(object, value);
    }
    return skip_value(value);
  }

  void finish_object(Role role, const ObjectState& object) {
    const GeometryType type = geometry_type_of(object.type);
    bool known = type != GeometryType::none;
    if (role == Role::feature) known = object.type == "Feature";
    if (role == Role::root) known = known || object.type == "Feature" || object.type == "FeatureCollection";
    if (!object.has_type || !known) sink_.unknown_type(object.type, object.line);
    if (object.feature_begun) {
      const bool named = has_name_ || has_title_;
      if (named && sink_.wants_name()) sink_.placemark_name(has_name_ ? name_ : title_);
    }
  }

  Step read_features(const JsonEvent& value) {
    if (value.kind != JsonEventKind::begin_array) return skip_value(value);
    for (;;) {
      auto element = next();
      if (!element) return unexpected(std::move(element).error());
      if (element->kind == JsonEventKind::end_array) return done;
      if (element->kind != JsonEventKind::begin_object) {
        sink_.unknown_type("", json_.line());
        auto skipped = skip_value(*element);
        if (!skipped) return skipped;
        continue;
      }
      auto read = read_object(Role::feature, 0);
      if (!read) return read;
    }
  }

  Step read_geometry_value(const JsonEvent& value, unsigned nesting) {
    if (value.kind == JsonEventKind::null_value) return done;  // a Feature without a place
    if (value.kind != JsonEventKind::begin_object) {
      sink_.unknown_type("", json_.line());
      return skip_value(value);
    }
    if (nesting > max_collection_nesting) return unexpected(ConversionError::geojson_nesting(json_.line()));
    return read_object(Role::geometry, nesting);
  }

  Step read_geometries(const JsonEvent& value, unsigned nesting) {
    if (value.kind != JsonEventKind::begin_array) return skip_value(value);
    for (;;) {
      auto element = next();
      if (!element) return unexpected(std::move(element).error());
      if (element->kind == JsonEventKind::end_array) return done;
      auto read = read_geometry_value(*element, nesting);
      if (!read) return read;
    }
  }

  // A Feature's "name" names its parts; without one, its "title" does. Only strings name.
  Step read_properties(const JsonEvent& value) {
    if (value.kind != JsonEventKind::begin_object) return skip_value(value);
    for (;;) {
      auto key = next();
      if (!key) return unexpected(std::move(key).error());
      if (key->kind == JsonEventKind::end_object) return done;
      const bool is_name = !key->cut && key->text == "name";
      const bool is_title = !key->cut && key->text == "title";
      auto member = next();
      if (!member) return unexpected(std::move(member).error());
      if (member->kind == JsonEventKind::string && (is_name || is_title)) {
        (is_name ? name_ : title_) = std::string(member->text);
        (is_name ? has_name_ : has_title_) = true;
      }
      auto skipped = skip_value(*member);
      if (!skipped) return skipped;
    }
  }

  // The crs of the 2008 form: {"type": "name", "properties": {"name": "..."}}, or null.
  Step check_crs(const JsonEvent& value) {
    if (value.kind == JsonEventKind::null_value) return done;
    std::string type;
    std::string name;
    if (value.kind == JsonEventKind::begin_object) {
      for (;;) {
        auto key = next();
        if (!key) return unexpected(std::move(key).error());
        if (key->kind == JsonEventKind::end_object) break;
        const std::string member(key->text);
        auto member_value = next();
        if (!member_value) return unexpected(std::move(member_value).error());
        if (member == "type" && member_value->kind == JsonEventKind::string) type = member_value->text;
        if (member == "properties" && member_value->kind == JsonEventKind::begin_object) {
          auto read = read_crs_name(name);
          if (!read) return read;
          continue;
        }
        auto skipped = skip_value(*member_value);
        if (!skipped) return skipped;
      }
    } else {
      auto skipped = skip_value(value);
      if (!skipped) return skipped;
    }
    if (type == "name" && is_wgs84_lon_lat(name)) return done;
    return unexpected(ConversionError::geojson_crs(capped_name(type == "name" ? name : type)));
  }

  Step read_crs_name(std::string& name) {
    for (;;) {
      auto key = next();
      if (!key) return unexpected(std::move(key).error());
      if (key->kind == JsonEventKind::end_object) return done;
      const bool is_name = key->text == "name";
      auto member = next();
      if (!member) return unexpected(std::move(member).error());
      if (is_name && member->kind == JsonEventKind::string) name = member->text;
      auto skipped = skip_value(*member);
      if (!skipped) return skipped;
    }
  }

  // The name as the failure shows it: 80 bytes at most, cut between characters with "…" after
  // it, control characters as spaces.
  static std::string capped_name(std::string_view name) {
    static constexpr std::size_t max_bytes = 80;
    std::string shown;
    for (const char c : utf8_prefix(name, max_bytes)) shown.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    if (shown.size() < name.size()) shown += "…";
    return shown;
  }

  Step record_tape(ObjectState& object, const JsonEvent& value) {
    if (object.has_tape) drop_tape(object);  // of an earlier "coordinates": the last one counts
    TokenTape& tape = object.tape;
    tape.line = json_.line();
    tape.mark = points_.mark();
    object.has_tape = true;
    LiveTokens tokens(json_);
    Token token = first_token(value);
    if (value.kind == JsonEventKind::begin_object) {
      auto skipped = skip_value(value);
      if (!skipped) return skipped;
    }
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t plain_at = none;  // where the innermost "[" stands while only numbers followed it
    std::uint64_t numbers = 0;
    std::int32_t longitude = 0;
    std::int32_t latitude = 0;
    for (std::size_t depth = 0;;) {
      if (token.kind == TokenKind::begin_array) {
        if (const std::size_t count = tokens.read_plain_position(longitude, latitude)) {
          keep_plain_position(tape, count, longitude, latitude);
          plain_at = none;
        } else {
          ++depth;
          plain_at = tape.kinds.size();
          numbers = 0;
          tape.add(token.kind);
        }
      } else if (token.kind == TokenKind::end_array) {
        --depth;
        if (plain_at != none && numbers >= 2) {
          tape.kinds.resize(plain_at);
          keep_plain_position(tape, numbers, longitude, latitude);
        } else {
          tape.add(token.kind);
        }
        plain_at = none;
      } else {
        if (token.kind == TokenKind::number && plain_at != none) {
          if (numbers == 0) longitude = token.value;
          if (numbers == 1) latitude = token.value;
          ++numbers;
        } else {
          plain_at = none;
        }
        tape.add(token.kind);
      }
      if (depth == 0) return done;
      auto read = tokens.next();
      if (!read) return unexpected(std::move(read).error());
      token = *read;
    }
  }

  void keep_plain_position(TokenTape& tape, std::uint64_t numbers, std::int32_t longitude, std::int32_t latitude) {
    tape.add_position(numbers);
    if (tape.is_parked) {
      tape.parked.push_back(PointRecord{latitude, longitude});
    } else {
      points_.append(latitude, longitude);
    }
  }

  // The kept records move out of the buffer, so that others can follow the records before them.
  void park_tape(TokenTape& tape) {
    if (tape.is_parked) return;
    for (std::size_t i = tape.mark.size / PointRecord::size; i < points_.record_count(); ++i) {
      tape.parked.push_back(points_.kept_record(i));
    }
    points_.rewind_to(tape.mark);
    tape.is_parked = true;
  }

  void drop_tape(ObjectState& object) {
    if (!object.tape.is_parked) points_.rewind_to(object.tape.mark);
    object.tape = TokenTape{};
    object.has_tape = false;
  }

  // The kept records are taken back and written again, those the type keeps, in their order:
  // each is read before any is written over it.
  Step replay_tape(ObjectState& object) {
    object.has_tape = false;
    TokenTape& tape = object.tape;
    if (!tape.is_parked) points_.rewind_to(tape.mark);
    const GeometryType type = geometry_type_of(object.type);
    Step read = done;
    if (has_coordinates(type)) {
      TapeTokens tokens(tape, points_);
      auto first = tokens.next();
      read = read_coordinates_from(tokens, *first, layout_of(type));
    }
    object.tape = TokenTape{};  // its memory goes back now, not at the object's end
    return read;
  }

  // The token of a value event already read (a begin_object stands for the whole object).
  static Token first_token(const JsonEvent& value) {
    switch (value.kind) {
      case JsonEventKind::begin_array: return Token{TokenKind::begin_array};
      case JsonEventKind::number:
        if (value.cut) return Token{TokenKind::long_number};
        return Token{TokenKind::number, micro_degrees(value.text)};
      default: return Token{};
    }
  }

  template <class Tokens>
  Step read_coordinates(Tokens& tokens, const JsonEvent& value, const Layout& layout) {
    tokens.begin_text();
    tokens.note_first(value.kind == JsonEventKind::begin_array    ? std::string_view("[")
                      : value.kind == JsonEventKind::begin_object ? std::string_view("{…}")
                                                                  : value.text);
    if (value.kind == JsonEventKind::begin_object) {
      auto skipped = skip_value(value);
      if (!skipped) return skipped;
    }
    return read_coordinates_from(tokens, first_token(value), layout);
  }

  // From the coordinates value's first token through its last.
  template <class Tokens>
  Step read_coordinates_from(Tokens& tokens, Token token, const Layout& layout) {
    if (layout.position_level == 0) {  // a Point: the coordinates are its position
      const std::uint64_t first = points_.record_count();
      auto read = read_position(tokens, token);
      if (!read) return read;
      sink_.coordinates_read(PartShape::point, in_feature_, first, points_.record_count() - first);
      return done;
    }
    int level = 0;  // the arrays open inside the coordinates
    std::uint64_t part_first = 0;
    PartShape part_shape = layout.shape;
    std::uint32_t ring = 0;
    for (;;) {
      if (token.kind == TokenKind::end_array) {
        --level;
        if (level == layout.part_level) {
          sink_.coordinates_read(part_shape, in_feature_, part_first, points_.record_count() - part_first);
        }
        if (level == 0) return done;
      } else if (level == layout.position_level) {
        auto read = read_position(tokens, token);
        if (!read) return read;
        append_next_positions(tokens);
      } else if (token.kind == TokenKind::begin_array) {
        if (level + 1 == layout.part_level) ring = 0;  // a polygon begins
        if (level == layout.part_level) {
          part_first = points_.record_count();
          part_shape = layout.rings && ring++ != 0 ? PartShape::inner_boundary : layout.shape;
        }
        ++level;
      } else {
        reject(tokens);  // where an array belongs
        if (level == 0) return done;
      }
      tokens.begin_text();
      auto read = tokens.next();
      if (!read) return unexpected(std::move(read).error());
      token = *read;
    }
  }

  // After a position: the records of the next ones of its array while they are plain ones in
  // view, the tight ones a run at a time. Not inlined into the event loop: on its own the run
  // keeps its values in registers.
  template <class Tokens>
  [[gnu::noinline]] void append_next_positions(Tokens& tokens) {
    for (;;) {
      tokens.append_next_tight_positions(points_);
      std::int32_t longitude = 0;
      std::int32_t latitude = 0;
      if (!tokens.read_next_plain_position(longitude, latitude)) return;
      points_.append(latitude, longitude);
    }
  }

  // A position from its first token through its last: a record, or one rejected.
  template <class Tokens>
  Step read_position(Tokens& tokens, Token token) {
    if (token.kind != TokenKind::begin_array) {
      reject(tokens);
      return done;
    }
    std::int32_t longitude = 0;
    std::int32_t latitude = 0;
    if (tokens.read_plain_position(longitude, latitude) != 0) {
      points_.append(latitude, longitude);
      return done;
    }
    std::uint32_t numbers = 0;
    bool bad = false;
    for (std::size_t nested = 0;;) {
      auto read = tokens.next();
      if (!read) return unexpected(std::move(read).error());
      const Token element = *read;
      if (element.kind == TokenKind::end_array) {
        if (nested == 0) break;
        --nested;
      } else if (element.kind == TokenKind::begin_array) {
        ++nested;
        bad = true;
      } else if (element.kind == TokenKind::number && nested == 0) {
        if (numbers == 0) longitude = element.value;
        if (numbers == 1) latitude = element.value;
        ++numbers;
      } else {
        bad = true;
      }
    }
    if (bad || numbers < 2) {
      reject(tokens);
    } else {
      points_.append(latitude, longitude);
    }
    return done;
  }

  template <class Tokens>
  void reject(const Tokens& tokens) {
    sink_.passed_over(tokens.text(), [&] { return tokens.line(); });
  }

  JsonPullReader json_;
  ReadingSink& sink_;
  PointBuffer points_;
  bool in_feature_ = false;
  std::string name_;
  std::string title_;
  bool has_name_ = false;
  bool has_title_ = false;
};

}  // namespace

ReadResult read_geojson(ByteSource& source, ReadingSink& sink, std::uint64_t input_size) {
  GeoJsonReader reader(source, sink, input_size);
  return reader.read();
}

}  // namespace quorvela
