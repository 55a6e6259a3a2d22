#include "qmr/channels/Formatter.h"

namespace qmr {

Formatter::~Formatter() = default;

} // namespace qmr
