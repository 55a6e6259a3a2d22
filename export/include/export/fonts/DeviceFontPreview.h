#pragma once
// The font dialog's previews are drawn from the same font tables the display
// receives: installing hands the screens library a maker of them.

namespace Export {

// Registering again changes nothing.
void installDeviceFontPreview();

} // namespace Export
