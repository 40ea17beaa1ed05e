// The JSON pull reader against nlohmann's JSON library, an independent parser: on every input
// both must agree whether it is well-formed JSON, and on a well-formed one give the same events
// in the same order: the same keys and strings (where the reader kept them whole), the same
// numbers (as binary64 values), literals, objects and arrays. The reader's events must be the
// same for every chunking of the input.
//
// Intended differences, which the comparison allows for:
// - Nesting deeper than the reader's limit fails in the reader alone, by design; such inputs
//   are not compared.
// - UTF-16: the reader reads an input that shows UTF-16 at its start through its UTF-8 form;
//   nlohmann reads bytes as UTF-8. Such inputs are not compared.
// - nlohmann takes a NUL byte after the value as the end of its input; the reader rejects it,
//   as RFC 8259 does. Where only that differs, the inputs are not compared.
// - A number beyond binary64's range (1e400) is rejected by nlohmann; the reader takes it (as
//   infinity, which the scaling clamps). Inputs that hold one are not compared for well-formedness;
//   nor, where nlohmann stops at a number's overflow, inputs with a number longer than the reader
//   keeps, whose exponent may lie past its kept beginning.
// - Strings and numbers longer than the reader keeps are compared by their kept beginning.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_source.h"
#include "convert/json/pull_reader.h"
#include "convert/number/parse_decimal.h"
#include "fuzz/chunked_source.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace quorvela;
using fuzz::require;

// One event as both sides can give it: its kind, its text (keys, strings) or value (numbers).
struct Event {
  char kind = 0;  // { } [ ] k s n t f 0
  std::string text;
  double number = 0;
  bool cut = false;

  bool matches(const Event& other) const {
    if (kind != other.kind) return false;
    if (kind == 'n') return number == other.number || (cut || other.cut);
    if (kind == 'k' || kind == 's') {
      if (cut) return other.text.starts_with(text);
      if (other.cut) return text.starts_with(other.text);
      return text == other.text;
    }
    return true;
  }
};

struct Reading {
  bool ok = false;
  bool too_deep = false;
  bool stopped_at_nul = false;  // rejected at a NUL byte outside a string
  bool out_of_range = false;    // a number beyond binary64's range
  bool long_number = false;     // a number longer than the reader keeps
  std::vector<Event> events;
};

Reading read_ours(ByteSource& source) {
  JsonPullReader reader(source);
  Reading reading;
  for (;;) {
    auto event = reader.next();
    if (!event) {
      const JsonError& error = event.error();
      reading.too_deep = error.kind == JsonErrorKind::too_deep;
      reading.stopped_at_nul =
          error.byte == 0 && (error.kind == JsonErrorKind::trailing_text || error.kind == JsonErrorKind::unexpected_character);
      return reading;
    }
    Event e;
    switch (event->kind) {
      case JsonEventKind::begin_object: e.kind = '{'; break;
      case JsonEventKind::end_object: e.kind = '}'; break;
      case JsonEventKind::begin_array: e.kind = '['; break;
      case JsonEventKind::end_array: e.kind = ']'; break;
      case JsonEventKind::key: e.kind = 'k'; break;
      case JsonEventKind::string: e.kind = 's'; break;
      case JsonEventKind::number: {
        e.kind = 'n';
        const ParsedDecimal parsed = parse_decimal_as_fields(event->text);
        require(parsed.ok || event->cut, "a number the reader gave does not parse", event->text);
        e.number = parsed.value;
        if (std::isinf(parsed.value)) reading.out_of_range = true;
        if (event->cut) reading.long_number = true;
        break;
      }
      case JsonEventKind::true_value: e.kind = 't'; break;
      case JsonEventKind::false_value: e.kind = 'f'; break;
      case JsonEventKind::null_value: e.kind = '0'; break;
      case JsonEventKind::end_of_input: reading.ok = true; return reading;
    }
    if (e.kind == 'k' || e.kind == 's') e.text = std::string(event->text);
    e.cut = event->cut;
    require(event->text.size() <= JsonPullReader::max_number_bytes, "a text longer than the reader keeps");
    reading.events.push_back(std::move(e));
  }
}

class Recorder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<Event> events;

  bool null() override { return add('0'); }
  bool boolean(bool value) override { return add(value ? 't' : 'f'); }
  bool number_integer(number_integer_t value) override { return add_number(static_cast<double>(value)); }
  bool number_unsigned(number_unsigned_t value) override { return add_number(static_cast<double>(value)); }
  bool number_float(number_float_t value, const string_t&) override { return add_number(value); }
  bool string(string_t& value) override { return add_text('s', value); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return add('{'); }
  bool key(string_t& value) override { return add_text('k', value); }
  bool end_object() override { return add('}'); }
  bool start_array(std::size_t) override { return add('['); }
  bool end_array() override { return add(']'); }
  bool number_overflow = false;  // nlohmann stopped at a number beyond binary64's range

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    number_overflow = error.id == 406;  // out_of_range.406: "number overflow parsing"
    return false;
  }

 private:
  bool add(char kind) {
    events.push_back(Event{kind, {}, 0, false});
    return true;
  }
  bool add_number(double value) {
    events.push_back(Event{'n', {}, value, false});
    return true;
  }
  bool add_text(char kind, const std::string& text) {
    events.push_back(Event{kind, text, 0, false});
    return true;
  }
};

bool starts_as_utf16(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  return (bytes[0] == '\0') != (bytes[1] == '\0');
}

std::string event_text(const Event& e) { return std::string(1, e.kind) + " " + e.text + " " + std::to_string(e.number); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemorySource whole(bytes);
  const Reading ours = read_ours(whole);

  fuzz::ChunkedSource chunked(bytes, bytes);
  const Reading again = read_ours(chunked);
  require(again.ok == ours.ok && again.events.size() == ours.events.size(), "another chunking reads otherwise");
  for (std::size_t i = 0; i < ours.events.size(); ++i) {
    require(again.events[i].matches(ours.events[i]), "another chunking gives another event", event_text(ours.events[i]));
  }

  if (ours.too_deep || starts_as_utf16(bytes)) return 0;
  Recorder theirs;
  const bool their_ok = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &theirs);
  if (!ours.ok && their_ok && ours.stopped_at_nul) return 0;
  if (ours.ok && !their_ok && ours.out_of_range) return 0;
  if (ours.ok && !their_ok && ours.long_number && theirs.number_overflow) return 0;
  require(ours.ok == their_ok, ours.ok ? "the reader takes what nlohmann rejects" : "the reader rejects what nlohmann takes");
  if (!their_ok) return 0;
  require(ours.events.size() == theirs.events.size(), "the reader gives another number of events");
  for (std::size_t i = 0; i < ours.events.size(); ++i) {
    require(ours.events[i].matches(theirs.events[i]), "the reader gives another event than nlohmann",
            event_text(ours.events[i]) + " / " + event_text(theirs.events[i]));
  }
  return 0;
}
