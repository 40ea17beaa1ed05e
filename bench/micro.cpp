// Micro-benchmarks of the pieces the converters are made of: parse_decimal per number, the
// text line reader and the whole text pair reader per megabyte, all from memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/account/account_recorder.h"
#include "convert/byte_source.h"
#include "convert/conversion_error.h"
#include "convert/number/parse_decimal.h"
#include "convert/readers/text_line_reader.h"
#include "convert/readers/txt_reader.h"
#include "convert/xml/pull_reader.h"

namespace quorvela {
namespace {

// Coordinates as they appear in real files: 6 or 7 decimals, both signs.
std::vector<std::string> sample_numbers(std::size_t count) {
  // The generator is a fixed-seed linear congruential one, so every run measures the same numbers.
  std::vector<std::string> numbers;
  std::uint64_t state = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The shift discards the low bits, which repeat with short periods in such a generator.
    // Despite its name, the value is in ten-millionths: -1800000000 to 1799999999, or -180 to just
    // under 180 degrees.
    const auto micro = static_cast<std::int64_t>((state >> 20) % 3600000000ull) - 1800000000;
    // Adding 10000000 and dropping the leading 1 pads the fraction with zeros: 42 becomes 10000042
    // and then "0000042".
    std::string text = std::to_string(micro / 10000000) + "." + std::to_string(10000000 + (micro < 0 ? -micro : micro) % 10000000).substr(1);
    // Between -1 and 0 the whole part is 0 and prints without a sign, so -5000000 needs its minus
    // added to become "-0.5000000".
    if (micro < 0 && micro > -10000000) text = "-" + text;
    if (i % 2 == 0) text.pop_back();
    numbers.push_back(std::move(text));
  }
  return numbers;
}

// Makes whole lines until the size is reached, so the text may run slightly over. The second
// number steps through the table by 7, which shares no factor with 4096, so the pairs don't simply
// repeat neighbours.
std::string sample_text(std::size_t bytes) {
  const auto numbers = sample_numbers(4096);
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += numbers[i % numbers.size()] + "," + numbers[(i * 7 + 3) % numbers.size()];
    text += i % 10 == 0 ? "\r\n" : "\n";
  }
  return text;
}

// The strings are built before the timed loop, and an iteration parses all 4,096 of them. The
// inverted rate divides the time by numbers parsed: a pass of 40.96 microseconds shows as 10n.
void BM_ParseDecimal(benchmark::State& state) {
  const auto numbers = sample_numbers(4096);
  for (auto _ : state) {
    for (const auto& n : numbers) benchmark::DoNotOptimize(parse_decimal(n));
  }
  // Shown as seconds per number with an SI prefix: "13.4n" is 13.4 ns.
  state.counters["s/number"] = benchmark::Counter(static_cast<double>(numbers.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseDecimal);

void BM_TextLineReader(benchmark::State& state) {
  const std::string text = sample_text(8 << 20);
  for (auto _ : state) {
    // Reading uses up the source, so each iteration needs a new source and reader; their
    // construction is part of the measured time.
    MemorySource source(text);
    TextLineReader lines(source);
    std::size_t count = 0;
    for (;;) {
      auto line = lines.next_line();
      // Two layers are tested: the outer result for an error and the inner optional for the end of
      // the text.
      if (!line || !line->has_value()) break;
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  // Uses the real length, since the sample can exceed 8 MiB by part of a line.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextLineReader)->Unit(benchmark::kMillisecond);

void BM_ReadTxt(benchmark::State& state) {
  const std::string text = sample_text(8 << 20);
  for (auto _ : state) {
    MemorySource source(text);
    // The result lives inside the loop, so releasing it is timed along with the conversion.
    auto points = read_with_account(read_txt, source);
    benchmark::DoNotOptimize(points.has_value());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTxt)->Unit(benchmark::kMillisecond);

// A KML document shaped like real ones: placemarks with a name, a description and one ring of
// indented "lon,lat,0" lines.
std::string sample_kml(std::size_t bytes) {
  const auto numbers = sample_numbers(4096);
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml><Document>\n";
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += "  <Placemark>\n    <name>Zone " + std::to_string(i) + "</name>\n";
    text += "    <description>Surveyed &amp; checked</description>\n";
    text += "    <Polygon><outerBoundaryIs><LinearRing>\n      <coordinates>\n";
    // The offset i makes neighbouring placemarks start at different numbers. Rings aren't closed
    // on their first point, which doesn't matter to a benchmark that only counts events.
    for (std::size_t k = 0; k < 100; ++k) {
      text += "        " + numbers[(i + k) % numbers.size()] + "," + numbers[(i * 7 + k) % numbers.size()] + ",0\n";
    }
    text += "      </coordinates>\n    </LinearRing></outerBoundaryIs></Polygon>\n  </Placemark>\n";
  }
  return text + "</Document></kml>\n";
}

// The pull reader alone: every event of the document, nothing done with them.
void BM_XmlPullReader(benchmark::State& state) {
  const std::string text = sample_kml(8 << 20);
  // Declared outside the loop so that all iterations share one buffer, and growing it isn't paid
  // for again in each pass.
  std::string event_buffer;
  for (auto _ : state) {
    MemorySource source(text);
    XmlPullReader reader(source);
    std::size_t count = 0;
    for (;;) {
      auto event = reader.read_event(event_buffer);
      if (!event) {
        // A parse error marks the benchmark as failed, so a partial pass isn't reported as a
        // speed.
        state.SkipWithError(xml_error_text(event.error()).c_str());
        return;
      }
      if (event->kind == XmlEventKind::end_of_file) break;
      ++count;
    }
    benchmark::DoNotOptimize(count);
    // Each pass reads the same text and sets the same value, so this is a plain count per
    // document, without the end-of-file event.
    state.counters["events"] = static_cast<double>(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XmlPullReader)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvela

// Supplies main, which runs the benchmarks registered by the BENCHMARK lines above.
BENCHMARK_MAIN();
