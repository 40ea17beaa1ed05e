// Markup and numbers are ASCII: runs of ASCII units go 8 at a time where SSE2 is there, and the
// rest one character at a time.
#include "convert/text/utf16.h"

#include "convert/text/byte_scan.h"

namespace quorvela {
namespace {

bool is_surrogate(std::uint16_t unit) { return (unit & 0xF800) == 0xD800; }
bool is_high_surrogate(std::uint16_t unit) { return (unit & 0xFC00) == 0xD800; }
bool is_low_surrogate(std::uint16_t unit) { return (unit & 0xFC00) == 0xDC00; }

bool is_printable_ascii(unsigned char c) { return c > 0x20 && c < 0x7F; }

// Writes the code point's UTF-8 at out (room for 4 bytes); returns the bytes written.
std::size_t put_utf8(char* out, std::uint32_t code_point) {
  const auto byte = [](std::uint32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
  if (code_point < 0x80) {
    out[0] = byte(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = byte(0xC0 | code_point >> 6);
    out[1] = byte(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    out[0] = byte(0xE0 | code_point >> 12);
    out[1] = byte(0x80 | (code_point >> 6 & 0x3F));
    out[2] = byte(0x80 | (code_point & 0x3F));
    return 3;
  }
  out[0] = byte(0xF0 | code_point >> 18);
  out[1] = byte(0x80 | (code_point >> 12 & 0x3F));
  out[2] = byte(0x80 | (code_point >> 6 & 0x3F));
  out[3] = byte(0x80 | (code_point & 0x3F));
  return 4;
}

#if QUORVELA_SCAN_SSE2
// Copies the 8-unit blocks of ASCII at the start of in (in_size bytes) to out (out_size
// bytes), as long as both have room for a whole block; returns the units copied.
std::size_t copy_ascii_blocks(const char* in, std::size_t in_size, char* out, std::size_t out_size, Utf16Order order) {
  std::size_t units = 0;
  const __m128i not_ascii = _mm_set1_epi16(static_cast<short>(0xFF80));
  while ((units + 8) * 2 <= in_size && units + 8 <= out_size) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + units * 2));
    if (order == Utf16Order::big_endian) block = _mm_or_si128(_mm_slli_epi16(block, 8), _mm_srli_epi16(block, 8));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(block, not_ascii), _mm_setzero_si128());
    if (_mm_movemask_epi8(ascii) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + units), _mm_packus_epi16(block, block));
    units += 8;
  }
  return units;
}
#endif

}  // namespace

std::optional<Utf16Order> utf16_order_at_start(std::string_view start) {
  if (start.size() < 2) return std::nullopt;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(start[i]); };
  if (b(0) == 0xFF && b(1) == 0xFE) return Utf16Order::little_endian;
  if (b(0) == 0xFE && b(1) == 0xFF) return Utf16Order::big_endian;
  if (start.size() < utf16_signature_size) return std::nullopt;
  if (b(0) == '<' && b(1) == 0 && is_printable_ascii(b(2)) && b(3) == 0) return Utf16Order::little_endian;
  if (b(0) == 0 && b(1) == '<' && b(2) == 0 && is_printable_ascii(b(3))) return Utf16Order::big_endian;
  return std::nullopt;
}

Utf16Transcoded utf16_to_utf8(std::string_view in, Utf16Order order, std::span<char> out) {
  Utf16Transcoded done;
  std::size_t i = 0;  // input bytes taken
  std::size_t o = 0;  // output bytes written
  for (;;) {
#if QUORVELA_SCAN_SSE2
    const std::size_t units = copy_ascii_blocks(in.data() + i, in.size() - i, out.data() + o, out.size() - o, order);
    i += units * 2;
    o += units;
#endif
    if (in.size() - i < 2) break;
    const std::uint16_t unit = utf16_unit(in.data() + i, order);
    std::uint32_t code_point = unit;
    std::size_t taken = 2;
    if (is_surrogate(unit)) {
      if (!is_high_surrogate(unit)) {
        done.stop = Utf16Stop::unpaired_surrogate;
        done.unit = unit;
        break;
      }
      if (in.size() - i < 4) break;  // its other half is in the input that follows
      const std::uint16_t low = utf16_unit(in.data() + i + 2, order);
      if (!is_low_surrogate(low)) {
        done.stop = Utf16Stop::unpaired_surrogate;
        done.unit = unit;
        break;
      }
      code_point = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) + (low - 0xDC00u);
      taken = 4;
    }
    if (out.size() - o < 4) {
      char spare[4];
      const std::size_t n = put_utf8(spare, code_point);
      if (out.size() - o < n) break;
      for (std::size_t k = 0; k < n; ++k) out[o + k] = spare[k];
      o += n;
    } else {
      o += put_utf8(out.data() + o, code_point);
    }
    i += taken;
  }
  done.read = i;
  done.written = o;
  return done;
}

}  // namespace quorvela
