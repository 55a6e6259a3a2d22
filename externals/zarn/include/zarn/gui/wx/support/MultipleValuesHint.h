#pragma once
// An editor bound to several objects whose values differ shows no value, only
// a grey hint saying so. Combo boxes and the edit beside a knob's spin button
// are both text entries.

#include "zarn/base/String.h"

class wxTextEntry;

namespace zarn::gui::wx {

// The hint text, translated.
zarn::String multipleValuesText();

// Clears the entry's text without a change event and sets the hint.
void showMultipleValues(wxTextEntry& entry);

} // namespace zarn::gui::wx
