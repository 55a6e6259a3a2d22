#pragma once
// The zoom and snap arithmetic of the screen editor, which the zoom controls
// share, apart from their windows so that every rule can be checked without a display.

#include <optional>

#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

namespace vantic::design {

inline constexpr int kMinZoomPercent = 10;
inline constexpr int kMaxZoomPercent = 1600;
// The slider covers less than the steps reach: beyond it the slider stays at its end.
inline constexpr int kSliderMinPercent = 10;
inline constexpr int kSliderMaxPercent = 1000;
inline constexpr unsigned kDefaultSnapSize = 5;

int clampZoomPercent(int percent) noexcept;
// Truncated per cent of a scale; a scale that is not finite counts 100.
int zoomPercentOfScale(double scale) noexcept;
// Finer steps near the actual size, coarser above it.
int zoomOutStep(int percent) noexcept;
int zoomInStep(int percent) noexcept;

// Slider position 0 .. 1 on a logarithmic scale of 10 .. 1000 per cent.
double sliderPositionOfZoom(int percent) noexcept;
int zoomOfSliderPosition(double position) noexcept;

// Each whole wheel step changes the zoom by a tenth of the current one.
int wheelZoomPercent(int percent, int steps) noexcept;

// Offset that centres a page of the length when it fits the client length.
double centreOffset(double pageLength, double scale, int clientLength) noexcept;

// The leading decimal number of a zoom text ("250%" reads 250); none without one.
std::optional<double> leadingNumber(const zarn::String& text);

// A stored zoom: booleans, integers, floating numbers and numeric texts;
// none for empty or unreadable values and for numbers that are not finite.
std::optional<int> zoomPercentOfSetting(const zarn::Variant& value);

// The text of the snap-size box: no number and 0 become the default.
unsigned snapSizeOfText(const zarn::String& text);

// "ScreenEditor/zoom/scale/800x480".
zarn::String zoomSettingKey(unsigned width, unsigned height);

// Gathers wheel rotation until it makes whole steps; keeps the rest.
class WheelAccumulator {
public:
    // Whole steps for this rotation (0 while below one step).
    int add(int rotation, int delta) noexcept;
    int rest() const noexcept { return rest_; }

private:
    int rest_ = 0;
};

} // namespace vantic::design
