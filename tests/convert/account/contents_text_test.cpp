// The quiet line of what CE0001.INT holds: exact texts for the parts' count and plurals, shapes,
// names (missing, long, on several lines), the cap on the list (three parts all, of four the
// first two) and the forms without parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/account/account_text.h"

namespace quorvela {
namespace {

struct PartOf {
  PartShape shape;
  std::uint64_t count;
  std::string name;  // "" for none
};

// An account of these parts in record order, with part_total counting `more` parts not kept.
ConversionAccount account_of(const std::vector<PartOf>& parts, std::uint64_t more = 0) {
  ConversionAccount account;
  std::uint64_t first = 0;
  for (const PartOf& p : parts) {
    RecordPart part{first, p.count, 0, p.shape, RecordPart::no_name};
    if (!p.name.empty()) {
      part.name = static_cast<std::uint32_t>(account.names.size());
      account.names.push_back(p.name);
    }
    account.parts.push_back(part);
    ++account.parts_of_shape[static_cast<std::size_t>(p.shape)];
    first += p.count;
  }
  account.part_total = parts.size() + more;
  return account;
}

TEST(ContentsText, NamesTheFirstPartsAndCountsTheRest) {
  using enum PartShape;
  const struct {
    ConversionAccount account;
    std::uint64_t points;
    std::string text;
  } cases[] = {
      {account_of({{outer_boundary, 120, "Участок"}}), 120, "1 часть: внешний контур «Участок» (120 точек)"},
      {account_of({{outer_boundary, 120, "Участок"}, {inner_boundary, 12, ""}, {point, 1, "Метка"}}), 133,
       "3 части: внешний контур «Участок» (120 точек), внутренний контур (12), точка «Метка» (1)"},
      {account_of({{point, 1, "A"}, {line_string, 2, "B"}, {other, 3, ""}, {point, 1, "D"}}), 7,
       "4 части: точка «A» (1 точка), линия «B» (2) и ещё 2"},
      {account_of({{line_string, 22, ""}, {line_string, 104, ""}}), 126,
       "2 части: линия (22 точки), линия (104)"},
      {account_of({{line_string, 11, ""}, {line_string, 5, ""}, {line_string, 5, ""}, {line_string, 5, ""},
                   {line_string, 5, ""}}),
       31, "5 частей: линия (11 точек), линия (5) и ещё 3"},
      // More parts than the account keeps: the rest counts them all.
      {account_of({{point, 1, ""}, {point, 1, ""}, {point, 1, ""}}, 4998), 5001,
       "5001 часть: точка (1 точка), точка (1) и ещё 4999"},
      {account_of({{point, 21, ""}}, 20), 41, "21 часть: точка (21 точка) и ещё 20"},
      {account_of({{outer_boundary, 0, "Пусто"}}), 0, "1 часть: внешний контур «Пусто» (0 точек)"},
      // Without parts: a TXT or XML file, or a KML without coordinates.
      {ConversionAccount{}, 120, "зона: 120 точек"},
      {ConversionAccount{}, 1, "зона: 1 точка"},
      {ConversionAccount{}, 3, "зона: 3 точки"},
      {ConversionAccount{}, 11, "зона: 11 точек"},
      {ConversionAccount{}, 0, "зона: 0 точек"},
  };
  for (const auto& c : cases) EXPECT_EQ(contents_text(c.account, c.points), c.text) << c.text;
}

// A narrow window breaks the line only between these pieces: a part and its count stay together.
TEST(ContentsText, ComesInPiecesThatKeepEachPartWhole) {
  using enum PartShape;
  const struct {
    ConversionAccount account;
    std::uint64_t points;
    std::vector<std::string> pieces;
  } cases[] = {
      {account_of({{outer_boundary, 120, "Участок"}}), 120, {"1 часть:", "внешний контур «Участок» (120 точек)"}},
      {account_of({{outer_boundary, 120, "Участок № 5"}, {inner_boundary, 5, ""}, {point, 1, "Метка"}}), 126,
       {"3 части:", "внешний контур «Участок № 5» (120 точек),", "внутренний контур (5),", "точка «Метка» (1)"}},
      {account_of({{line_string, 11, ""}, {line_string, 5, ""}, {line_string, 5, ""}, {line_string, 5, ""}}), 26,
       {"4 части:", "линия (11 точек),", "линия (5)", "и ещё 2"}},
      {ConversionAccount{}, 3, {"зона: 3 точки"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(contents_pieces(c.account, c.points), c.pieces) << c.pieces.front();
    std::string joined;
    for (const std::string& piece : c.pieces) joined += (joined.empty() ? "" : " ") + piece;
    EXPECT_EQ(contents_text(c.account, c.points), joined);
  }
}

TEST(ContentsText, ALongNameIsCutAtACharacterAndANameStaysOnOneLine) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"абвгдеёжзийклмнопрст", "абвгдеёжзийклмнопрст"},  // 20 letters: whole
      {"абвгдеёжзийклмнопрсту", "абвгдеёжзийклмнопрст…"},
      {"Pentagon, Arlington, Virginia", "Pentagon, Arlington,…"},
      {"два\nряда\tи табуляция", "два ряда и табуляция"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(contents_text(account_of({{PartShape::point, 1, c.name}}), 1), "1 часть: точка «" + c.shown + "» (1 точка)")
        << c.name;
  }
}

TEST(ContentsText, EveryShapeHasItsWord) {
  using enum PartShape;
  const struct {
    PartShape shape;
    std::string_view word;
  } cases[] = {
      {point, "точка"}, {line_string, "линия"}, {outer_boundary, "внешний контур"},
      {inner_boundary, "внутренний контур"}, {other, "другое"},
  };
  for (const auto& c : cases) EXPECT_EQ(part_shape_text(c.shape), c.word);
}

}  // namespace
}  // namespace quorvela
