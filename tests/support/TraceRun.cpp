/*
 * Runs a movie without a window for a number of frames and returns the text it traces. The parsers
 * turn text into the values such a run takes: a JSON list of input events, a viewport and a wall
 * clock; text they reject ends in a std::runtime_error. A run loads the player, sets its sink,
 * clock and screen size, restarts it, and then alternates between a frame and the input up to the
 * next Wait. The index of the next event is the only state carried from frame to frame on the
 * input side.
 */
#include "TraceRun.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "components/swf/SwfPlayer.h"
#include "components/swf/SystemImageDecoder.h"

namespace lumavant::test_support {
namespace {

// The little of JSON that input.json uses: objects, arrays, strings, numbers and words.
struct Json {
  // Tells which of the fields below was filled. The others keep their empty defaults, so code that
  // reads Text or Items of a value of another type finds nothing instead of failing.
  enum class Type : std::uint8_t { Null, Number, String, Array, Object, Word } Is = Type::Null;
  double Number = 0;
  std::string Text;  // a string, or a word (true, false, null)
  std::vector<Json> Items;
  std::map<std::string, Json> Members;

  // Gives null for a missing name and also for a value that is not an object, since its Members is
  // empty. The pointer is valid only as long as this value lives unchanged.
  const Json* Member(const std::string& name) const {
    const auto it = Members.find(name);
    return it == Members.end() ? nullptr : &it->second;
  }
};

// A recursive descent reader: pos_ only moves forward, and each Read leaves it just behind the
// value. It holds a view, so the text must outlive the reader.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  Json ReadDocument() {
    Json value = Read(0);
    SkipSpace();
    if (pos_ != text_.size())
      Fail("text after the value");
    return value;
  }

 private:
  // Bounds the recursion of Read, so that deeply nested input ends in an error and not in a stack
  // overflow. The outermost value has depth 0, so 65 nested arrays are read and a 66th fails.
  static constexpr int kMaxDepth = 64;

  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error("input: " + std::string(what) + " at offset " + std::to_string(pos_));
  }
  void SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
  }
  // Moves past the character only when it is there; otherwise just white space is skipped. Callers
  // can therefore try a closing bracket first and a comma next.
  bool Take(char c) {
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  Json Read(int depth) {
    if (depth > kMaxDepth)
      Fail("nesting too deep");
    SkipSpace();
    if (pos_ >= text_.size())
      Fail("missing value");
    Json value;
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      value.Is = Json::Type::Object;
      while (!Take('}')) {
        // A comma is required before each member but the first. After a trailing comma the name is
        // missing, so {"a":1,} fails in ReadString.
        if (!value.Members.empty() && !Take(','))
          Fail("expected , or }");
        // ReadString does not skip space itself; it expects the quote right at pos_.
        SkipSpace();
        std::string name = ReadString();
        if (!Take(':'))
          Fail("expected :");
        // When a name occurs twice, the later value replaces the earlier one.
        value.Members[std::move(name)] = Read(depth + 1);
      }
    } else if (c == '[') {
      ++pos_;
      value.Is = Json::Type::Array;
      while (!Take(']')) {
        if (!value.Items.empty() && !Take(','))
          Fail("expected , or ]");
        value.Items.push_back(Read(depth + 1));
      }
    } else if (c == '"') {
      value.Is = Json::Type::String;
      value.Text = ReadString();
    } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      value.Is = Json::Type::Number;
      std::size_t end = pos_ + 1;
      while (end < text_.size() &&
             std::string_view("0123456789.eE+-").find(text_[end]) != std::string_view::npos)
        ++end;
      // strtod needs a terminated string, which a piece of a string_view is not, hence the copy.
      value.Number = std::strtod(std::string(text_.substr(pos_, end - pos_)).c_str(), nullptr);
      pos_ = end;
    } else {
      value.Is = Json::Type::Word;
      while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_])))
        value.Text += text_[pos_++];
      // No letter was found, so this is a character that starts no value, such as the ] in [1,].
      if (value.Text.empty())
        Fail("unexpected character");
    }
    return value;
  }

  std::string ReadString() {
    if (pos_ >= text_.size() || text_[pos_] != '"')
      Fail("expected a string");
    ++pos_;
    std::string out;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size())
        Fail("broken escape");
      c = text_[pos_++];
      // The two strings run in parallel: the letter at a position in the first stands for the
      // character at the same position in the second, so n, at position 5, gives a line feed.
      const std::string_view simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
      if (const auto at = simple.find(c); at != std::string_view::npos) {
        out += meant[at];
      } else if (c == 'u' && pos_ + 4 <= text_.size()) {
        AppendUtf8(out, std::strtoul(std::string(text_.substr(pos_, 4)).c_str(), nullptr, 16));
        pos_ += 4;
      } else {
        Fail("broken escape");
      }
    }
    // The loop also ends when the text runs out, so the closing quote has to be confirmed before
    // it is skipped.
    if (pos_ >= text_.size())
      Fail("unterminated string");
    ++pos_;
    return out;
  }

  // Four hex digits reach 0xFFFF at most, so three bytes are enough. 0xE9 becomes C3 A9 and 0x20AC
  // becomes E2 82 AC.
  static void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The player's key code of a key as input.json names it: {"Char": "a"} or a name.
int KeyCode(const Json* key) {
  if (!key)
    return 0;
  // Text is UTF-8, so only a character of one byte passes. Others fall through to the names, where
  // the empty Text of an object matches nothing and gives 0.
  if (const Json* ch = key->Member("Char"); ch && ch->Text.size() == 1)
    return static_cast<unsigned char>(ch->Text[0]);
  // Keys such as Shift and Control are passed as this base plus a number, which keeps them apart
  // from the plain codes in the table.
  constexpr int kOther = swf::Player::kKeyWithoutAction;
  static const std::map<std::string, int> kNamed = {{"Left", 1},
                                                    {"Right", 2},
                                                    {"ArrowLeft", 1},
                                                    {"ArrowRight", 2},
                                                    {"Home", 3},
                                                    {"End", 4},
                                                    {"Insert", 5},
                                                    {"Delete", 6},
                                                    {"Backspace", 8},
                                                    {"Enter", 13},
                                                    {"Up", 14},
                                                    {"Down", 15},
                                                    {"ArrowUp", 14},
                                                    {"ArrowDown", 15},
                                                    {"PageUp", 16},
                                                    {"PageDown", 17},
                                                    {"Tab", 18},
                                                    {"Escape", 19},
                                                    {"Space", ' '},
                                                    {"Shift", kOther + 16},
                                                    {"LeftShift", kOther + 16},
                                                    {"RightShift", kOther + 16},
                                                    {"Control", kOther + 17},
                                                    {"LeftControl", kOther + 17},
                                                    {"RightControl", kOther + 17},
                                                    {"CapsLock", kOther + 20}};
  const auto it = kNamed.find(key->Text);
  // 0 means "no key"; Deliver does not pass it to the player.
  return it == kNamed.end() ? 0 : it->second;
}

// Reports through known whether the type is one of the table's. If not, or if there is no type,
// the event returned is a default one that the caller must drop.
InputEvent EventOf(const Json& item, bool* known) {
  static const std::map<std::string, InputEvent::Kind> kKinds = {
      {"MouseMove", InputEvent::Kind::MouseMove},  {"MouseDown", InputEvent::Kind::MouseDown},
      {"MouseUp", InputEvent::Kind::MouseUp},      {"KeyDown", InputEvent::Kind::KeyDown},
      {"KeyUp", InputEvent::Kind::KeyUp},          {"Wait", InputEvent::Kind::Wait},
      {"MouseWheel", InputEvent::Kind::MouseWheel}};
  InputEvent event;
  const Json* type = item.Member("type");
  const auto kind = type ? kKinds.find(type->Text) : kKinds.end();
  *known = kind != kKinds.end();
  if (!*known)
    return event;
  event.What = kind->second;
  // A position that is not a pair is ignored, and the event keeps its default X and Y.
  if (const Json* pos = item.Member("pos"); pos && pos->Items.size() == 2) {
    event.X = pos->Items[0].Number;
    event.Y = pos->Items[1].Number;
  }
  event.Key = KeyCode(item.Member("key"));
  if (const Json* key = item.Member("key")) {
    // Shift is noted apart from the key code, because Deliver reports it to the player in a call
    // of its own as well.
    event.Shift = key->Text == "LeftShift" || key->Text == "RightShift" || key->Text == "Shift";
  }
  if (const Json* button = item.Member("btn")) {
    event.OtherButton = button->Text != "Left";
  }
  if (const Json* lines = item.Member("lines")) {
    event.Lines = int(lines->Number);
  }
  return event;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // is the last day of its year.
  y -= m <= 2;
  // Division rounds towards zero, so negative years are shifted first to round down: year -1 falls
  // in era -1, and yoe stays between 0 and 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // Days since 1 March: with March as month 0, (153 * month + 2) / 5 is the number of days before
  // the month, 31 for April and 61 for May. The -3 wraps in unsigned arithmetic and still gives
  // the right month.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 1970-01-01 itself, era 4 gives 584388 and doe is 135080, which add up to 719468, so the
  // result is 0.
  return era * 146097 + doe - 719468;
}

// Hands the player the events up to the next Wait; returns where it stopped.
std::size_t Deliver(swf::Player& player, const std::vector<InputEvent>& input, std::size_t next,
                    const Viewport& window) {
  // The size that the events' coordinates refer to: the window if one is given, otherwise the
  // movie's own stage.
  const Size stage = window.Width > 0 && window.Height > 0
                         ? Size{int(window.Width), int(window.Height)}
                         : player.StageSize();
  for (; next < input.size(); ++next) {
    const InputEvent& event = input[next];
    switch (event.What) {
      case InputEvent::Kind::Wait:
        // Steps over the Wait, so the next call goes on behind it. Two Waits in a row let a frame
        // pass without input.
        return next + 1;
      case InputEvent::Kind::MouseMove:
      case InputEvent::Kind::MouseDown:
      case InputEvent::Kind::MouseUp:
        // The pointer moves before the button changes, so a press or release happens at the
        // event's own position. A button other than the left one only moves the pointer.
        player.PointerMoved(event.X, event.Y, stage);
        if (event.What != InputEvent::Kind::MouseMove && !event.OtherButton)
          player.PointerButton(event.What == InputEvent::Kind::MouseDown);
        break;
      case InputEvent::Kind::KeyDown:
        // The shift state changes before the key is reported, so a handler of that key already
        // sees it.
        if (event.Shift)
          player.ShiftKey(true);
        if (event.Key)
          player.KeyDown(event.Key);
        break;
      case InputEvent::Kind::MouseWheel:
        if (event.Lines)
          player.MouseWheel(event.Lines);
        break;
      case InputEvent::Kind::KeyUp:
        if (event.Shift)
          player.ShiftKey(false);
        if (event.Key)
          player.KeyUp(event.Key);
        break;
    }
  }
  // All input is used up; further calls with this index deliver nothing.
  return next;
}

}  // namespace

// Makes Deliver callable from outside this file. Start with next at 0 and pass the returned index
// to the following call.
std::size_t DeliverInput(swf::Player& player, const std::vector<InputEvent>& input,
                         std::size_t next, const Viewport& window) {
  return Deliver(player, input, next, window);
}

Viewport ParseViewport(std::string_view text) {
  Viewport window;
  char rest = 0;
  // sscanf needs a terminated string, which a string_view does not promise. The last %c catches
  // text behind the scale: "640x480@2x" gives four conversions and is rejected.
  const std::string copy(text);
  const int read = std::sscanf(copy.c_str(), "%lfx%lf@%lf%c", &window.Width, &window.Height,
                               &window.Scale, &rest);
  // The ranges are written as negated conditions so that a NaN, which %lf can read, fails too. Two
  // conversions together with an @ mean a scale that could not be read, as in "640x480@".
  if ((read != 2 && read != 3) || !(window.Width >= 1 && window.Width <= 100000) ||
      !(window.Height >= 1 && window.Height <= 100000) ||
      !(window.Scale > 0 && window.Scale <= 100) ||
      (read == 2 && copy.find('@') != std::string::npos))
    throw std::runtime_error("viewport: expected \"WIDTHxHEIGHT\" or \"WIDTHxHEIGHT@SCALE\"");
  return window;
}

// Keeps the order of the array and leaves out items whose type is missing or unknown. Broken JSON,
// or a document that is not an array, throws.
std::vector<InputEvent> ReadInputEvents(std::string_view json) {
  const Json document = JsonReader(json).ReadDocument();
  if (document.Is != Json::Type::Array)
    throw std::runtime_error("input: not an array of events");
  std::vector<InputEvent> events;
  for (const Json& item : document.Items) {
    bool known = false;
    const InputEvent event = EventOf(item, &known);
    if (known)
      events.push_back(event);
  }
  return events;
}

// Exactly nine conversions must succeed: fewer mean a missing part, and a tenth means text behind
// the zone. Second 60 is accepted for a leap second.
WallClock ParseWallClock(std::string_view text) {
  int year, month, day, hour, minute, second, zoneHours, zoneMinutes;
  char sign = 0;
  char rest = 0;
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%d-%d-%d %d:%d:%d %c%d:%d%c", &year, &month, &day, &hour, &minute,
                  &second, &sign, &zoneHours, &zoneMinutes, &rest) != 9 ||
      (sign != '+' && sign != '-') || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 || zoneHours < 0 ||
      zoneHours > 14 || zoneMinutes < 0 || zoneMinutes > 59)
    throw std::runtime_error("clock: expected \"YYYY-MM-DD hh:mm:ss +hh:mm\"");
  // Minutes east of UTC, the sign covering both parts: +05:45 gives 345 and -05:45 gives -345.
  const double zone = (sign == '-' ? -1 : 1) * (zoneHours * 60.0 + zoneMinutes);
  const double localMs =
      ((double(DaysFromCivil(year, unsigned(month), unsigned(day))) * 24 + hour) * 60 + minute) *
          60000.0 +
      second * 1000.0;
  // Local time is ahead of UTC by the zone, so the zone is taken off to get UTC.
  return {localMs - zone * 60000.0, zone};
}

// A fixed moment, which is 2001-02-02 22:20:06 in UTC, with a zone 345 minutes east. The zone is
// not a whole number of hours, and the local date differs from the UTC date.
WallClock CorpusWallClock() {
  return ParseWallClock("2001-02-03 04:05:06 +05:45");
}

std::string RunForTrace(std::vector<std::uint8_t> movie, const TraceRunOptions& options) {
  // Declared before the player that is loaded with it, so it is destroyed after the player.
  swf::SystemImageDecoder decoder;
  auto player = swf::Player::Load(std::move(movie), decoder);
  std::string output;
  // The Flash Player's log ends a line at each carriage return a traced text holds.
  player->SetTraceSink([&output](std::string_view line) {
    // A text "a\rb" thus adds the two lines a and b to the output.
    for (const char c : line)
      output += c == '\r' ? '\n' : c;
    output += '\n';
  });
  player->SetWallClock(options.Clock.UtcMs, options.Clock.ZoneMinutesEast);
  const Viewport& window = options.Window;
  // The window is in device pixels and the screen size is without the scale: a width of 1280 at
  // scale 2 gives 640. Without a window the player keeps its own screen size.
  if (window.Width > 0 && window.Height > 0)
    player->SetScreenSize(window.Width / window.Scale, window.Height / window.Scale);
  player->Restart();  // the first frame runs again, now with the sink and the clock
  std::size_t nextEvent = 0;
  // Restart has already run frame 1, so the first round only delivers input; with Frames at 3,
  // StepFrame is called twice. With Frames at 0 the output still holds what the first frame
  // traced.
  for (int frame = 1; frame <= options.Frames; ++frame) {
    if (frame > 1)
      player->StepFrame();
    // Checked before the input, so a movie that asked to quit gets no more events.
    if (player->QuitRequested())
      break;
    // Events up to the first Wait arrive after frame 1 and before frame 2, and so on for each
    // later frame. Events left over when the frames run out are not delivered.
    nextEvent = DeliverInput(*player, options.Input, nextEvent, window);
  }
  return output;
}

}  // namespace lumavant::test_support
