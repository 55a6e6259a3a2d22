#pragma once
// The tool-tip times as properties of the preferences list: the category
// "tooltips" with the dwell and the show time of ToolTipService::instance.
// They change no document, so they record no undo step.

namespace zarn {
class PropertyModel;
}

namespace zarn::gui::wx {

// Appends the category (or reuses it) and the two properties under it.
void defineToolTipProperties(PropertyModel& model);

} // namespace zarn::gui::wx
