/*
 * Turns a finished CheckReport into one string, as lines for a terminal or as JSON. Both public
 * functions walk the items, then the music, then the problems, and only read the report. The text
 * side sends names, summaries and messages through PrintableName before they reach the terminal.
 * The JSON side quotes the report's strings with JsonString and writes null for a size or problem
 * that is not set.
 */
#include "authoring/CheckReportText.h"

#include <cstdio>

#include "package/FileNames.h"

namespace lumavant {
namespace {

std::string SizeText(const std::optional<Size>& size) {
  return size ? std::to_string(size->Width) + " x " + std::to_string(size->Height) : "";
}

// What the show does with the item, in a few words.
std::string ItemSummary(const MediaFacts& facts) {
  std::string text = facts.Kind;
  // An item the package does not hold is never inspected and keeps Bytes at 0, so a test of the
  // sign alone would print "0 bytes" for it. The kind is tested too.
  if (facts.Bytes >= 0 && facts.Kind != "missing")
    text += ", " + std::to_string(facts.Bytes) + " bytes";
  if (facts.Dimensions) {
    text += ", " + SizeText(facts.Dimensions);
    // Movies have no Shown. A 4000 x 3000 picture adds "shown at 1440 x 1080"; one that already
    // fits the screen does not get its size twice.
    if (facts.Shown && !(*facts.Shown == *facts.Dimensions))
      text += ", shown at " + SizeText(facts.Shown) + " on 1920 x 1080";
  }
  if (!facts.Detail.empty())
    text += ", " + facts.Detail;
  if (facts.Problem)
    text += "  <- problem";
  return text;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);  // ANSI bytes kept as Latin-1
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string JsonSize(const std::optional<Size>& size) {
  if (!size)
    return "null";
  return "{\"width\": " + std::to_string(size->Width) +
         ", \"height\": " + std::to_string(size->Height) + "}";
}

std::string JsonItem(const CheckedItem& item) {
  const MediaFacts& f = item.Facts;
  // The byte count goes out as it stands: 0 for an item the package does not hold, negative for a
  // file that was not found on disk.
  return "    {\"number\": " + std::to_string(item.Number) +
         ", \"file\": " + JsonString(item.File) + ", \"caption\": " + JsonString(item.Caption) +
         ", \"transition\": " + JsonString(item.Transition) + ", \"kind\": " + JsonString(f.Kind) +
         ", \"bytes\": " + std::to_string(f.Bytes) + ", \"size\": " + JsonSize(f.Dimensions) +
         ", \"shown\": " + JsonSize(f.Shown) + ", \"detail\": " + JsonString(f.Detail) +
         ", \"problem\": " + (f.Problem ? JsonString(*f.Problem) : "null") + "}";
}

}  // namespace

std::string CheckReportAsText(const CheckReport& report) {
  std::string text = "Show items (" + std::to_string(report.Items.size()) + "):\n";
  for (const CheckedItem& item : report.Items) {
    char number[16];
    // Five columns and two blanks make the seven-column indent that the music lines repeat. Even
    // the longest int, 11 characters, fits the buffer.
    std::snprintf(number, sizeof number, "%5d  ", item.Number);
    text += number + PrintableName(item.File) + "  " + PrintableName(ItemSummary(item.Facts));
    // A caption of one blank is left out just like an empty one.
    if (!item.Caption.empty() && item.Caption != " ")
      text += "  caption \"" + PrintableName(item.Caption) + "\"";
    text += "\n";
  }
  text += "Music (" + std::to_string(report.Music.size()) + "):\n";
  for (const std::string& track : report.Music)
    text += "       " + PrintableName(track) + "\n";
  if (report.Passed())
    return text + "No problems: the player will show every item.\n";
  text += "Problems (" + std::to_string(report.Problems.size()) + "):\n";
  for (const CheckProblem& problem : report.Problems)
    text += "  " + PrintableName(problem.Where) + ": " + PrintableName(problem.What) + "\n";
  return text;
}

std::string CheckReportAsJson(const CheckReport& report) {
  std::string json =
      "{\n  \"passed\": " + std::string(report.Passed() ? "true" : "false") + ",\n  \"items\": [\n";
  // JSON allows no comma after the last element, so the separator depends on whether another item
  // follows. An empty list still gives a valid empty array.
  for (std::size_t i = 0; i < report.Items.size(); ++i)
    json += JsonItem(report.Items[i]) + (i + 1 < report.Items.size() ? ",\n" : "\n");
  json += "  ],\n  \"music\": [";
  for (std::size_t i = 0; i < report.Music.size(); ++i)
    json += (i ? ", " : "") + JsonString(report.Music[i]);
  json += "],\n  \"problems\": [\n";
  for (std::size_t i = 0; i < report.Problems.size(); ++i) {
    const CheckProblem& p = report.Problems[i];
    json += "    {\"where\": " + JsonString(p.Where) + ", \"what\": " + JsonString(p.What) + "}" +
            (i + 1 < report.Problems.size() ? ",\n" : "\n");
  }
  return json + "  ]\n}\n";
}

}  // namespace lumavant
