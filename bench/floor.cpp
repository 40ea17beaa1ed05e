// The floor: what reading a file and turning its numbers into doubles costs at the least. It
// reads with 8,192-byte reads and hands every token that starts like a number to fast_float,
// with no syntax check, no structure and no output. The converter is held to its throughput.
#include <fast_float/fast_float.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t read_size = 8192;

// Bytes that may belong to a number, and bytes that may start one.
constexpr std::array<bool, 256> make_class(bool start) {
  std::array<bool, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = true;
  table['-'] = table['+'] = table['.'] = true;
  if (!start) table['e'] = table['E'] = true;
  return table;
}
constexpr auto number_byte = make_class(false);
constexpr auto number_start = make_class(true);

struct Tally {
  unsigned long long numbers = 0;
  double sum = 0;  // printed, so the parsing cannot be optimised away
};

void parse_numbers(const char* p, const char* end, Tally& tally) {
  while (p != end) {
    if (!number_start[static_cast<unsigned char>(*p)]) {
      ++p;
      continue;
    }
    double value;
    const auto result = fast_float::from_chars(p, end, value);
    if (result.ec == std::errc() && result.ptr != p) {
      ++tally.numbers;
      tally.sum += value;
      p = result.ptr;
    } else {
      ++p;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  // The unfinished number at the end of one read is carried to the front of the next.
  static char buffer[2 * read_size];
  std::size_t carried = 0;
  Tally tally;
  for (;;) {
    const ssize_t got = ::read(fd, buffer + carried, read_size);
    if (got < 0) {
      std::perror(argv[1]);
      return 1;
    }
    const std::size_t filled = carried + static_cast<std::size_t>(got);
    std::size_t cut = filled;
    if (got != 0) {
      while (cut > 0 && number_byte[static_cast<unsigned char>(buffer[cut - 1])]) --cut;
      if (filled - cut > read_size) cut = filled;  // an absurdly long token: parse it in pieces
    }
    parse_numbers(buffer, buffer + cut, tally);
    carried = filled - cut;
    std::memmove(buffer, buffer + cut, carried);
    if (got == 0) break;
  }
  ::close(fd);
  std::printf("%llu numbers, sum %.6f\n", tally.numbers, tally.sum);
  return 0;
}
