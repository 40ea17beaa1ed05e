// fontconfig implementation of system_font.h.
//
// Implemented:
//  [X] The best sans-serif match in TrueType format for Russian, after the user's substitutions.
//  [X] A check that the match really holds Cyrillic letters (fontconfig returns its closest
//      match even when none covers the language); nothing otherwise.
//  [X] The path as fontconfig gives it (file names are bytes on Linux).
#include <fontconfig/fontconfig.h>

#include <memory>

#include "app/platform/system_font.h"

namespace quorvela {
namespace {

struct PatternFree {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

bool covers_russian(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  for (FcChar32 letter : {U'А', U'я', U'Ё', U'ё'}) {
    if (!FcCharSetHasChar(chars, letter)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> find_cyrillic_font() {
  if (FcInit() == FcFalse) return std::nullopt;
  Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ru:fontformat=TrueType")));
  if (!wanted) return std::nullopt;
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern font(FcFontMatch(nullptr, wanted.get(), &result));
  if (!font || !covers_russian(font.get())) return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(file));
}

}  // namespace quorvela
