#pragma once
// Named gradient sources of a group: each holds its gradient in an inner
// SmartGradient and passes that gradient's changes on to its own observers.

#include "zarn/gui/wx/icons/SmartGradient.h"

namespace zarn::gui::wx {

class GradientGroup;

class GradientSourceCustomBase : public SmartGradientBase, public IGradientObserver {
public:
    GradientSourceCustomBase(const GradientSourceCustomBase&) = delete;
    GradientSourceCustomBase& operator=(const GradientSourceCustomBase&) = delete;
    // Tells every observer first (newest first, no replacement).
    ~GradientSourceCustomBase() override;

    Gradient gradient() const override { return inner_.gradient(); }
    void name(String& out) const override { out = name_; }
    bool dependsOn(const IGradientSource* other) const override;

    void gradientChanged(IGradientSource* source) override;

    SmartGradient& inner() noexcept { return inner_; }
    GradientGroup* group() const noexcept { return group_; }

protected:
    GradientSourceCustomBase(const SmartGradient& gradient, const String& name, GradientGroup* group);

private:
    SmartGradient inner_;
    String name_;
    GradientGroup* group_;
};

class GradientSourceCustom : public GradientSourceCustomBase {
public:
    GradientSourceCustom(const SmartGradient& gradient, const String& name, GradientGroup* group)
        : GradientSourceCustomBase(gradient, name, group)
    {
    }
    // Its group's name, "/" and its name (its name alone without a group).
    void key(String& out) const override;
};

class GradientSourcePreference : public GradientSourceCustomBase {
public:
    GradientSourcePreference(const SmartGradient& gradient, const String& name, GradientGroup* group)
        : GradientSourceCustomBase(gradient, name, group)
    {
    }
    // "Preferences/" and its name.
    void key(String& out) const override;
};

} // namespace zarn::gui::wx
