/*
 * Runs AttributeScan over raw attribute text and compares what its next() calls give: an
 * attribute, an error after which the scan goes on, or the empty item that ends it. scan_log turns
 * one scan into a line of text for the tables, while the test with many names counts by itself.
 * The last test covers decode_utf8_lossy on valid and malformed bytes.
 */
#include "convert/xml/attributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/text/utf8_lossy.h"

namespace quorvela {
namespace {

const char* kind_word(AttributeErrorKind kind) {
  switch (kind) {
    case AttributeErrorKind::empty_name: return "empty-name";
    case AttributeErrorKind::missing_equals: return "no-equals";
    case AttributeErrorKind::unquoted_value: return "unquoted";
    case AttributeErrorKind::unclosed_value: return "unclosed";
    case AttributeErrorKind::repeated_name: return "repeated";
  }
  return "?";
}

// Every item of one scan: name=[value] for an attribute, !kind(name)@offset for an error.
std::string scan_log(std::string_view attributes) {
  AttributeScan scan(attributes);
  std::string log;
  // An error does not end the loop, so a scan that failed to advance would run for ever; after
  // 1000 items the log ends in NEVER-EXHAUSTED and matches no expected text.
  for (int guard = 0; guard < 1000; ++guard) {
    auto item = scan.next();
    // Only a good item that holds nothing means the end. item is tested first because an error has
    // no value to look into.
    if (item && !*item) return log;
    if (!log.empty()) log += ' ';
    if (item) {
      log += std::string((*item)->name) + "=[" + std::string((*item)->value) + "]";
    } else {
      log += std::string("!") + kind_word(item.error().kind) + "(" + std::string(item.error().name) + ")@" +
             std::to_string(item.error().offset);
    }
  }
  return log + " NEVER-EXHAUSTED";
}

// Offsets count from the start of the text and point at the name. In " a=1 lat='2'" the name a is
// at 1; the scan then resumes at the unquoted value, so 1 is itself read as a name without an
// equals sign, at 3.
TEST(AttributeScan, ReadsByXmlRulesAndGoesOnAfterErrors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"  \t\r\n", ""},
      {" lat=\"55.1\" lon=\"37.2\"", "lat=[55.1] lon=[37.2]"},
      {"\n  lat = '55'\n\tlon\r\n=\n\"37\" ", "lat=[55] lon=[37]"},
      {" a='x\"y' b=\"x'y\" c='' d=\">\"", "a=[x\"y] b=[x'y] c=[] d=[>]"},
      {" kml:lat='1' LAT='2'", "kml:lat=[1] LAT=[2]"},
      {" lat='1' lat='2' lat='3' lon='4'", "lat=[1] !repeated(lat)@9 !repeated(lat)@17 lon=[4]"},
      {" flag lat='1'", "!no-equals(flag)@1 lat=[1]"},
      {" flag", "!no-equals(flag)@1"},
      {" a=1 lat='2'", "!unquoted(a)@1 !no-equals(1)@3 lat=[2]"},
      {" a= lat='2'", "!unquoted(a)@1 lat=[2]"},
      {" a=", "!unquoted(a)@1"},
      {" ='1' lat='2'", "!empty-name()@1 lat=[2]"},
      {" a='1", "!unclosed(a)@1"},
      {" a='1'b='2'", "a=[1] b=[2]"},
      {" a='&amp; x '", "a=[&amp; x ]"},
  };
  for (const auto& [attributes, expected] : cases) EXPECT_EQ(scan_log(attributes), expected) << attributes;
}

TEST(AttributeScan, EveryScanStartsAfreshWithItsOwnNames) {
  const std::string_view attributes = " lat='1' lat='2'";
  EXPECT_EQ(scan_log(attributes), "lat=[1] !repeated(lat)@9");
  EXPECT_EQ(scan_log(attributes), "lat=[1] !repeated(lat)@9");
}

TEST(AttributeScan, RepeatsAreFoundAmongManyAttributes) {
  std::string attributes;
  for (int i = 0; i < 20000; ++i) attributes += " a" + std::to_string(i) + "='v'";
  attributes += " a5='w' a19999='w' b='w'";
  AttributeScan scan(attributes);
  std::size_t good = 0, repeated = 0;
  for (;;) {
    auto item = scan.next();
    if (item && !*item) break;
    if (item) ++good;
    if (!item && item.error().kind == AttributeErrorKind::repeated_name) ++repeated;
  }
  // The 20,000 numbered names and b are good; the second a5 and the second a19999 are the two
  // repeats.
  EXPECT_EQ(good, 20001u);
  EXPECT_EQ(repeated, 2u);
}

// E2 82 cut short by x gives one U+FFFD for both bytes, while C0 and C1 give one each.
TEST(Utf8Lossy, ReplacesEachInvalidSequence) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"55.75", "55.75"},
      {"5\xFF" "5", "5\xEF\xBF\xBD" "5"},
      {"\xE2\x82x\xC0\xC1", "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"1\xF0\x9F\x98", "1\xEF\xBF\xBD"},
      {"\xD0\x9C", "\xD0\x9C"},
  };
  for (const auto& [text, expected] : cases) {
    std::string scratch;
    EXPECT_EQ(decode_utf8_lossy(text, scratch), expected);
  }
  const std::string valid = "12.5";
  std::string scratch;
  EXPECT_EQ(decode_utf8_lossy(valid, scratch).data(), valid.data());
}

}  // namespace
}  // namespace quorvela
