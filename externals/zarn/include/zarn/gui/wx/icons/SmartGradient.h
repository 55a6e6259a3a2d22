#pragma once
// An observable gradient value that may follow one source: it takes the
// source's gradient whenever it changes, and keeps the last one when the
// source goes away without a replacement. Beside its value it keeps a default
// value and a default source, which it observes without following.

#include "zarn/gui/wx/core/CircularReferenceError.h"
#include "zarn/gui/wx/icons/SmartGradientBase.h"

namespace zarn::gui::wx {

// The source of nothing: an empty gradient without name or key, depending
// only on itself. A default SmartGradient follows it.
class InvalidGradientSource final : public SmartGradientBase {
public:
    InvalidGradientSource() = default;
    // Its observers hear sourceDestroyed (this, none).
    ~InvalidGradientSource() override;

    Gradient gradient() const override;
    void name(String& out) const override { out.clear(); }
    void key(String& out) const override { out.clear(); }
    bool dependsOn(const IGradientSource* other) const override { return other == this; }
};

// The process-wide invalid source, made on first use and kept to the end.
InvalidGradientSource& invalidGradientSource();

class SmartGradient : public SmartGradientBase, public IGradientObserver {
public:
    // Empty value and default value, following the invalid source, which is
    // the default source too.
    SmartGradient();
    // Follows the source and takes it as the default source (null: as the
    // default constructor).
    explicit SmartGradient(IGradientSource* source);
    // The gradient as value and default value; no source, no default source.
    explicit SmartGradient(const Gradient& gradient);
    // The other's value, source, default value and default source.
    SmartGradient(const SmartGradient& other);
    // assign: the other's source, then its value.
    SmartGradient& operator=(const SmartGradient& other);
    // Observers go on with this gradient's source (sourceDestroyed (this,
    // source)); then it leaves its default source and its source.
    ~SmartGradient() override;

    // Follows the source (null: none; the value stays). CircularReferenceError
    // "SmartGradient: Circular reference detected." when the source depends
    // on this gradient; nothing changes then.
    void setSource(IGradientSource* source);
    // Observed, not followed; its gradient becomes the default value.
    void setDefaultSource(IGradientSource* source);
    // Observers hear of it only when the gradient differs from the value.
    void setValue(const Gradient& gradient);
    // Stops following, then setValue.
    void setGradient(const Gradient& gradient);
    // Both stops of a two-stop gradient take the colour; follows nothing.
    void setSolid(const SmartColour& colour);
    // The other's source, then its value; nothing for itself.
    void assign(const SmartGradient& other);
    // The other's default source and default value.
    void assignDefault(const SmartGradient& other);
    // Follows the member of a gradient group named by "group/member"; a text
    // of fewer parts, or a group or member not found, resets this gradient to
    // a default one (the invalid source, an empty value) and answers false.
    bool setSourceFromPath(const String& path);

    IGradientSource* source() const noexcept { return source_; }
    IGradientSource* defaultSource() const noexcept { return defaultSource_; }
    const Gradient& value() const noexcept { return gradient_; }
    const Gradient& defaultValue() const noexcept { return defaultValue_; }

    Gradient gradient() const override { return gradient_; }
    // The source's name, else the translation of "{Gradient}".
    void name(String& out) const override;
    // The source's key ("group/member"), else empty.
    void key(String& out) const override;
    bool dependsOn(const IGradientSource* other) const override;

    void gradientChanged(IGradientSource* source) override;
    void sourceDestroyed(IGradientSource* source, IGradientSource* replacement) override;

private:
    // setSource, for a replacement that must not fail (the old source goes).
    void followReplacement(IGradientSource* replacement);

    Gradient gradient_;
    IGradientSource* source_ = nullptr;
    Gradient defaultValue_;
    IGradientSource* defaultSource_ = nullptr;
};

} // namespace zarn::gui::wx
