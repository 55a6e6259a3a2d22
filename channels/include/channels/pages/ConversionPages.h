#pragma once
// The value conversion pages of the channel editor, registered once at
// start-up: each conversion type the editor shows makes its page on first use.

namespace channels {

void registerConversionPages();

} // namespace channels
