#pragma once
// A signal as the message layout view shows it: a signal of a CAN database
// frame, a receive signal of the setup, or none. Everything is read from the
// signal at the time of the call.

#include <can/layout/CanBitRange.h>
#include <can/records/CanSetupSignal.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <variant>

namespace sdb {
class signal;
}

namespace can {

class CanMessageSignalRef {
public:
    CanMessageSignalRef() = default;
    // Null stands for none.
    explicit CanMessageSignalRef(const sdb::signal* signal);
    // An empty signal stands for none.
    explicit CanMessageSignalRef(const CanSetupSignal& signal);

    bool isEmpty() const noexcept { return std::holds_alternative<std::monostate>(signal_); }
    const sdb::signal* dbcSignal() const noexcept;
    const CanSetupSignal* setupSignal() const noexcept;

    // Empty for none.
    zarn::String name() const;
    zarn::String comment() const;
    // The name, and the comment after a blank line when there is one.
    zarn::String tooltip() const;
    bool isBigEndian() const;
    int32_t length() const;
    // The least significant bit: a database's big-endian start bit (its most
    // significant bit) converted, a setup signal's as stored.
    int32_t startBit() const;
    CanBitRange range() const;

    // The same database signal, or the same setup item.
    friend bool operator==(const CanMessageSignalRef& a, const CanMessageSignalRef& b) noexcept;

private:
    std::variant<std::monostate, const sdb::signal*, CanSetupSignal> signal_;
};

} // namespace can
