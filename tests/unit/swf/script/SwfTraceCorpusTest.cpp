// Runs every case of the recorded trace corpus (movies with the trace() output the Flash Player
// printed for them, ../shared/testdata/swf-avm1 or $LUMAVANT_TESTDATA/swf-avm1) as the corpus
// README says and compares our output with it: exact text, or line by line with a tolerance for
// numbers where the case asks for approximations. Cases we do not match yet are listed in
// SwfTraceCorpusKnown.h with their cause; a listed case that starts to match fails too, so that
// the list stays true. With $LUMAVANT_TRACE_CORPUS_OUT set, our output of each case is written
// there as <case>.txt.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "SharedTestData.h"
#include "TraceRun.h"
#include "swf/script/SwfTraceCorpusKnown.h"

namespace lumavant::swf {
namespace {

namespace fs = std::filesystem;

// Checks the player's trace() output against recorded text, one googletest case per row of the
// corpus table. ReadCases builds the parameter list while the suite is being registered, before
// any test runs, and the test body hands each row to RunCase. RunCase collects the viewport, the
// input events and the movie bytes, runs them, and passes the output to Difference along with the
// expected text. From there on a string carries the verdict: empty means a match, anything else
// says what differs. The test then weighs that string against the table of known differences.
fs::path TraceCorpusFolder() {
  return test_support::SharedTestData() / "swf-avm1";
}

struct TraceCase {
  std::string Name;
  int Frames = 1;
  bool HasInput = false;
  bool Approximate = false;
};

// Rows with fewer than four tab-separated fields are skipped. A missing file yields no rows, so it
// ends in the "absent" case below.
std::vector<TraceCase> ReadCases() {
  std::vector<TraceCase> cases;
  std::ifstream in(TraceCorpusFolder() / "cases.tsv");
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    TraceCase c;
    std::string frames, input, compare;
    if (std::getline(fields, c.Name, '\t') && std::getline(fields, frames, '\t') &&
        std::getline(fields, input, '\t') && std::getline(fields, compare, '\t')) {
      // The column must hold a number: std::stoi throws otherwise, and this runs during
      // registration, outside the test's try block.
      c.Frames = std::stoi(frames);
      c.HasInput = input != "-";
      c.Approximate = compare == "approximations";
      cases.push_back(c);
    }
  }
  if (cases.empty())
    cases.push_back({"absent"});
  return cases;
}

// Carriage returns are dropped so that CRLF and LF files compare equal. A file that cannot be
// opened reads as empty text, so without a test.toml a case has no viewport and no approximations.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// The [approximations] table of a case's test.toml.
struct Approximations {
  double Epsilon = 0;
  double MaxRelative = 0;
  std::vector<std::regex> Patterns;
};

// Reads line by line, not as full TOML: a key must start its line and its whole value must stand
// on that line.
Approximations ReadApproximations(const fs::path& toml) {
  Approximations a;
  std::istringstream in(ReadText(toml));
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    // A line starting with [" is taken as array contents rather than a table heading, so it leaves
    // inTable as it was.
    if (line.rfind('[', 0) == 0 && line.rfind("[\"", 0) != 0) {
      inTable = line.rfind("[approximations]", 0) == 0;
      continue;
    }
    const auto eq = line.find('=');
    if (!inTable || eq == std::string::npos)
      continue;
    // "epsilon = 0.01" gives the key "epsilon" and the value " 0.01"; std::stod skips the leading
    // space.
    const std::string key = line.substr(0, line.find_first_of(" =")), value = line.substr(eq + 1);
    if (key == "epsilon")
      a.Epsilon = std::stod(value);
    else if (key == "max_relative")
      a.MaxRelative = std::stod(value);
    else if (key == "number_patterns") {
      // ["a", "b"], each pattern with TOML's doubled backslashes
      static const std::regex kQuoted("\"((?:[^\"\\\\]|\\\\.)*)\"");
      // The expression takes a backslash together with the character after it, so an escaped quote
      // does not end a pattern early.
      for (std::sregex_iterator it(value.begin(), value.end(), kQuoted), end; it != end; ++it) {
        std::string pattern = (*it)[1];
        // \\d becomes \d. Stepping past the backslash that was kept makes four of them two, not
        // one.
        for (std::size_t at = 0; (at = pattern.find("\\\\", at)) != std::string::npos; ++at)
          pattern.erase(at, 1);
        a.Patterns.emplace_back(pattern);
      }
    }
  }
  return a;
}

// The whole text must be a number: "12px" fails although strtod reads 12 from it. On false,
// *number may still have been overwritten.
bool ParseNumber(const std::string& text, double* number) {
  if (text.empty())
    return false;
  char* end = nullptr;
  *number = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// Equality comes first because the difference of two equal infinities is NaN, which fails both
// comparisons. With MaxRelative 0.01, 100 and 101 match: 1 is at most 1.01.
bool Near(double a, double b, const Approximations& rule) {
  if (a == b || (std::isnan(a) && std::isnan(b)))
    return true;
  const double difference = std::abs(a - b);
  return difference <= rule.Epsilon ||
         difference <= rule.MaxRelative * std::max(std::abs(a), std::abs(b));
}

// Two lines that are both plain numbers are settled by Near alone. Otherwise they must be
// identical, or both fit one pattern in full with every captured group a number near its
// counterpart.
bool LinesMatch(const std::string& ours, const std::string& theirs, const Approximations& rule) {
  double a, b;
  if (ParseNumber(ours, &a) && ParseNumber(theirs, &b))
    return Near(a, b, rule);
  if (ours == theirs)
    return true;
  for (const std::regex& pattern : rule.Patterns) {
    std::smatch m1, m2;
    if (!std::regex_match(ours, m1, pattern) || !std::regex_match(theirs, m2, pattern))
      continue;
    bool all = m1.size() == m2.size();
    // Group 0 is the whole line, so the numbers start at 1.
    for (std::size_t i = 1; all && i < m1.size(); ++i)
      all = ParseNumber(m1[i], &a) && ParseNumber(m2[i], &b) && Near(a, b, rule);
    if (all)
      return true;
  }
  return false;
}

// A final newline adds no line: "a\n" and "a" both give one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Empty when ours matches, else the first line that differs.
std::string Difference(const std::string& ours, const std::string& expected,
                       const Approximations* rule) {
  const std::vector<std::string> a = Lines(ours), b = Lines(expected);
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string mine = i < a.size() ? a[i] : "<end>", theirs = i < b.size() ? b[i] : "<end>";
    // Under a rule a line missing on either side is a difference; without one the "<end>" marker
    // shows it.
    const bool same =
        rule ? i < a.size() && i < b.size() && LinesMatch(mine, theirs, *rule) : mine == theirs;
    if (!same)
      return "line " + std::to_string(i + 1) + ": ours \"" + mine + "\", expected \"" + theirs +
             "\"";
  }
  // Lines hides a final newline, so "a\n" against "a" gets through the loop and is caught here,
  // for exact comparison only.
  if (!rule && ours != expected)
    return "the text differs in its last line's end";
  return {};
}

// test.toml's `viewport_dimensions = { width = W, height = H, scale_factor = S }`, if any.
test_support::Viewport ReadViewport(const fs::path& toml) {
  static const std::regex kViewport(
      "viewport_dimensions\\s*=\\s*\\{\\s*width\\s*=\\s*([0-9.]+)\\s*,\\s*height\\s*=\\s*([0-9.]+)"
      "\\s*(?:,\\s*scale_factor\\s*=\\s*([0-9.]+))?");
  const std::string text = ReadText(toml);
  std::smatch m;
  if (!std::regex_search(text, m, kViewport))
    return {};
  // Width 400, height 300 and scale 2 give "400x300@2"; without a scale, "400x300".
  return test_support::ParseViewport(m[1].str() + "x" + m[2].str() +
                                     (m[3].matched ? "@" + m[3].str() : std::string()));
}

std::string RunCase(const TraceCase& c) {
  const fs::path folder = TraceCorpusFolder() / c.Name;
  test_support::TraceRunOptions options;
  options.Frames = c.Frames;
  options.Window = ReadViewport(folder / "test.toml");
  if (c.HasInput)
    options.Input = test_support::ReadInputEvents(ReadText(folder / "input.json"));
  std::ifstream movie(folder / "test.swf", std::ios::binary);
  const std::string ours = test_support::RunForTrace(
      {std::istreambuf_iterator<char>(movie), std::istreambuf_iterator<char>()}, options);
  // Written before the comparison, so matching and differing cases both leave their output.
  if (const char* out = std::getenv("LUMAVANT_TRACE_CORPUS_OUT"))
    std::ofstream(fs::path(out) / (c.Name + ".txt"), std::ios::binary) << ours;
  const Approximations rule = ReadApproximations(folder / "test.toml");
  return Difference(ours, ReadText(folder / "expected.txt"), c.Approximate ? &rule : nullptr);
}

class SwfTraceCorpus : public ::testing::TestWithParam<TraceCase> {};

TEST_P(SwfTraceCorpus, PrintsWhatTheFlashPlayerPrinted) {
  const TraceCase& c = GetParam();
  if (c.Name == "absent")
    GTEST_SKIP() << "the trace corpus is not at " << TraceCorpusFolder()
                 << " (set LUMAVANT_TESTDATA to the folder that holds swf-avm1/)";
  std::string difference;
  // An exception becomes a difference like any other, so a case that throws can also be listed as
  // known.
  try {
    difference = RunCase(c);
  } catch (const std::exception& e) {
    difference = std::string("error: ") + e.what();
  }
  const auto known = kTraceKnownDifferences.find(c.Name);
  if (known == kTraceKnownDifferences.end()) {
    EXPECT_EQ(difference, "");
  } else if (difference.empty()) {
    ADD_FAILURE() << "now matches: remove it from the known differences";
  } else {
    GTEST_SKIP() << "known difference (" << known->second << "): " << difference;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SwfTraceCorpus, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<TraceCase>& info) {
                           // googletest accepts only letters, digits and underscores here, and
                           // names must stay distinct after the replacement: "a-b" and "a_b" would
                           // collide.
                           std::string name = info.param.Name;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return name;
                         });

}  // namespace
}  // namespace lumavant::swf
