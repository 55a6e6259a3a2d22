#pragma once
// The theme the program starts in next time, kept in the theme store.

namespace vantic::frame {

// Writes "theme/dark" to the theme store and saves it; throws what the save
// throws, so that the caller can tell the user.
void applyDarkThemeSetting(bool dark);

} // namespace vantic::frame
