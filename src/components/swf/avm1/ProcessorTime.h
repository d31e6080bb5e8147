#pragma once

namespace lumavant::avm1 {

// Milliseconds of processor time the calling thread has used: what a script's frame costs,
// whatever else the machine is doing at the same time.
double ThreadProcessorMs();

}  // namespace lumavant::avm1
