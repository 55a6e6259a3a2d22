#pragma once
// The filter editors of the property grid and the filter lists: the chain
// picker of input-filter properties and the filter picker of the list's
// cells. Registering again changes nothing.

namespace ChannelFilter {

void registerChannelFilterEditors();
// The editors of the filters' parameters (numbers, texts, the reset trigger's
// choice, source channels): the forms showing them register these themselves.
void registerParameterEditors();

} // namespace ChannelFilter
