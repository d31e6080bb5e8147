#include "package/IniIndex.h"

#include <bit>

#include "package/IniFile32.h"

namespace lumavant {

namespace {

// Upper-case letters of Windows-1252 mapped to their lower-case forms.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z')
    return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
    return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A:  // S caron
    case 0x8C:  // OE
    case 0x8E:  // Z caron
      return static_cast<unsigned char>(c + 16);
    case 0x9F:  // Y diaeresis
      return 0xFF;
    default:
      return c;
  }
}

std::string FoldedText(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
  return folded;
}

// FNV-1a over the key, seeded by the section, then mixed so that every bit of the result
// depends on every byte (FNV alone leaves its low bits to the low bits of the input).
std::uint64_t KeyHash(std::uint32_t section, std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325u ^ (std::uint64_t(section) * 0x9E3779B97F4A7C15u);
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3u;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdu;
  h ^= h >> 33;
  return h;
}

bool IsExactHeader(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

IniIndex& IniIndex::operator=(const IniIndex& other) {
  sections_ = other.sections_;
  sectionByFoldedName_ = other.sectionByFoldedName_;
  slots_ = other.slots_;
  keyFoundHere_ = other.keyFoundHere_;
  lastFound_.store(other.lastFound_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  return *this;
}

void IniIndex::Rebuild(const std::vector<std::string>& lines) {
  keyFoundHere_.assign(lines.size(), false);
  lastFound_.store(0, std::memory_order_relaxed);
  const std::vector<PendingKey> keys = FindSectionsAndKeys(lines);
  slots_.assign(std::bit_ceil(std::max<std::size_t>(16, keys.size() * 2)), Slot{});
  // Each key lands in a random slot: the slot of a key a little further on is fetched while
  // this one is placed, so a long list does not wait on one cache miss after the other.
  constexpr std::size_t kAhead = 8;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (k + kAhead < keys.size())
      __builtin_prefetch(&slots_[std::size_t(keys[k + kAhead].Hash) & mask], 1);
    AddKey(lines, sections_[keys[k].Section], keys[k]);
  }
}

std::vector<IniIndex::PendingKey> IniIndex::FindSectionsAndKeys(
    const std::vector<std::string>& lines) {
  sections_.clear();
  sectionByFoldedName_.clear();
  std::vector<PendingKey> keys;
  Section* open = nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (TIniFile32::IsSectionLine(line)) {
      // Any header ends the section before it; only the first exact header of a name opens one
      // that reads can find.
      if (open != nullptr)
        open->End = i;
      open = nullptr;
      if (!IsExactHeader(line))
        continue;
      const auto ordinal = std::uint32_t(sections_.size());
      if (sectionByFoldedName_.emplace(FoldedText(line.substr(1, line.size() - 2)), ordinal)
              .second) {
        sections_.push_back({ordinal, i, lines.size()});
        open = &sections_.back();
      }
    } else if (open != nullptr) {
      std::string_view key = TIniFile32::LineKey(line);
      if (!key.empty())
        keys.push_back({i, open->Ordinal, KeyHash(open->Ordinal, key)});
    }
  }
  return keys;
}

std::size_t IniIndex::FindSlot(const std::vector<std::string>& lines, const Section& section,
                               std::string_view key, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto tag = std::uint32_t(hash >> 32);
  for (std::size_t at = std::size_t(hash) & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.LinePlusOne == 0)
      return at;
    const std::size_t line = slot.LinePlusOne - 1;
    if (slot.Tag == tag && line > section.Header && line < section.End &&
        TIniFile32::LineKey(lines[line]) == key)
      return at;
  }
}

void IniIndex::AddKey(const std::vector<std::string>& lines, const Section& section,
                      const PendingKey& key) {
  Slot& slot = slots_[FindSlot(lines, section, TIniFile32::LineKey(lines[key.Line]), key.Hash)];
  if (slot.LinePlusOne == 0) {  // the first line with the key decides
    slot = {std::uint32_t(key.Hash >> 32), std::uint32_t(key.Line + 1)};
    keyFoundHere_[key.Line] = true;
  }
}

std::optional<IniIndex::Section> IniIndex::FindSection(std::string_view name) const {
  auto found = sectionByFoldedName_.find(FoldedText(name));
  if (found == sectionByFoldedName_.end())
    return std::nullopt;
  return sections_[found->second];
}

std::optional<std::size_t> IniIndex::FindKey(const std::vector<std::string>& lines,
                                             const Section& section, std::string_view key) const {
  const std::size_t next = lastFound_.load(std::memory_order_relaxed) + 1;
  if (next > section.Header && next < section.End && keyFoundHere_[next] &&
      TIniFile32::LineKey(lines[next]) == key) {
    lastFound_.store(next, std::memory_order_relaxed);
    return next;
  }
  const Slot& slot = slots_[FindSlot(lines, section, key, KeyHash(section.Ordinal, key))];
  if (slot.LinePlusOne == 0)
    return std::nullopt;
  lastFound_.store(slot.LinePlusOne - 1, std::memory_order_relaxed);
  return slot.LinePlusOne - 1;
}

}  // namespace lumavant
