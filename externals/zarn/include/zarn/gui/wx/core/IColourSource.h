#pragma once
// A colour value that others may follow, and the interface of its followers.

#include "zarn/base/String.h"
#include "zarn/text/ColourText.h"

namespace zarn::gui::wx {

class IColourObserver;

class IColourSource {
public:
    virtual ~IColourSource() = default;
    virtual void addObserver(IColourObserver* observer) = 0;
    // Removes every registration of the observer; a missing one is no error.
    virtual void removeObserver(IColourObserver* observer) = 0;
    virtual void value(Rgba& out) const = 0;
    virtual void name(String& out) const = 0;
    // Group name, slash, colour name.
    virtual void referenceText(String& out) const = 0;
    // This source is the given one or follows it, directly or through others.
    virtual bool dependsOn(const IColourSource* source) const = 0;
    virtual IColourSource* followedSource() const = 0;

    Rgba value() const
    {
        Rgba v;
        value(v);
        return v;
    }
};

class IColourObserver {
public:
    virtual ~IColourObserver() = default;
    virtual void colourChanged(IColourSource* source) = 0;
    // The old source is going away; follow the replacement (may be null).
    virtual void sourceReplaced(IColourSource* /*old*/, IColourSource* /*replacement*/) {}
};

} // namespace zarn::gui::wx
