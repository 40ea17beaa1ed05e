#include "convert/json/pull_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "convert/conversion_error.h"
#include "tests/support/sources.h"

namespace quorvela {
namespace {

// The events as one line ("{ k:a n:1 }"), or "fail: " and the error's text; the same at
// every read size.
std::string events_at(std::string_view input, std::size_t chunk) {
  MemorySource source(input, chunk);
  JsonPullReader reader(source);
  std::string out;
  for (;;) {
    auto event = reader.next();
    if (!event) return out + (out.empty() ? "" : " ") + "fail: " + json_error_text(event.error());
    if (!out.empty()) out += ' ';
    switch (event->kind) {
      case JsonEventKind::begin_object: out += '{'; break;
      case JsonEventKind::end_object: out += '}'; break;
      case JsonEventKind::begin_array: out += '['; break;
      case JsonEventKind::end_array: out += ']'; break;
      case JsonEventKind::key: out += "k:" + std::string(event->text); break;
      case JsonEventKind::string: out += "s:" + std::string(event->text); break;
      case JsonEventKind::number: out += "n:" + std::string(event->text); break;
      case JsonEventKind::true_value: out += "true"; break;
      case JsonEventKind::false_value: out += "false"; break;
      case JsonEventKind::null_value: out += "null"; break;
      case JsonEventKind::end_of_input: out += "end"; return out;
    }
    if (event->cut) out += "(cut)";
  }
}

std::string events(std::string_view input) {
  const std::string whole = events_at(input, 8192);
  for (std::size_t chunk : {1, 2, 3, 7}) EXPECT_EQ(events_at(input, chunk), whole) << "read size " << chunk;
  return whole;
}

// The events' tokens, taking arrays of numbers in one step wherever the reader offers it:
// after a "[" and after each element of an array. Such an array shows as "[ n:A n:B +K ]",
// its first two numbers and how many more it held.
std::vector<std::string> tokens_with_steps(std::string_view input, std::size_t chunk) {
  MemorySource source(input, chunk);
  JsonPullReader reader(source);
  std::vector<std::string> out;
  const auto step = [&](std::size_t count, const std::string_view (&first_two)[2]) {
    out.insert(out.end(), {"[", "n:" + std::string(first_two[0]), "n:" + std::string(first_two[1]),
                           "+" + std::to_string(count - 2), "]"});
  };
  std::vector<bool> in_array;
  for (;;) {
    auto event = reader.next();
    if (!event) {
      out.push_back("fail: " + json_error_text(event.error()));
      return out;
    }
    std::string_view first_two[2];
    switch (event->kind) {
      case JsonEventKind::begin_array:
        if (const std::size_t count = reader.read_flat_numbers(first_two, 2)) {
          step(count, first_two);
        } else {
          out.push_back("[");
          in_array.push_back(true);
          continue;
        }
        break;
      case JsonEventKind::begin_object: out.push_back("{"); in_array.push_back(false); continue;
      case JsonEventKind::end_array: out.push_back("]"); in_array.pop_back(); break;
      case JsonEventKind::end_object: out.push_back("}"); in_array.pop_back(); break;
      case JsonEventKind::key: out.push_back("k:" + std::string(event->text)); continue;
      case JsonEventKind::number: out.push_back("n:" + std::string(event->text)); break;
      case JsonEventKind::end_of_input: out.push_back("end"); return out;
      default: out.push_back("v"); break;
    }
    // After a value: the next elements of its array while they are arrays of numbers. Asked in
    // an object too, where the reader must refuse.
    if (in_array.empty()) continue;
    while (const std::size_t count = reader.read_next_flat_numbers(first_two, 2)) step(count, first_two);
  }
}

// The tokens with each array of only numbers (two or more) that came as events shown as a step is.
std::vector<std::string> as_steps(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < events.size(); ++i) {
    std::size_t j = i + 1;
    while (events[i] == "[" && j < events.size() && events[j].starts_with("n:")) ++j;
    if (events[i] == "[" && j < events.size() && events[j] == "]" && j - i - 1 >= 2) {
      out.insert(out.end(), {"[", events[i + 1], events[i + 2], "+" + std::to_string(j - i - 3), "]"});
      i = j;
    } else {
      out.push_back(events[i]);
    }
  }
  return out;
}

TEST(JsonPullReader, ArraysOfNumbersInOneStepAreTheirEvents) {
  std::string long_array = "[";
  for (int i = 0; i < 3000; ++i) long_array += "[12.345678,-56.789012],";
  long_array += "[1,2]]";
  const std::string inputs[] = {
      "[[1,2],[3,4,5],[6,7]]",
      "[[1,2], [ 3 ,\t4 ] ,[5,6]\r]",
      "[[1,2],\n[3,4],[5,6]]",
      "[[1],[1,2],[],[1,\"x\"],[[1,2]],[1,2]]",
      "{\"a\":[[1,2],[3,4]],\"b\":[1,2]}",
      "[[1,2],[01,2]]",
      "[[1,2],[1.,2]]",
      "[[1,2],[1,2e]]",
      "[[1,2],[-,2]]",
      "[[1,2],[1,2,]]",
      "[[1,2],[1 2]]",
      "[[1,2],[1,2]",
      "[[1,2],[1,2]]]",
      "[[1,2]\n,[3,4]x]",
      "[1,2]",
      "[1,[2,3]]",
      "[\"x\",{},[2,3],[[4,5],[6,7]]]",
      "{\"a\":1,[1,2]}",
      long_array,
  };
  for (const std::string& input : inputs) {
    // One byte a read: no step is ever in view, and every array comes as events.
    const std::vector<std::string> events = tokens_with_steps(input, 1);
    const std::vector<std::string> expected = as_steps(events);
    for (std::size_t chunk : {8192, 3, 7, 100}) {
      EXPECT_EQ(as_steps(tokens_with_steps(input, chunk)), expected) << input.substr(0, 60) << " read size " << chunk;
    }
    if (input.size() < 60 && input.starts_with("[")) {
      EXPECT_NE(tokens_with_steps(input, 8192), events) << input << ": no step taken";
    }
  }
}

// A number of fixed-point shape as "±III.FFFFFFFF" from its digits, the way both paths below
// show it: from the text of an event, or from the digits of a tight pair.
std::string fixed_text(const FixedPointDecimal& number) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%03u.%06u%02u", number.negative ? '-' : '+', number.integer, number.micro,
                number.micro_hundredths);
  return text;
}

// An event's number as fixed_text shows it when it has that shape (at most three integer and
// eight fraction digits), by a plain reading of its digits; else as written.
std::string number_text(std::string_view text) {
  FixedPointDecimal number;
  std::size_t i = 0;
  number.negative = i < text.size() && text[i] == '-';
  if (number.negative) ++i;
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || point - i < 1 || point - i > 3 || text.size() - point - 1 < 1 ||
      text.size() - point - 1 > 8 || text.find_first_not_of("0123456789", i) != point ||
      text.find_first_not_of("0123456789", point + 1) != std::string_view::npos) {
    return std::string(text);
  }
  for (; i < point; ++i) number.integer = number.integer * 10 + static_cast<std::uint32_t>(text[i] - '0');
  std::string fraction(text.substr(point + 1));
  fraction.resize(8, '0');
  number.micro = static_cast<std::uint32_t>(std::stoul(fraction.substr(0, 6)));
  number.micro_hundredths = static_cast<std::uint32_t>(std::stoul(fraction.substr(6)));
  return fixed_text(number);
}

// The events' tokens, taking the tight pairs after each element of an array in one step where
// the reader offers it: each shows as "[ n:A n:B ]", as its events show.
std::vector<std::string> tokens_with_tight_pairs(std::string_view input, std::size_t chunk, std::size_t& taken) {
  MemorySource source(input, chunk);
  JsonPullReader reader(source);
  std::vector<std::string> out;
  std::vector<bool> in_array;
  for (;;) {
    auto event = reader.next();
    if (!event) {
      out.push_back("fail: " + json_error_text(event.error()));
      return out;
    }
    switch (event->kind) {
      case JsonEventKind::begin_array: out.push_back("["); in_array.push_back(true); continue;
      case JsonEventKind::begin_object: out.push_back("{"); in_array.push_back(false); continue;
      case JsonEventKind::end_array: out.push_back("]"); in_array.pop_back(); break;
      case JsonEventKind::end_object: out.push_back("}"); in_array.pop_back(); break;
      case JsonEventKind::key: out.push_back("k:" + std::string(event->text)); continue;
      case JsonEventKind::number: out.push_back("n:" + number_text(event->text)); break;
      case JsonEventKind::end_of_input: out.push_back("end"); return out;
      default: out.push_back("v"); break;
    }
    // Asked in an object too, where the reader must refuse.
    if (in_array.empty()) continue;
    taken += reader.read_next_tight_pairs([&](const FixedPointDecimal& first, const FixedPointDecimal& second) {
      out.insert(out.end(), {"[", "n:" + fixed_text(first), "n:" + fixed_text(second), "]"});
    });
  }
}

TEST(JsonPullReader, TightPairsInOneStepAreTheirEvents) {
  std::string long_array = "[[1.5,2.5]";
  for (int i = 0; i < 3000; ++i) long_array += ",[" + std::to_string(i % 360 - 180) + ".1234567,-56.78901" + std::to_string(i % 10) + "]";
  long_array += ",[1.5,2.5]]";
  const std::string inputs[] = {
      "[[1.5,2.5],[3.25,-4.125],[-0.5,0.0000005],[999.99999999,-999.12345650]]",
      "[[1.5,2.5],[0.5,-0.5],[-0.5,0.5]]",
      "[[1.5,2.5],[1.5,2.5,3.5],[1.5,2.5]]",
      "[[1.5,2.5],[1.5, 2.5],[ 1.5,2.5],[1.5,2.5 ],[1.5,2.5]]",
      "[[1.5,2.5],[1.5e3,2.5],[1234.5,2.5],[1.123456789,2.5],[1.5,2],[12,2.5],[1.5,2.5]]",
      "[[1.5,2.5],[01.5,2.5]]",
      "[[1.5,2.5],[1.5,-00.5]]",
      "[[1.5,2.5],[+1.5,2.5]]",
      "[[1.5,2.5],[1.,2.5]]",
      "[[1.5,2.5],[.5,2.5]]",
      "[[1.5,2.5],[-.5,2.5]]",
      "[[1.5,2.5],[1.5,2.5.1]]",
      "[[1.5,2.5],[--1.5,2.5]]",
      "[[1.5,2.5],[1-5.5,2.5]]",
      "[[1.5,2.5],[1.5,2.5]x",
      "[[1.5,2.5],[" + std::string(29, '1') + ",2.5],[1.5,2.5]]",  // a comma as the view's last byte
      "[[1.5,2.5],[1.5,2.5]]]",
      "[[1.5,2.5],[1.5,\"2.5\"],[[1.5,2.5]],[1.5],[],[1.5,2.5]]",
      "[[1.5,2.5],\n[3.5,4.5],[5.5,6.5]\n,[7.5,8.5]]",
      "{\"a\":[1.5,2.5],\"b\":[[1.5,2.5],[3.5,4.5]]}",
      long_array,
  };
  for (const std::string& input : inputs) {
    // One byte a read: no pair is ever in view, and every array comes as events.
    std::size_t none = 0;
    const std::vector<std::string> events = tokens_with_tight_pairs(input, 1, none);
    EXPECT_EQ(none, 0u);
    for (std::size_t chunk : {8192, 3, 7, 100}) {
      std::size_t taken = 0;
      EXPECT_EQ(tokens_with_tight_pairs(input, chunk, taken), events) << input.substr(0, 60) << " read size " << chunk;
    }
  }
  // The pairs of the usual shape are taken so, those with 32 bytes in view (a pair takes 30 at
  // most); the last few of an array, and those across a refill, come as events.
  std::size_t taken = 0;
  tokens_with_tight_pairs(inputs[0], 8192, taken);
  EXPECT_EQ(taken, 2u);
  taken = 0;
  tokens_with_tight_pairs(long_array, 8192, taken);
  EXPECT_GT(taken, 2950u);
}

struct Case {
  std::string input;
  std::string expected;
};

void expect_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(events(c.input), c.expected) << c.input;
}

TEST(JsonPullReader, ReadsEveryKindOfValue) {
  expect_all({
      {R"({"a": [1, -2.5e+3, true, false, null, "x"], "b": {}})",
       "{ k:a [ n:1 n:-2.5e+3 true false null s:x ] k:b { } } end"},
      {" \t\r\n 0 \n", "n:0 end"},
      {R"("\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00")", "s:\"\\/\b\f\n\r\té😀 end"},
      {R"(["\u0000"])", std::string("[ s:\0 ] end", 11)},
      {"\xEF\xBB\xBF[\"ж\"]", "[ s:ж ] end"},
      {"[]", "[ ] end"},
      {"[[[]]]", "[ [ [ ] ] ] end"},
  });
}

TEST(JsonPullReader, ReadsUtf16ThroughItsUtf8Form) {
  const std::string little("\xFF\xFE[\0" "1\0]\0", 8);
  const std::string big("[\0", 2);
  expect_all({
      {little, "[ n:1 ] end"},
      {std::string("\0[\0" "1\0]", 6), "[ n:1 ] end"},
      {std::string("[\0" "1\0]\0", 6), "[ n:1 ] end"},
      {std::string("\xFF\xFE[\0\x00\xD8]\0", 8), "[ fail: JSON: строка 1, столбец 2: неверный UTF-16: суррогат D800 без пары"},
  });
}

// RFC 8259's numbers, which are stricter than the decimal syntax the readers otherwise take.
TEST(JsonPullReader, HoldsNumbersToJsonsGrammar) {
  expect_all({
      {"[0, -0, 10, 1.5, 1e5, 1E-5, 1.5e+05, -0.0]", "[ n:0 n:-0 n:10 n:1.5 n:1e5 n:1E-5 n:1.5e+05 n:-0.0 ] end"},
      {"[+1]", "[ fail: JSON: строка 1, столбец 2: неожиданный символ «+»"},
      {"[01]", "[ fail: JSON: строка 1, столбец 3: неверное число"},
      {"[1.]", "[ fail: JSON: строка 1, столбец 4: неверное число"},
      {"[.5]", "[ fail: JSON: строка 1, столбец 2: неожиданный символ «.»"},
      {"[1e]", "[ fail: JSON: строка 1, столбец 4: неверное число"},
      {"[-]", "[ fail: JSON: строка 1, столбец 3: неверное число"},
      {"[1.2.3]", "[ fail: JSON: строка 1, столбец 5: неверное число"},
      {"[NaN]", "[ fail: JSON: строка 1, столбец 2: неожиданный символ «N»"},
      {"[Infinity]", "[ fail: JSON: строка 1, столбец 2: неожиданный символ «I»"},
      {"-", "fail: JSON: строка 1, столбец 2: неверное число"},
      {"1", "n:1 end"},
  });
}

TEST(JsonPullReader, TellsWhereAndWhyTheDocumentIsMalformed) {
  expect_all({
      {"", "fail: JSON: строка 1, столбец 1: файл пуст"},
      {"  \n ", "fail: JSON: строка 2, столбец 2: файл пуст"},
      {"{\"a\":1,}", "{ k:a n:1 fail: JSON: строка 1, столбец 8: неожиданный символ «}»"},
      {"[1,]", "[ n:1 fail: JSON: строка 1, столбец 4: неожиданный символ «]»"},
      {"[1 2]", "[ n:1 fail: JSON: строка 1, столбец 4: неожиданный символ «2»"},
      {"{\"a\" 1}", "{ fail: JSON: строка 1, столбец 6: неожиданный символ «1»"},
      {"{1:2}", "{ fail: JSON: строка 1, столбец 2: неожиданный символ «1»"},
      {"[1]\n]", "[ n:1 ] fail: JSON: строка 2, столбец 1: лишний текст после документа"},
      {"[1] [2]", "[ n:1 ] fail: JSON: строка 1, столбец 5: лишний текст после документа"},
      {"[\"ж\" x]", "[ s:ж fail: JSON: строка 1, столбец 6: неожиданный символ «x»"},
      {"[\n\"abc", "[ fail: JSON: строка 2, столбец 5: файл оборван посреди значения"},
      {"[tru]", "[ fail: JSON: строка 1, столбец 5: неожиданный символ «]»"},
      {"[nul", "[ fail: JSON: строка 1, столбец 5: файл оборван посреди значения"},
      {"[\"a\tb\"]", "[ fail: JSON: строка 1, столбец 4: управляющий символ в строке (байт 0x09)"},
      {"[\"\\x\"]", "[ fail: JSON: строка 1, столбец 3: неверная escape-последовательность в строке"},
      {"[\"\\u12G4\"]", "[ fail: JSON: строка 1, столбец 4: неверная escape-последовательность в строке"},
      {"[\"\\udc00\"]", "[ fail: JSON: строка 1, столбец 3: \\uDC00: половина суррогатной пары без второй"},
      {"[\"\\ud800x\"]", "[ fail: JSON: строка 1, столбец 3: \\uD800: половина суррогатной пары без второй"},
      {"[\"\xC3\x28\"]", "[ fail: JSON: строка 1, столбец 3: неверный UTF-8 в строке (байт 0xC3)"},
      {"[\"жж\xD0\x28\"]", "[ fail: JSON: строка 1, столбец 5: неверный UTF-8 в строке (байт 0xD0)"},
      {"[\"жж\xD0", "[ fail: JSON: строка 1, столбец 5: неверный UTF-8 в строке (байт 0xD0)"},
      {"[\"жж\" x]", "[ s:жж fail: JSON: строка 1, столбец 7: неожиданный символ «x»"},
      {"[\"\xED\xA0\x80\"]", "[ fail: JSON: строка 1, столбец 3: неверный UTF-8 в строке (байт 0xED)"},
      {"[\"\xC0\xAF\"]", "[ fail: JSON: строка 1, столбец 3: неверный UTF-8 в строке (байт 0xC0)"},
      {"\xD0\xB6", "fail: JSON: строка 1, столбец 1: неожиданный символ байт 0xD0"},
      {"{'a':1}", "{ fail: JSON: строка 1, столбец 2: неожиданный символ «'»"},
      {"// comment\n1", "fail: JSON: строка 1, столбец 1: неожиданный символ «/»"},
  });
}

TEST(JsonPullReader, KeepsOnlyTheBeginningOfLongTexts) {
  const std::string long_string(JsonPullReader::max_kept_bytes + 10, 'a');
  const std::string kept(JsonPullReader::max_kept_bytes, 'a');
  const std::string exact(JsonPullReader::max_kept_bytes, 'b');
  const std::string digits(2000, '7');
  EXPECT_EQ(events("[\"" + long_string + "\"]"), "[ s:" + kept + "(cut) ] end");
  EXPECT_EQ(events("[\"" + exact + "\"]"), "[ s:" + exact + " ] end");
  EXPECT_EQ(events("[" + digits + "]"), "[ n:" + digits.substr(0, JsonPullReader::max_number_bytes) + "(cut) ] end");
  EXPECT_EQ(events("[" + digits.substr(0, 400) + "]"), "[ n:" + digits.substr(0, 400) + " ] end");
  // Cut at the byte, inside a character or not, as the kept bytes fall.
  std::string cyrillic;
  for (int i = 0; i < 200; ++i) cyrillic += "ж";
  for (const std::string& text : {cyrillic, "a" + cyrillic}) {
    EXPECT_EQ(events("[\"" + text + "\"]"), "[ s:" + text.substr(0, JsonPullReader::max_kept_bytes) + "(cut) ] end");
  }
}

TEST(JsonPullReader, RefusesNestingPastItsLimit) {
  const std::size_t limit = JsonPullReader::max_depth;
  const std::string at_limit = std::string(limit, '[') + std::string(limit, ']');
  MemorySource source(at_limit);
  JsonPullReader reader(source);
  std::size_t events = 0;
  for (auto event = reader.next(); event && event->kind != JsonEventKind::end_of_input; event = reader.next()) ++events;
  EXPECT_EQ(events, 2 * limit);
  EXPECT_EQ(events_at(std::string(limit + 1, '['), 8192).substr(limit * 2),
            "fail: JSON: строка 1, столбец 10001: массивы и объекты вложены глубже 10000 уровней");
}

}  // namespace
}  // namespace quorvela
