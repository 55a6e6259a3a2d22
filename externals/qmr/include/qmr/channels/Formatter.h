#pragma once
// qmr::Formatter: turns a channel's values into text. Shared by the channel
// definitions and sensor infos that use it; the kinds derive from it.

#include "zarn/base/RCPtr.h"

namespace qmr {

class Formatter : public zarn::thread::RCObjectBase {
public:
    ~Formatter() override;
};

} // namespace qmr
