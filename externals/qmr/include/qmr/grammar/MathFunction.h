#pragma once
// qmr::MathFunction: one overload of a library function (a name with one
// argument count), what it asks of a program and the VM operation computing it.

#include <cstdint>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"

namespace qmr {

class MathVM;

class MathFunction : public zarn::thread::RCObjectBase {
public:
    // Evaluates the call on the VM's value stack; false is reserved for the
    // VM's own stop.
    using Callback = bool (MathVM::*)();

    enum Requirement : uint32_t {
        TimeBase = 1,
        Sequential = 2,
        Laps = 4,
        Distance = 8,
        Filter = 16,
    };

    MathFunction() = default;
    // A record with a new identity.
    MathFunction(zarn::String name, int32_t argumentCount, zarn::String signature, zarn::String help,
                 uint32_t flags, Callback callback = nullptr);
    MathFunction(const MathFunction&) = default;
    MathFunction& operator=(const MathFunction&) = default;
    ~MathFunction() override;

    bool isVariadic() const noexcept { return argumentCount < 0; }
    bool needs(Requirement requirement) const noexcept { return (flags & requirement) != 0; }

    Callback callback = nullptr;
    int32_t argumentCount = 0;  // -1: any number
    zarn::String name;
    zarn::Uuid uuid;
    zarn::String signature;
    zarn::String help;
    uint32_t flags = 0;
    zarn::RCPtr<zarn::thread::RCObjectBase> owner;
    bool enabled = true;
};

} // namespace qmr
