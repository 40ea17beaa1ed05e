// Byte-class tables for the scans that stop at more than one kind of byte: one lookup per byte
// instead of a chain of compares. Built at compile time from a function of the byte.
#pragma once

#include <array>
#include <cstddef>

namespace quorvela {

class ByteClasses {
 public:
  // classify(byte) gives the byte's class: a value, or bits that a scan tests with has().
  template <class Classify>
  constexpr explicit ByteClasses(Classify classify) {
    for (std::size_t c = 0; c < classes_.size(); ++c) classes_[c] = classify(static_cast<unsigned char>(c));
  }

  constexpr unsigned char of(char c) const { return classes_[static_cast<unsigned char>(c)]; }
  constexpr bool has(char c, unsigned char bits) const { return (of(c) & bits) != 0; }

 private:
  std::array<unsigned char, 256> classes_{};
};

}  // namespace quorvela
