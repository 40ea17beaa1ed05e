// Where a label wider than the panel breaks: between whole pieces, then inside a piece at its
// spaces only when the piece alone is too wide. A width of one unit per character stands in for
// the toolkit's font.
#include "app/label_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/account/account_text.h"
#include "convert/text/utf8.h"

namespace quorvela {
namespace {

float characters(std::string_view text) {
  float n = 0;
  for (const char c : text) n += is_utf8_continuation(c) ? 0.0f : 1.0f;
  return n;
}

std::vector<std::string> lines_at(const std::vector<std::string>& pieces, float width) {
  return label_lines(pieces, width, characters);
}

TEST(LabelLines, PutsWholePiecesOnALineAndBreaksAPieceOnlyWhenItIsTooWideAlone) {
  const struct {
    std::vector<std::string> pieces;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {{"ab cd", "ef"}, 8, {"ab cd ef"}},  // fits: one line
      {{"ab cd", "ef"}, 7, {"ab cd", "ef"}},
      {{"ab cd", "ef gh"}, 6, {"ab cd", "ef gh"}},
      {{"3 части:", "линия (11 точек),", "линия (5)", "и ещё 2"}, 26, {"3 части: линия (11 точек),", "линия (5) и ещё 2"}},
      {{"3 части:", "линия (11 точек),", "линия (5)", "и ещё 2"}, 17, {"3 части:", "линия (11 точек),", "линия (5) и ещё 2"}},
      // A piece too wide alone breaks at its spaces, its words joining the lines around it.
      {{"a", "bb cc dd", "e"}, 5, {"a bb", "cc dd", "e"}},
      // One text as one piece: at its words, as any label.
      {{"Ошибка: файл не найден"}, 12, {"Ошибка: файл", "не найден"}},
      // A word wider than the panel stands alone; the toolkit breaks it at the edge.
      {{"a verylongword b"}, 5, {"a", "verylongword", "b"}},
      {{"a  b"}, 2, {"a", "b"}},  // a run of spaces is one break
      {{""}, 10, {""}},
      {{}, 10, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines_at(c.pieces, c.width), c.lines) << c.pieces.size() << " pieces at " << c.width;
}

// The contents line of many parts at every width: nothing is lost or added, and a part's
// count never stands apart from its shape and name.
TEST(LabelLines, TheContentsLineNeverBreaksInsideAPart) {
  ConversionAccount account;
  const std::vector<std::pair<PartShape, std::uint64_t>> parts = {
      {PartShape::outer_boundary, 120}, {PartShape::inner_boundary, 5}, {PartShape::inner_boundary, 7},
      {PartShape::point, 1}, {PartShape::line_string, 30}};
  std::uint64_t first = 0;
  for (const auto& [shape, count] : parts) {
    account.parts.push_back({first, count, 0, shape, RecordPart::no_name});
    first += count;
  }
  account.part_total = 17;
  const std::vector<std::string> pieces = contents_pieces(account, first);
  ASSERT_EQ(pieces, (std::vector<std::string>{"17 частей:", "внешний контур (120 точек),", "внутренний контур (5)",
                                              "и ещё 15"}));
  const std::string whole = contents_text(account, first);
  for (float width = 27; width <= characters(whole) + 1; ++width) {
    const std::vector<std::string> lines = lines_at(pieces, width);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(characters(line), width) << line;
      EXPECT_FALSE(line.starts_with("(")) << "at width " << width << ": " << line;
      EXPECT_FALSE(line.ends_with("контур")) << "at width " << width << ": " << line;
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, whole) << "at width " << width;
  }
  EXPECT_EQ(lines_at(pieces, 27), (std::vector<std::string>{"17 частей:", "внешний контур (120 точек),",
                                                            "внутренний контур (5)", "и ещё 15"}));
  EXPECT_EQ(lines_at(pieces, 40), (std::vector<std::string>{"17 частей: внешний контур (120 точек),",
                                                            "внутренний контур (5) и ещё 15"}));
  // Narrower than its widest part: that part breaks at its words, and only it.
  EXPECT_EQ(lines_at(pieces, 21), (std::vector<std::string>{"17 частей: внешний", "контур (120 точек),",
                                                            "внутренний контур (5)", "и ещё 15"}));
}

}  // namespace
}  // namespace quorvela
