#pragma once
// qmr::Formatter: turns a channel's values into text. Shared by the channel
// definitions and sensor infos that use it; the kinds derive from it
// (qmr/channels/Formatters.h).

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarncom/values/ScalarValue.h"

namespace qmr {

class Formatter : public zarn::thread::RCObjectBase {
public:
    ~Formatter() override;

    // Never throws. The base writes the value as a plain "%.7g" number.
    virtual zarn::String format(const zarncom::ScalarValue& value) const;
};

} // namespace qmr
