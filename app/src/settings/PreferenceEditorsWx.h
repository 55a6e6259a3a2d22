#pragma once
// The grid editors of the preferences: a list of the choices' texts, or a
// text field. Each edit goes to the property at once.

namespace vantic::settings {

void installPreferenceEditors();

} // namespace vantic::settings
