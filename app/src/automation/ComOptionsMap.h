#pragma once
// IVanticOptionsMap: a bag of named values a client fills and passes as the
// options of other members. Names compare exactly; entries stay until the
// map is released.

#include "automation/ComObject.h"
#include "zarn/value/Variant.h"

namespace vantic::automation {

class ComOptionsMap : public ComDispatchObject {
public:
    static const std::string kInterface;
    ComOptionsMap() : ComDispatchObject(kInterface) {}

    const zarn::Variant::Map& values() const noexcept { return values_; }
    void set(const zarn::String& name, const zarn::Variant& value) { values_[name] = value; }

protected:
    std::vector<pa::Arg> dispatch(const pa::Call& call) override;

private:
    zarn::Variant::Map values_;
};

} // namespace vantic::automation
