#pragma once
// A colour that windows paint with. It holds a fixed value or follows a colour
// source (system colour, named colour, preference, tint), takes the source's
// value whenever it changes and tells its own observers in turn.

#include <memory>
#include <vector>

#include <wx/colour.h>

#include "zarn/gui/wx/core/CircularReferenceError.h"
#include "zarn/gui/wx/core/SmartColourBase.h"
#include "zarn/gui/wx/core/SystemColour.h"

namespace zarn::gui::wx {

class SmartColour : public SmartColourBase, public IColourObserver {
public:
    // Follows the invalid source: opaque black.
    SmartColour();
    SmartColour(const SmartColour& other);
    SmartColour(const Rgba& value);
    SmartColour(const wxColour& colour);
    // Follows the system colour.
    explicit SmartColour(SystemColour colour);
    // Follows the source (null: the invalid source), which is also the default.
    explicit SmartColour(IColourSource* source);
    // A numeric text is a fixed value; any other goes through parseColourText.
    explicit SmartColour(const String& text);
    explicit SmartColour(const char* text);
    // Followers continue with what this colour followed.
    ~SmartColour() override;

    // CircularReferenceError when the source depends on this colour; nothing
    // changes then.
    void setSource(IColourSource* source);
    void setDefaultSource(IColourSource* source);
    void copyDefault(const SmartColour& other);
    // Notifies only when a byte differs; the source is kept.
    void setValue(const Rgba& value);
    // Stops following and takes the value.
    void setFixedValue(const Rgba& value);
    void resetToDefault();
    // The current source and value become the defaults.
    void rebindSource();
    // Follows the "System" colour of that name (any case); without one
    // nothing changes. True when it follows it.
    bool setSystemColourByName(const String& name);

    SmartColour& operator=(const SmartColour& other);
    bool operator==(const SmartColour& other) const;

    const Rgba& rgba() const noexcept { return value_; }
    wxColour colour() const { return wxColour(value_.red, value_.green, value_.blue, value_.alpha); }
    IColourSource* source() const noexcept { return source_; }
    IColourSource* defaultSource() const noexcept { return defaultSource_; }
    const Rgba& defaultValue() const noexcept { return defaultValue_; }

    using IColourSource::value;
    void value(Rgba& out) const override { out = value_; }
    void name(String& out) const override;
    void referenceText(String& out) const override;
    bool dependsOn(const IColourSource* source) const override;
    IColourSource* followedSource() const override { return source_; }

    void colourChanged(IColourSource* source) override;
    void sourceReplaced(IColourSource* old, IColourSource* replacement) override;

private:
    // Moves the registrations from {source_, defaultSource_} to the new pair;
    // each distinct source other than this colour is registered once.
    void retarget(IColourSource* source, IColourSource* defaultSource);

    Rgba value_;
    IColourSource* source_ = nullptr;
    Rgba defaultValue_;
    IColourSource* defaultSource_ = nullptr;
};

// Current value of the system colour, overrides included; invalid for an
// unknown one.
wxColour systemColour(SystemColour colour);
// a moved towards b by fraction (0: a, 1: b), each channel truncated.
wxColour blendColour(const wxColour& a, const wxColour& b, double fraction);
// Black on light colours, white on dark ones.
wxColour contrastingTextColour(const wxColour& background);
// The colour itself when it reads on the background as text does (a
// contrast of at least 4.5:1), else the nearest mix of it with the
// background's text colour that does.
wxColour readableOn(const wxColour& colour, const wxColour& background);
// A line that tells a control's edge from the background as the edge of a
// control must (a contrast of at least 3:1): the nearest mix of the
// background with its text colour that does.
wxColour frameColourOn(const wxColour& background);
// The contrast ratio of two colours by their relative luminance, 1 to 21.
double contrastRatio(const wxColour& a, const wxColour& b);
// Of the image's opaque pixels (all, without alpha), the share that reads
// against the colour at ratio or more; 0 for an image without any.
double shareStandingOut(const wxImage& image, const wxColour& colour, double ratio = 3.0);
// Button face moved towards the system colour by fraction (0: face, 1: colour).
wxColour blendSystemColour(SystemColour colour, double fraction);
// out follows a new tint of a and b; the tint lives while it has followers.
void makeTint(SmartColour& out, IColourSource* a, IColourSource* b, float amount);
// Tint between Window and Highlight.
SmartColour highlightTint(float amount);
// False leaves the colour default-constructed.
bool parseColourText(const String& text, SmartColour& colour);
SmartColour colourFromText(const String& text);
// A colour as a user types it, read strictly: a colour's name ("Group/Name"
// or the name alone), or one of the text forms readColourText takes (three
// numbers keep the alpha of opaque black). Space around it is ignored. Any
// other text fails, leaves the colour unchanged and, when why is given, says
// what is wrong with the text.
bool readTypedColour(const String& text, SmartColour& colour, String* why = nullptr);
// First Named colour with exactly this value, else the invalid source.
IColourSource* namedSourceForValue(const Rgba& value);
// An alpha of 0 removes the override. Followers are not told.
void setSystemColourOverride(SystemColour colour, const Rgba& value);

// Owned colours that one observer follows; clearing stops following them all.
class SmartColourList {
public:
    explicit SmartColourList(IColourObserver* observer) : observer_(observer) {}
    SmartColourList(const SmartColourList&) = delete;
    SmartColourList& operator=(const SmartColourList&) = delete;
    ~SmartColourList() { clear(); }

    // The new colour, followed by the observer.
    SmartColour& add(const SmartColour& colour);
    void clear();
    size_t size() const noexcept { return colours_.size(); }
    SmartColour& operator[](size_t i) { return *colours_[i]; }

private:
    IColourObserver* observer_;
    std::vector<std::unique_ptr<SmartColour>> colours_;
};

// Borrowed sources that one observer follows.
class ColourSourceList {
public:
    explicit ColourSourceList(IColourObserver* observer) : observer_(observer) {}
    ColourSourceList(const ColourSourceList&) = delete;
    ColourSourceList& operator=(const ColourSourceList&) = delete;
    ~ColourSourceList() { clear(); }

    void add(IColourSource* source);
    void clear();
    size_t size() const noexcept { return sources_.size(); }

private:
    IColourObserver* observer_;
    std::vector<IColourSource*> sources_;
};

} // namespace zarn::gui::wx
