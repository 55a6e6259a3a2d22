#pragma once
// The filter editors of the property grid and the filter lists: the chain
// picker of input-filter properties and the filter picker of the list's
// cells. Registering again changes nothing.

namespace ChannelFilter {

void registerChannelFilterEditors();

} // namespace ChannelFilter
