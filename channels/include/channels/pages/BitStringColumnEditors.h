#pragma once
// The cells of a text channel's item grid are edited with an unsigned number
// edit (decimal) and a text edit: the view side installs them into the
// lists' editor hooks once.

namespace channels {

void installBitStringColumnEditors();

} // namespace channels
