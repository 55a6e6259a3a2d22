#pragma once
// Something that can be switched on and off as a whole without being a
// window, such as a sizer of pages.

namespace zarn::gui::wx {

class IEnable {
public:
    virtual ~IEnable() = default;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

} // namespace zarn::gui::wx
