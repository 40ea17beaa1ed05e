// first_attribute_values against the rule it stands for: one attribute scan per name, from the
// first attribute, its errors passed over. The tags come from the pull reader, read in place,
// by read_event, and gathered across refills, so the quotes it noted are the ones it notes.
#include "convert/xml/attributes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_source.h"
#include "convert/xml/pull_reader.h"

namespace quorvela {
namespace {

constexpr std::array<std::string_view, 2> names{"lat", "lon"};

std::string shown(std::string_view value) { return value.data() == nullptr ? "-" : "[" + std::string(value) + "]"; }

// The rule: the first attribute of that name in a scan from the first attribute, or "-".
std::string by_rule(std::string_view attributes, std::string_view name) {
  AttributeScan scan(attributes);
  for (;;) {
    auto item = scan.next();
    if (!item) continue;
    if (!*item) return "-";
    if ((*item)->name == name) return shown((*item)->value);
  }
}

enum class Way { in_place, read_event, across_refills };
constexpr Way ways[] = {Way::in_place, Way::read_event, Way::across_refills};

struct Outcome {
  bool read = false;       // the reader gave a tag
  std::string attributes;  // its content
  std::string lat, lon;    // what first_attribute_values gave
  bool by_quotes = false;  // whether the noted quotes settled it
};

// The tag after "<a>" in "<a><Zone" + text + "/>", read one way. The padding after it gives the
// in-place read the 64 bytes its masks look at.
Outcome read_tag(std::string_view text, Way way) {
  const std::string document = "<a><Zone" + std::string(text) + "/>" + std::string(80, ' ');
  MemorySource source(document, way == Way::across_refills ? 5 : read_buffer_size);
  XmlPullReader reader(source);
  std::string buffer;
  Outcome outcome;
  auto first = reader.read_event(buffer);
  if (!first || first->kind != XmlEventKind::start_tag) return outcome;
  XmlEvent tag;
  if (way == Way::in_place) {
    if (!reader.read_tag_in_place(tag)) return outcome;
  } else {
    auto event = reader.read_event(buffer);
    if (!event || (event->kind != XmlEventKind::start_tag && event->kind != XmlEventKind::empty_element)) return outcome;
    tag = *event;
  }
  outcome.read = true;
  outcome.attributes = std::string(tag.content);
  const auto values = first_attribute_values(tag, names);
  outcome.lat = shown(values[0]);
  outcome.lon = shown(values[1]);
  std::array<std::string_view, 2> at_quotes{};
  outcome.by_quotes = attribute_detail::values_at_quotes(tag, names, at_quotes, std::make_index_sequence<2>{});
  return outcome;
}

struct Case {
  std::string text;  // what follows "<Zone"
  std::string lat, lon;
  bool by_quotes;  // read in place, the noted quotes settle it
};

std::string many(char first, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(" ") + static_cast<char>(first + i) + "=\"" + std::to_string(i) + "\"";
  return text;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {" lat=\"1\" lon=\"2\"", "[1]", "[2]", true},
      {" lon='2' lat='1'", "[1]", "[2]", true},
      {" id=\"7\" lat=\"1\" lon=\"2\" name=\"z\"", "[1]", "[2]", true},
      {" lat = \"1\"  lon\t=\n'2'", "[1]", "[2]", true},
      {" lat\t=\t\"1\"\r\nlon\n=\n\"2\"", "[1]", "[2]", true},
      {" lat=\"\" lon=\"\"", "[]", "[]", true},
      {" lat=\"1\" lat=\"3\" lon=\"2\"", "[1]", "[2]", true},      // a repeat is passed over
      {" lon=\"2\" lon=\"9\" lat=\"1\"", "[1]", "[2]", true},
      {" lat=\"1\" x=\"2\" lat=\"3\" lon=\"4\"", "[1]", "[4]", true},
      {" xlat=\"1\" latx=\"3\" lon=\"2\"", "-", "[2]", true},       // a name ends where the gap does
      {" Lat=\"1\" LON=\"2\"", "-", "-", true},
      {" lat=\"1\"lon=\"2\"", "[1]", "[2]", true},                 // a name just after a value
      {" a=lat=\"1\" lon=\"2\"", "[1]", "[2]", true},              // unquoted "a=", then lat
      {" x lat=\"1\"", "[1]", "-", true},                         // "x" has no "="
      {" lat x=\"1\" lon=\"2\"", "-", "[2]", true},               // "lat" has no "="
      {" lat=1 lon=\"2\"", "-", "[2]", true},                     // an unquoted value
      {" =\"1\" lat=\"2\" lon=\"3\"", "[2]", "[3]", true},        // an empty name
      {" lat==\"1\" lon=\"2\"", "-", "[2]", true},                // the value gets an empty name
      {" lat= =\"1\" lon=\"2\"", "-", "[2]", true},
      {" lat=\"1\" lon", "[1]", "-", true},
      {" lat", "-", "-", true},
      {"", "-", "-", true},
      {" lat='a\"b' lon=\"c'd\"", "[a\"b]", "[c'd]", true},      // the other quote inside a value
      {" lat=\"1>2\" lon='3/>'", "[1>2]", "[3/>]", true},
      {" lat='1' lon=\"2\"", "[1]", "[2]", true},
      {" lat\"1\" lon=\"2\"", "-", "[2]", false},                 // a quote with no "=" before it
      {" l\"a\"t=\"1\" lon=\"2\"", "-", "[2]", false},            // quotes inside a name
      {"lat=\"1\" lon=\"2\"", "-", "[2]", false},                 // the tag's name holds a quote
      {" name=\"" + std::string(70, 'x') + "\" lat=\"1\" lon=\"2\"", "[1]", "[2]", true},  // past 64 bytes
      {many('a', 9) + " lat=\"5\" lon=\"6\"", "[5]", "[6]", false},  // more quotes than the reader keeps
      {" lat=\"5\" lon=\"6\"" + many('a', 9), "[5]", "[6]", true},   // but the values among the kept ones
      {many('a', 6) + " lat=\"5\" lon=\"6\"", "[5]", "[6]", true},   // sixteen quotes, all kept
  };
  return table;
}

TEST(FirstAttributeValues, TrickyTagsGiveWhatAScanForEachNameGives) {
  for (const Case& c : cases()) {
    for (const Way way : ways) {
      const Outcome got = read_tag(c.text, way);
      const std::string context = "<Zone" + c.text + "/> read way " + std::to_string(static_cast<int>(way));
      ASSERT_TRUE(got.read) << context;
      EXPECT_EQ(got.lat, c.lat) << context;
      EXPECT_EQ(got.lon, c.lon) << context;
      EXPECT_EQ(got.lat, by_rule(got.attributes, "lat")) << context;
      EXPECT_EQ(got.lon, by_rule(got.attributes, "lon")) << context;
      if (way == Way::in_place) {
        EXPECT_EQ(got.by_quotes, c.by_quotes) << context;
      }
    }
  }
}

// Every text of up to four pieces: the same values as the rule, whichever way the tag is read.
TEST(FirstAttributeValues, EverySmallTagGivesWhatTheRuleGives) {
  const std::vector<std::string> pieces = {" ", "\t", "lat", "lon=", "=", "x", "\"1\"", "'2'", "\"\"", " lat='3'", ">"};
  std::vector<std::string> texts = {""};
  for (std::size_t from = 0, length = 0; length < 4; ++length) {
    const std::size_t to = texts.size();
    for (std::size_t i = from; i < to; ++i) {
      for (const std::string& piece : pieces) texts.push_back(texts[i] + piece);
    }
    from = to;
  }
  std::size_t with_a_value = 0;
  std::size_t settled_by_quotes = 0;
  for (const std::string& text : texts) {
    for (const Way way : ways) {
      const Outcome got = read_tag(text, way);
      ASSERT_TRUE(got.read) << text;
      ASSERT_EQ(got.lat, by_rule(got.attributes, "lat")) << "<Zone" << text << " way " << static_cast<int>(way);
      ASSERT_EQ(got.lon, by_rule(got.attributes, "lon")) << "<Zone" << text << " way " << static_cast<int>(way);
      if (got.lat == "-" && got.lon == "-") continue;
      ++with_a_value;
      if (got.by_quotes) ++settled_by_quotes;
    }
  }
  // The quotes, not the scan, settle a good share of the tags that have a value (most of these
  // tags are malformed on purpose), so the agreement above is the quotes' too.
  EXPECT_GT(settled_by_quotes * 3, with_a_value) << settled_by_quotes << " of " << with_a_value;
}

}  // namespace
}  // namespace quorvela
