/*
 * Maps a gauge kind to its type name and icon name through a table built at compile time and
 * indexed by the kind. Both lookups return an empty view for a kind that is unknown.
 */
#include "setup/displays/GaugeTypeNames.h"

#include <array>
#include <utility>

namespace {

struct Names {
    // Both views point at string literals, so the results stay valid for the whole run.
    std::string_view type;
    std::string_view icon;
};

// Indexed by kind; the holes stay empty.
constexpr auto kNames = [] {
    // The size is the highest kind, 42, plus one. A row with a higher kind needs a larger array,
    // or the constant will not compile.
    std::array<Names, 43> names{};
    const std::pair<uint16_t, Names> rows[] = {
        {1, {"VT_BAR", "gauge-bar"}},
        {2, {"HT_BAR", "gauge-bar"}},
        {3, {"VS_BAR", "gauge-bar"}},
        {4, {"HS_BAR", "gauge-bar"}},
        {5, {"BAR_TACHO", "gauge-tacho"}},
        {6, {"VALUE", "gauge-value"}},
        {7, {"TEXT", "gauge-label"}},
        {8, {"LIMITER", "gauge-limit"}},
        {9, {"BITMAP", "gauge-image"}},
        {10, {"HIDDEN", "gauge-hidden"}},
        {11, {"ROUND_TACHO", "gauge-tacho"}},
        {12, {"WARNING", "gauge-warning"}},
        {13, {"TEXT_INPUT", "gauge-text-input"}},
        {14, {"SHAPE", "gauge-shape"}},
        {15, {"XHAIR", "gauge-xhair"}},
        {20, {"TEXT_HISTORY", "gauge-text-history"}},
        {23, {"GRAPH", "gauge-graph"}},
        {25, {"TXT_MSG", "gauge-text-message"}},
        {28, {"RTACHO_BMP", "gauge-needle"}},
        {31, {"MENU", "gauge-menu"}},
        {34, {"CAMERA", "gauge-camera"}},
        {35, {"GIF", "gauge-animation"}},
        {38, {"GROUP", "gauge-group"}},
        {39, {"BIT", "gauge-bit"}},
        {40, {"FILE_EXPLORER", "gauge-file-explorer"}},
        {42, {"ARC", "gauge-arc"}},
    };
    for (const auto& [kind, row] : rows)
        names[kind] = row;
    return names;
}();

} // namespace

std::string_view gaugeTypeName(uint16_t kind) noexcept
{
    // Kind 43 fails the range check and kind 17 is a hole in the table; both give an empty view.
    return kind < kNames.size() ? kNames[kind].type : std::string_view();
}

std::string_view gaugeIconName(uint16_t kind) noexcept
{
    // Icons are not unique: kinds 1 to 4 share one, so an icon does not lead back to a kind.
    return kind < kNames.size() ? kNames[kind].icon : std::string_view();
}
