#pragma once
// The colour sources that colours follow: fixed named colours, system colours,
// editable custom colours, tints of two sources, and the placeholder for none.

#include <memory>

#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

class ColourSourceStatic : public SmartColourBase {
public:
    ColourSourceStatic(const Rgba& value, const String& name) : value_(value), name_(name) {}
    ~ColourSourceStatic() override;

    using IColourSource::value;
    void value(Rgba& out) const override { out = value_; }
    void name(String& out) const override { out = name_; }
    void referenceText(String& out) const override;
    bool dependsOn(const IColourSource* source) const override { return source == this; }
    IColourSource* followedSource() const override { return nullptr; }

private:
    Rgba value_;
    String name_;
};

class ColourSourceSystem : public SmartColourBase {
public:
    ColourSourceSystem(int index, const String& name) : index_(index), name_(name) {}
    ~ColourSourceSystem() override;

    // The override when set, else the desktop's colour.
    using IColourSource::value;
    void value(Rgba& out) const override;
    void name(String& out) const override { out = name_; }
    void referenceText(String& out) const override;
    bool dependsOn(const IColourSource* source) const override { return source == this; }
    IColourSource* followedSource() const override { return nullptr; }

    int index() const noexcept { return index_; }
    // Alpha 0: no override.
    void setOverride(const Rgba& value) { override_ = value; }
    const Rgba& overrideValue() const noexcept { return override_; }
    void notifyChanged() { notifyObservers(); }

private:
    int index_;
    String name_;
    Rgba override_{0, 0, 0, 0};
};

// A named colour that follows another colour and can be changed.
class ColourSourceCustomBase : public SmartColourBase, public IColourObserver {
public:
    ColourSourceCustomBase(const String& name, IColourSource* initial);
    ~ColourSourceCustomBase() override;

    // The inner colour: set its source or value to change this source.
    SmartColour& colour() noexcept { return colour_; }

    using IColourSource::value;
    void value(Rgba& out) const override { colour_.value(out); }
    void name(String& out) const override { out = name_; }
    void referenceText(String& out) const override { out = name_; }
    bool dependsOn(const IColourSource* source) const override
    {
        return source == this || colour_.dependsOn(source);
    }
    IColourSource* followedSource() const override { return colour_.followedSource(); }

    void colourChanged(IColourSource* source) override;

private:
    SmartColour colour_;
    String name_;
};

class ColourSourcePreference : public ColourSourceCustomBase {
public:
    using ColourSourceCustomBase::ColourSourceCustomBase;
    ~ColourSourcePreference() override;
    void referenceText(String& out) const override;
};

// a + (b - a) x amount per byte; a missing base counts as opaque black.
class ColourSourceTint : public SmartColourBase, public IColourObserver {
public:
    ColourSourceTint(IColourSource* a, IColourSource* b, float amount);
    ~ColourSourceTint() override;

    // The tint lives while it has followers: the last one to leave destroys it.
    void addObserver(IColourObserver* observer) override;
    void removeObserver(IColourObserver* observer) override;

    using IColourSource::value;
    void value(Rgba& out) const override { out = value_; }
    void name(String& out) const override;
    void referenceText(String& out) const override;
    bool dependsOn(const IColourSource* source) const override;
    IColourSource* followedSource() const override { return nullptr; }

    void colourChanged(IColourSource* source) override;
    void sourceReplaced(IColourSource* old, IColourSource* replacement) override;

    IColourSource* sourceA() const noexcept { return a_; }
    IColourSource* sourceB() const noexcept { return b_; }
    float amount() const noexcept { return amount_; }

private:
    void update();

    Rgba value_;
    int references_ = 0;
    IColourSource* a_;
    IColourSource* b_;
    float amount_;
};

// The one placeholder for no colour: opaque black, no name. It never changes
// and lives for the whole process, so it keeps no followers.
class InvalidColourSource : public SmartColourBase {
public:
    static InvalidColourSource& instance();

    void addObserver(IColourObserver*) override {}
    void removeObserver(IColourObserver*) override {}
    using IColourSource::value;
    void value(Rgba& out) const override { out = Rgba{}; }
    void name(String& out) const override { out.clear(); }
    void referenceText(String& out) const override { out.clear(); }
    bool dependsOn(const IColourSource* source) const override { return source == this; }
    IColourSource* followedSource() const override { return nullptr; }

private:
    InvalidColourSource() = default;
};

} // namespace zarn::gui::wx
