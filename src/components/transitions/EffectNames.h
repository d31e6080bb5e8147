#pragma once
// The names a show item may give its transition, and the choice of an effect number from one.

#include <functional>
#include <string>
#include <vector>

#include "components/transitions/Effects.h"

namespace lumavant {

// The transition names of the show (lstEffect): "None", "Random", then the names of effects 0 to
// 126 sorted by their lower-case form in character-code order; 129 entries.
const std::vector<std::string>& TransitionNames();

// The effect number for a show item's transition name. "None" (exactly) gives 0; "Random"
// (exactly) looks up TransitionNames()[random(127) + 2]; any other name is looked up in the
// effect table without regard to letter case, the last matching number winning. A name that
// matches nothing keeps `previous`. `random(n)` must give 0..n-1.
int ChooseEffect(const std::string& transition, int previous,
                 const std::function<int(int)>& random);

// The number of the last effect whose name equals `name` without regard to case, or -1.
int FindEffect(const std::string& name);

}  // namespace lumavant
