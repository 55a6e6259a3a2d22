#pragma once
// The units overview page: every quantity of a unit table with its units,
// symbols and script names, as HTML for viewing (in the given colours) or
// printing (no colour attributes).

#include <optional>

#include "zarn/base/String.h"
#include "zarn/text/ColourText.h"
#include "zarn/units/UnitsModel.h"

namespace qmr {

struct UnitsOverviewColours {
    zarn::Rgba background;
    zarn::Rgba text;
    zarn::Rgba border;
    zarn::Rgba link;
};

// Escaped with the XML entities, apostrophes left as they are.
zarn::String htmlEscape(const zarn::String& text);

// Without colours: the page to print.
zarn::String writeUnitsOverview(const zarn::units::UnitsModel& table, const zarn::String& applicationName,
                                const std::optional<UnitsOverviewColours>& colours);

} // namespace qmr
