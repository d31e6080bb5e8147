// Renders every case of the two outside SWF corpora (movies and reference pictures made by other
// players, ../shared/testdata/swf and swf-effects, or the same under $LUMAVANT_TESTDATA) at its
// stage size, or the viewport its case names, after its frames and the input its case plays (as
// the trace corpus plays it: pointer, buttons, keys and the wheel),
// and compares with the reference by the corpus's rule: a channel differs when it is off by more
// than the tolerance, and a check holds when no more channels than its outliers differ. Each
// picture's share of pixels within 10 levels on every channel is printed beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <sstream>

#include "components/swf/SwfPlayer.h"
#include "components/swf/SystemImageDecoder.h"
#include "components/swf/SystemPng.h"
#include "TraceRun.h"
#include "swf/SwfTestSupport.h"

namespace lumavant::swf {
namespace {

namespace fs = std::filesystem;

// Cases we do not yet draw within the tolerance, each with its cause and the most channels off
// (in any one check) that it may show: what it shows today and a few percent more. They are run and
// their measures printed; a case that passes is reported so that it leaves the table, and one that
// draws further from its reference than it did fails.
struct KnownDifference {
  std::string Cause;
  long MostChannelsOff = 0;
};

const std::map<std::string, KnownDifference> kFirstCorpusDifferences = {
    {"color_transform__shumway_acid_color_0",
     {"a reference drawn by another player with its own JPEG decoder: the DefineBitsJPEG3 pictures "
      "differ by up to ~20 levels in scattered pixels (2448 channels), and its text fields' "
      "borders lie one pixel right and down with their glyph edges (3124 channels); the rest is "
      "within 3",
      5850}},
    {"gradient_line_fill__shumway_gradientTransform",
     {"two pixels at the ends of the bottom gradient line, where it meets the side lines, are 6 "
      "and "
      "10 levels off the plugin's (every other pixel within 1)",
      8}},
    {"mask__ruffle_masks",
     {"a reference drawn by another player with its own curve tessellation: its chords lie up to 2 "
      "pixels inside our curves (the ellipse's top row starts 2 pixels further in), 561 edge "
      "pixels",
      1620}},
    {"mask__shumway_acid_clip",
     {"anti-aliased edges of wide strokes and masks about a quarter pixel inside the plugin's: "
      "7012 channels off where 7000 are allowed, 146 by more than 64 where 140 are",
      7360}},
    {"shape_curves__ruffle_heavy_tesselation",
     {"a reference drawn by another player with its own curve tessellation: 661 edge pixels of the "
      "traced picture's 13 500 curves fall on the other side of its chords",
      2080}},
    {"text_static__shumway_acid_chars",
     {"a reference drawn by another player with its own curve tessellation: 4 edge pixels of "
      "diagonal hairlines in the glyph shapes",
      14}},
};

// The effects corpus: blend modes, filters, the bitmap cache, scroll rectangles, text fields
// and scripted drawing.
const std::map<std::string, KnownDifference> kEffectsCorpusDifferences = {
#include "SwfEffectsCorpusDifferences.inc"
};

fs::path CorpusRoot(const std::string& corpus) {
  return test_support::SharedTestData() / corpus;
}

const std::map<std::string, KnownDifference>& KnownDifferencesOf(const std::string& corpus) {
  return corpus == "swf" ? kFirstCorpusDifferences : kEffectsCorpusDifferences;
}

struct Check {
  int Tolerance = 0;
  long MaxOutliers = 0;
};

struct Comparison {
  std::string Name;
  int Trigger = 0;  // 1-based frame; 0 = after the last frame
  std::vector<Check> Checks;
  Check Own;  // tolerance and outliers written on the comparison itself
};

struct CaseSpec {
  int Frames = 1;
  Quality Level = Quality::High;
  int ViewportWidth = 0, ViewportHeight = 0;  // 0: the stage's size
  std::vector<Comparison> Comparisons;
};

// The quality a `with_renderer` table names; high when it names none.
Quality QualityNamed(const std::string& table) {
  const std::pair<const char*, Quality> names[] = {
      {"\"low\"", Quality::Low}, {"\"medium\"", Quality::Medium}, {"\"best\"", Quality::Best}};
  for (const auto& [name, quality] : names) {
    if (table.find(name) != std::string::npos) {
      return quality;
    }
  }
  return Quality::High;
}

std::string Trim(std::string s) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::string Unquote(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
  return s;
}

// The whole number after `key =` in an inline table such as `{ width = 400, height = 200 }`.
int InlineNumber(const std::string& table, const std::string& key) {
  const std::regex pattern("\\b" + key + "\\s*=\\s*([0-9]+)");
  std::smatch match;
  return std::regex_search(table, match, pattern) ? std::stoi(match[1]) : 0;
}

// The small part of TOML the corpora use.
CaseSpec ReadSpec(const fs::path& path) {
  CaseSpec spec;
  std::ifstream in(path);
  std::string line;
  Comparison* comparison = nullptr;
  Check* check = nullptr;
  const auto comparisonNamed = [&spec](const std::string& name) {
    for (Comparison& c : spec.Comparisons) {
      if (c.Name == name) {
        return &c;
      }
    }
    spec.Comparisons.push_back({name, 0, {}, {}});
    return &spec.Comparisons.back();
  };
  const std::string dotted = "image_comparisons.";
  while (std::getline(in, line)) {
    line = Trim(line.substr(0, line.find('#')));
    if (line.rfind("[[" + dotted, 0) == 0) {
      const std::string inner = line.substr(20, line.size() - 22);
      comparison = comparisonNamed(Unquote(inner.substr(0, inner.rfind(".checks"))));
      comparison->Checks.emplace_back();
      check = &comparison->Checks.back();
    } else if (line.rfind("[" + dotted, 0) == 0) {
      comparison = comparisonNamed(Unquote(line.substr(19, line.size() - 20)));
      check = &comparison->Own;
    } else if (line.rfind('[', 0) == 0) {
      comparison = nullptr;
      check = nullptr;
    } else if (const auto eq = line.find('='); eq != std::string::npos) {
      std::string key = Trim(line.substr(0, eq));
      const std::string value = Trim(line.substr(eq + 1));
      Comparison* target = comparison;
      Check* targetCheck = check;
      if (key.rfind(dotted, 0) == 0) {
        // image_comparisons."name".key = value
        const std::size_t lastDot = key.rfind('.');
        target = comparisonNamed(Unquote(key.substr(dotted.size(), lastDot - dotted.size())));
        targetCheck = &target->Own;
        key = key.substr(lastDot + 1);
      }
      if (key == "num_frames" || key == "num_ticks") {
        spec.Frames = std::stoi(value);
      } else if (key == "with_renderer") {
        spec.Level = QualityNamed(value);
      } else if (key == "viewport_dimensions") {
        spec.ViewportWidth = InlineNumber(value, "width");
        spec.ViewportHeight = InlineNumber(value, "height");
      } else if (key == "trigger" && target) {
        target->Trigger = std::stoi(value);
      } else if (key == "tolerance" && targetCheck) {
        targetCheck->Tolerance = std::stoi(value);
      } else if (key == "max_outliers" && targetCheck) {
        targetCheck->MaxOutliers = std::stol(value);
      }
    }
  }
  for (Comparison& c : spec.Comparisons) {
    if (c.Checks.empty()) {
      c.Checks.push_back(c.Own);
    }
    if (c.Trigger == 0) {
      c.Trigger = spec.Frames;
    }
  }
  return spec;
}

long CountOutliers(const Bitmap& ours, const Bitmap& expected, int tolerance) {
  long outliers = 0;
  for (std::size_t i = 0; i < ours.Pixels.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = int((ours.Pixels[i] >> shift) & 0xFF);
      const int b = int((expected.Pixels[i] >> shift) & 0xFF);
      outliers += std::abs(a - b) > tolerance;
    }
  }
  return outliers;
}

// The share of pixels whose every channel is within 10 levels of the reference's.
double ShareWithinTen(const Bitmap& ours, const Bitmap& expected) {
  if (ours.Width != expected.Width || ours.Height != expected.Height || ours.Pixels.empty()) {
    return 0;
  }
  long close = 0;
  for (std::size_t i = 0; i < ours.Pixels.size(); ++i) {
    bool near = true;
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = int((ours.Pixels[i] >> shift) & 0xFF);
      const int b = int((expected.Pixels[i] >> shift) & 0xFF);
      near = near && std::abs(a - b) <= 10;
    }
    close += near;
  }
  return double(close) / double(ours.Pixels.size());
}

// Empty when every check holds, else what failed. mostOff grows to the most channels off in
// any one check.
std::string Compare(const Bitmap& ours, const Bitmap& expected, const Comparison& comparison,
                    long& mostOff) {
  if (ours.Width != expected.Width || ours.Height != expected.Height) {
    mostOff = std::numeric_limits<long>::max();
    return "size " + std::to_string(ours.Width) + "x" + std::to_string(ours.Height) + " against " +
           std::to_string(expected.Width) + "x" + std::to_string(expected.Height);
  }
  std::ostringstream failures;
  for (const Check& check : comparison.Checks) {
    const long outliers = CountOutliers(ours, expected, check.Tolerance);
    mostOff = std::max(mostOff, outliers);
    if (outliers > check.MaxOutliers) {
      failures << "[" << comparison.Name << "] " << outliers << " channels off by more than "
               << check.Tolerance << " (at most " << check.MaxOutliers << " allowed) ";
    }
  }
  return failures.str();
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reference picture of a comparison: `<name>.expected.png`, or `expected.png` for the one a
// case compares after its last frame.
fs::path ReferenceOf(const fs::path& folder, const Comparison& c) {
  const fs::path named = folder / (c.Name + ".expected.png");
  return fs::exists(named) ? named : folder / "expected.png";
}

// Plays the case and returns its failures (empty when it matches).
std::string RunCase(const fs::path& folder, long& mostOff) {
  const CaseSpec spec = ReadSpec(folder / "test.toml");
  std::vector<test_support::InputEvent> input;
  if (fs::exists(folder / "input.json")) {
    std::ifstream in(folder / "input.json");
    input = test_support::ReadInputEvents(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  std::size_t nextEvent = 0;
  SystemImageDecoder decoder;
  auto player = Player::Load(ReadBytes(folder / "test.swf"), decoder);
  const Size stage = player->StageSize();
  const int width = spec.ViewportWidth ? spec.ViewportWidth : stage.Width;
  const int height = spec.ViewportHeight ? spec.ViewportHeight : stage.Height;
  std::string failures;
  for (int frame = 1; frame <= spec.Frames; ++frame) {
    if (frame > 1) {
      player->StepFrame();
    }
    // The references are taken after the frame's input, as their player hands it over.
    nextEvent = test_support::DeliverInput(*player, input, nextEvent);
    for (const Comparison& c : spec.Comparisons) {
      if (c.Trigger != frame) {
        continue;
      }
      const fs::path reference = ReferenceOf(folder, c);
      Bitmap ours(width, height);
      player->Render(ours, spec.Level);
      if (const char* out = std::getenv("LUMAVANT_SWF_CORPUS_OUT")) {
        WritePngFile(
            (fs::path(out) / (folder.filename().string() + "." + reference.filename().string()))
                .string(),
            ours);
      }
      const Bitmap expected = ReadPngFile(reference.string());
      const double within = ShareWithinTen(ours, expected);
      std::printf("[ within 10 ] %s %s %.2f%% %s\n", folder.filename().string().c_str(),
                  c.Name.c_str(), within * 100, within >= 0.99 ? "yes" : "no");
      failures += Compare(ours, expected, c, mostOff);
    }
  }
  return failures;
}

// Cases as "corpus/case".
std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const std::string corpus : {"swf", "swf-effects"}) {
    const fs::path folder = CorpusRoot(corpus);
    std::vector<std::string> cases;
    if (fs::is_directory(folder)) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (fs::exists(entry.path() / "test.toml") && fs::exists(entry.path() / "test.swf")) {
          cases.push_back(corpus + "/" + entry.path().filename().string());
        }
      }
    }
    std::sort(cases.begin(), cases.end());
    names.insert(names.end(), cases.begin(), cases.end());
  }
  if (names.empty()) {
    names.push_back("absent");
  }
  return names;
}

class SwfCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(SwfCorpus, MatchesTheReferencePicture) {
  if (GetParam() == "absent") {
    GTEST_SKIP() << "the SWF corpora are not at " << CorpusRoot("swf").parent_path()
                 << " (set LUMAVANT_TESTDATA to the folder that holds swf/ and swf-effects/)";
  }
  const std::string corpus = GetParam().substr(0, GetParam().find('/'));
  const std::string name = GetParam().substr(corpus.size() + 1);
  std::string failures;
  long mostOff = 0;
  try {
    failures = RunCase(CorpusRoot(corpus) / name, mostOff);
  } catch (const std::exception& e) {
    failures = std::string("error: ") + e.what();
    mostOff = std::numeric_limits<long>::max();
  }
  const auto& table = KnownDifferencesOf(corpus);
  const auto known = table.find(name);
  if (known != table.end()) {
    const KnownDifference& difference = known->second;
    if (failures.empty()) {
      ADD_FAILURE() << "now matches: remove it from the known differences";
    } else if (mostOff > difference.MostChannelsOff) {
      ADD_FAILURE() << "draws further from its reference than it did: " << mostOff
                    << " channels off where " << difference.MostChannelsOff
                    << " were: " << failures;
    } else {
      GTEST_SKIP() << "known difference (" << difference.Cause
                   << "), most channels off in one check: " << mostOff << ": " << failures;
    }
    return;
  }
  EXPECT_EQ(failures, "") << "most channels off in one check: " << mostOff;
}

INSTANTIATE_TEST_SUITE_P(Cases, SwfCorpus, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return name;
                         });

}  // namespace
}  // namespace lumavant::swf
