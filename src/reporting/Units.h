#pragma once

// Lengths in layouts are millimetres; display lists and painters work in
// PostScript points. Conversions happen here and nowhere else.
namespace karvo::reporting {

constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetresPerInch = 25.4;

constexpr double mmToPt(double mm) { return mm * kPointsPerInch / kMillimetresPerInch; }
constexpr double ptToMm(double pt) { return pt * kMillimetresPerInch / kPointsPerInch; }
constexpr double inchToMm(double in) { return in * kMillimetresPerInch; }
constexpr double mmToInch(double mm) { return mm / kMillimetresPerInch; }
// Device pixels per point on a device of `dotsPerInch`.
constexpr double pixelsPerPoint(double dotsPerInch) { return dotsPerInch / kPointsPerInch; }

} // namespace karvo::reporting
