#pragma once
// An observable gradient value that may follow one named source: it takes the
// source's gradient whenever it changes, and keeps the last one when the
// source goes away without a replacement.

#include "zarn/gui/wx/core/CircularReferenceError.h"
#include "zarn/gui/wx/icons/SmartGradientBase.h"

namespace zarn::gui::wx {

class SmartGradient : public SmartGradientBase, public IGradientObserver {
public:
    SmartGradient() = default;
    explicit SmartGradient(const Gradient& gradient) : gradient_(gradient) {}
    // Same gradient data, following the same source.
    SmartGradient(const SmartGradient& other);
    SmartGradient& operator=(const SmartGradient& other);
    // Observers learn of the end first.
    ~SmartGradient() override;

    // Sets the value and stops following; observers hear of a change.
    void setGradient(const Gradient& gradient);
    // Both stops of a two-stop gradient take the colour; stops and follows
    // nothing else.
    void setSolid(const SmartColour& colour);
    // Follows the source (null: none); CircularReferenceError "SmartGradient:
    // Circular reference detected." when the source depends on this gradient.
    void follow(IGradientSource* source);
    IGradientSource* followed() const noexcept { return source_; }

    Gradient gradient() const override { return gradient_; }
    // The followed source's name, else the translation of "{Gradient}".
    void name(String& out) const override;
    // The followed source's key, else empty.
    void key(String& out) const override;
    bool dependsOn(const IGradientSource* other) const override;

    void gradientChanged(IGradientSource* source) override;
    void sourceDestroyed(IGradientSource* source, IGradientSource* replacement) override;

private:
    void take(const Gradient& gradient);

    Gradient gradient_;
    IGradientSource* source_ = nullptr;
};

} // namespace zarn::gui::wx
