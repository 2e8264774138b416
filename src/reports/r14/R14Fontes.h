#pragma once
// The face the shipping map's text prints with: the layouts ask for Arial,
// and a machine without it gets the engine's metric-compatible substitute.

#include <QString>

namespace karvo::r14 {

// The family of the font the engine measures and prints the map's Arial
// with on this machine ("Arial", "Liberation Sans", ...); empty when none.
QString faceImpressa();

} // namespace karvo::r14
