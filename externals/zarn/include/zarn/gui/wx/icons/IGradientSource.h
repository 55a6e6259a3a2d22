#pragma once
// Observable gradients: a source gives a gradient, a name and a key, and tells
// its observers when the gradient changes and when it is destroyed.

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Gradient.h"

namespace zarn::gui::wx {

class IGradientObserver;

class IGradientSource {
public:
    virtual ~IGradientSource() = default;
    virtual void addObserver(IGradientObserver* observer) = 0;
    virtual void removeObserver(IGradientObserver* observer) = 0;
    virtual Gradient gradient() const = 0;
    virtual void name(String& out) const = 0;
    // The persistent key that settings store.
    virtual void key(String& out) const = 0;
    // Whether following this source means following other (refuses cycles).
    virtual bool dependsOn(const IGradientSource* other) const = 0;
};

class IGradientObserver {
public:
    virtual ~IGradientObserver() = default;
    virtual void gradientChanged(IGradientSource* source) = 0;
    // The source is going; stop using it (replacement may be null).
    virtual void sourceDestroyed(IGradientSource*, IGradientSource*) {}
};

} // namespace zarn::gui::wx
