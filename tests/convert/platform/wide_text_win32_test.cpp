// UTF-16 from the shell to the UTF-8 the conversions take, and back; malformed text is refused.
#include "convert/platform/wide_text.h"

#include <gtest/gtest.h>

namespace quorvela::platform {
namespace {

TEST(WideText, ConvertsBothWays) {
  const struct {
    std::wstring wide;
    std::string utf8;
  } cases[] = {
      {L"", ""},
      {L"C:\\zones\\a.kml", "C:\\zones\\a.kml"},
      {L"C:\\\u0417\u043e\u043d\u044b\\\u0451.kml", "C:\\Зоны\\ё.kml"},
      {L"\U0001F30D", "\xF0\x9F\x8C\x8D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_from_wide(c.wide), c.utf8) << c.utf8;
    EXPECT_EQ(wide_from_utf8(c.utf8), c.wide) << c.utf8;
  }
}

TEST(WideText, RefusesMalformedText) {
  EXPECT_EQ(utf8_from_wide(std::wstring(1, static_cast<wchar_t>(0xD800))), std::nullopt);
  EXPECT_EQ(utf8_from_wide(L"a" + std::wstring(1, static_cast<wchar_t>(0xDC00))), std::nullopt);
  EXPECT_EQ(wide_from_utf8("a\xFF"), std::nullopt);
  EXPECT_EQ(wide_from_utf8("\xC3"), std::nullopt);
}

}  // namespace
}  // namespace quorvela::platform
