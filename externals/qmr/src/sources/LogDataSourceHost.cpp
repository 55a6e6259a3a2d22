/*
 * Gives the host type its defaulted destructor, defined outside the header.
 */
#include "qmr/sources/LogDataSourceHost.h"

namespace qmr {

LogDataSourceHost::~LogDataSourceHost() = default;

} // namespace qmr
