#pragma once
// The editor of properties that name a channel input (InputChannelPolicy): a
// channel picker over the policy's filter word, whose pick is written as the
// typed name would be. Registering again changes nothing.

namespace channels {

void registerChannelPropertyEditors();

} // namespace channels
