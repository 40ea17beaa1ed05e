// The floor: what reading a file and turning its numbers into doubles costs at the least. It
// reads with 8,192-byte reads and hands every token that starts like a number to fast_float,
// with no syntax check and no structure. The converter is held to its throughput.
// Given OUTPUT, it is the writing floor: each value also goes out as a 4-byte integer (its
// millionths, truncated) in 64 KiB blocks to OUTPUT, truncated at the start, as the records do.
#include <fast_float/fast_float.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The reading floor's output: none.
struct NoOutput {
  void add(double) {}
  void finish() {}
};

// The writing floor's output: values as 4-byte integers, written a 64 KiB block at a time.
class BlockOutput {
 public:
  BlockOutput(int fd, const char* name) : fd_(fd), name_(name) {}

  void add(double value) {
    block_[used_++] = to_int32(value * 1e6);
    if (used_ == block_.size()) write_block();
  }

  void finish() {
    write_block();
    if (::close(fd_) != 0) fail();
  }

 private:
  // Any token converts, so out of range and NaN are clamped rather than left undefined.
  static std::int32_t to_int32(double scaled) {
    if (!(scaled > -2147483648.0)) return INT32_MIN;
    if (!(scaled < 2147483647.0)) return INT32_MAX;
    return static_cast<std::int32_t>(scaled);
  }

  void write_block() {
    const char* p = reinterpret_cast<const char*>(block_.data());
    std::size_t left = used_ * sizeof(std::int32_t);
    while (left > 0) {
      const ssize_t put = ::write(fd_, p, left);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) fail();
      p += put;
      left -= static_cast<std::size_t>(put);
    }
    used_ = 0;
  }

  [[noreturn]] void fail() const {
    std::perror(name_);
    std::exit(1);
  }

  int fd_;
  const char* name_;
  std::size_t used_ = 0;
  std::array<std::int32_t, 65536 / sizeof(std::int32_t)> block_{};
};

template <typename Output>
void parse_numbers(const char* p, const char* end, Tally& tally, Output& output) {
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
      output.add(value);
      p = result.ptr;
    } else {
      ++p;
    }
  }
}

template <typename Output>
int read_numbers(int fd, const char* name, Output& output) {
  // The unfinished number at the end of one read is carried to the front of the next.
  static char buffer[2 * read_size];
  std::size_t carried = 0;
  Tally tally;
  for (;;) {
    const ssize_t got = ::read(fd, buffer + carried, read_size);
    if (got < 0) {
      std::perror(name);
      return 1;
    }
    const std::size_t filled = carried + static_cast<std::size_t>(got);
    std::size_t cut = filled;
    if (got != 0) {
      while (cut > 0 && number_byte[static_cast<unsigned char>(buffer[cut - 1])]) --cut;
      if (filled - cut > read_size) cut = filled;  // an absurdly long token: parse it in pieces
    }
    parse_numbers(buffer, buffer + cut, tally, output);
    carried = filled - cut;
    std::memmove(buffer, buffer + cut, carried);
    if (got == 0) break;
  }
  ::close(fd);
  output.finish();
  std::printf("%llu numbers, sum %.6f\n", tally.numbers, tally.sum);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s FILE [OUTPUT]\n", argv[0]);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  if (argc == 2) {
    NoOutput none;
    return read_numbers(fd, argv[1], none);
  }
  const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    std::perror(argv[2]);
    return 1;
  }
  static BlockOutput output(out, argv[2]);
  return read_numbers(fd, argv[1], output);
}
