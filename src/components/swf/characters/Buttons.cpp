// DefineButton and DefineButton2: the characters of each state, and the actions with the
// mouse moves and keys that run them.

#include "components/swf/characters/Definitions.h"
#include "components/swf/characters/Effects.h"
#include "components/swf/file/SwfReader.h"

#include <algorithm>

namespace lumavant::swf::core {
namespace {

ActionCode CodeOf(const std::uint8_t* data, std::size_t size) {
  return std::make_shared<std::vector<std::uint8_t>>(data, data + size);
}

void ReadRecords(SwfReader& r, bool second, Button& button) {
  while (!r.AtEnd()) {
    const int flags = r.U8();
    if (flags == 0) {
      break;
    }
    PlaceCommand part;
    part.CharacterId = r.U16();
    part.Depth = r.U16();
    part.Transform = r.ReadMatrix();
    if (second) {
      part.ColorXform = r.ReadColorTransform(true);
      if (flags & 0x10) {
        ReadFilterList(r);  // button filters are not drawn
      }
      if (flags & 0x20) {
        r.U8();
      }
    }
    const std::pair<int, std::vector<PlaceCommand>*> states[] = {{0x01, &button.UpState},
                                                                 {0x02, &button.OverState},
                                                                 {0x04, &button.DownState},
                                                                 {0x08, &button.HitState}};
    for (const auto& [bit, list] : states) {
      if (flags & bit) {
        list->push_back(part);
      }
    }
  }
  for (auto* list : {&button.UpState, &button.OverState, &button.DownState, &button.HitState}) {
    std::stable_sort(list->begin(), list->end(), [](const PlaceCommand& a, const PlaceCommand& b) {
      return a.Depth < b.Depth;
    });
  }
}

// DefineButton2's actions: each with its size (0 for the last), its conditions and a key.
void ReadConditionActions(SwfReader& r, Button& button) {
  bool last = false;
  while (!last && r.Remaining() >= 4) {
    const std::size_t size = r.U16();
    last = size == 0;
    const int low = r.U8(), high = r.U8();
    ButtonAction action;
    // The first byte holds the moves from IdleToOverDown (high bit) to IdleToOverUp (low bit);
    // the second the key code (seven bits) and OverDownToIdle.
    for (int bit = 0; bit < 8; ++bit) {
      if (low & (1 << bit)) {
        action.Conditions |= 1u << bit;
      }
    }
    if (high & 0x01) {
      action.Conditions |= button_conditions::OverDownToIdle;
    }
    action.KeyCode = high >> 1;
    const std::size_t length = last ? r.Remaining() : std::min(size - 4, r.Remaining());
    if (size != 0 && size < 4) {
      break;
    }
    action.Code = CodeOf(r.Here(), length);
    r.Skip(length);
    button.Actions.push_back(std::move(action));
  }
}

}  // namespace

Defined ParseButtonTag(const Tag& tag) {
  SwfReader r(tag.Data, tag.Size);
  const bool second = tag.Code == tags::DefineButton2;
  const int id = r.U16();
  auto button = std::make_shared<Button>();
  if (!second) {
    ReadRecords(r, false, *button);
    ButtonAction release;
    release.Conditions = button_conditions::OverDownToOverUp;
    release.Code = CodeOf(r.Here(), r.Remaining());
    button->Actions.push_back(std::move(release));
    return {id, button};
  }
  button->TrackAsMenu = r.U8() & 0x01;
  const std::size_t actionOffset = r.U16();
  const std::uint8_t* start = r.Here();
  ReadRecords(r, true, *button);
  if (actionOffset >= 2) {
    const std::size_t skip = actionOffset - 2;
    if (skip <= std::size_t(tag.Data + tag.Size - start)) {
      SwfReader actions(start + skip, std::size_t(tag.Data + tag.Size - start) - skip);
      ReadConditionActions(actions, *button);
    }
  }
  return {id, button};
}

}  // namespace lumavant::swf::core
