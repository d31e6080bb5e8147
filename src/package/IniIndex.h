#pragma once
// Where each section and each key of an INI store's lines stand, built in one pass over the
// lines, so that a read costs the same however long the file is. It finds exactly what a scan
// of the lines would find: the first header of a name (letter case ignored, Western letters
// included) standing alone on its line, and within that section the first line of a key
// (letter case kept).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumavant {

class IniIndex {
 public:
  struct Section {
    std::uint32_t Ordinal = 0;
    std::size_t Header = 0;  // the header line
    std::size_t End = 0;     // one past the section's last line
  };

  IniIndex() = default;
  IniIndex(const IniIndex& other) { *this = other; }
  IniIndex& operator=(const IniIndex& other);

  // Indexes lines; every later call takes the same lines, unchanged.
  void Rebuild(const std::vector<std::string>& lines);

  std::optional<Section> FindSection(std::string_view name) const;
  // The first line of key in the section, or none.
  std::optional<std::size_t> FindKey(const std::vector<std::string>& lines, const Section& section,
                                     std::string_view key) const;

 private:
  // One key of one section in an open-addressing table: probes stay within a few adjacent
  // slots, where a node per key would cost a cache miss each on a long list.
  // A section's lines are one run, so the line tells which section a slot belongs to.
  struct Slot {
    std::uint32_t Tag = 0;          // upper half of the key's hash
    std::uint32_t LinePlusOne = 0;  // 0: the slot is free
  };

  struct PendingKey {
    std::size_t Line = 0;
    std::uint32_t Section = 0;
    std::uint64_t Hash = 0;
  };

  // Finds the sections, and the key lines with their hashes in file order.
  std::vector<PendingKey> FindSectionsAndKeys(const std::vector<std::string>& lines);
  void AddKey(const std::vector<std::string>& lines, const Section& section, const PendingKey& key);
  std::size_t FindSlot(const std::vector<std::string>& lines, const Section& section,
                       std::string_view key, std::uint64_t hash) const;

  std::vector<Section> sections_;
  std::unordered_map<std::string, std::uint32_t> sectionByFoldedName_;
  std::vector<Slot> slots_;  // a power of two in size, at most half full
  // Per line: whether it is the line a read of its key in its section finds.
  std::vector<bool> keyFoundHere_;
  // The line the last read found. Lists are read key after key in file order, and the next
  // key on the next line is found without a probe into the table, which on a long list would
  // cost a cache miss each. Relaxed atomic: reads of one store from several threads stay sound.
  mutable std::atomic<std::size_t> lastFound_{0};
};

}  // namespace lumavant
