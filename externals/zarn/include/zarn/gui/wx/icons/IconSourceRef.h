#pragma once
// A reference to an icon: the shared source and the name it was asked for by.
// A variant of kind 21 carries one.

#include "zarn/base/String.h"
#include "zarn/value/Variant.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceRef {
public:
    IconSourceRef() = default;
    IconSourceRef(IconSourcePtr source, String name) : source_(std::move(source)), name_(std::move(name)) {}

    const IconSourcePtr& source() const noexcept { return source_; }
    const String& name() const noexcept { return name_; }
    bool isEmpty() const noexcept { return !source_; }
    explicit operator bool() const noexcept { return source_ != nullptr; }

private:
    IconSourcePtr source_;
    String name_;
};

// Kind 21; icon references never compare equal.
Variant toVariant(const IconSourceRef& icon);
// The reference of kind 21, else an empty one.
IconSourceRef toIconSourceRef(const Variant& value);
// Kind 21: assigns and returns true; otherwise leaves out alone.
bool getIconSourceRef(const Variant& value, IconSourceRef& out);

} // namespace zarn::gui::wx
