/*
 * Holds colours that are either fixed values or follow another colour source, with a default to
 * return to. A SmartColour registers as observer with its source and its default source; a change
 * arrives in colourChanged, is cached by setValue and passed on to its own observers, so colours
 * can be chained. retarget keeps these registrations in step with the two pointers and has to run
 * before the pointers change. Text parsing, contrast helpers and observed lists build on this.
 * InvalidColourSource stands in where no usable source was found.
 */
#include "zarn/gui/wx/core/SmartColour.h"

#include <algorithm>
#include <cmath>

#include <wx/settings.h>

#include "zarn/gui/wx/core/ColourGroup.h"

namespace zarn::gui::wx {

namespace {

bool looksNumeric(const String& text)
{
    // A comma anywhere counts, so a colour name containing one is never looked up as a name.
    return startsWith(text, u"#") || text.find(u',') != String::npos;
}

} // namespace

SmartColour::SmartColour() : source_(&InvalidColourSource::instance()), defaultSource_(source_)
{
}

SmartColour::SmartColour(const SmartColour& other) : SmartColourBase(), IColourObserver()
{
    *this = other;
    // Assignment leaves defaults alone, so a copy has to take them over itself. defaultValue_ is
    // copied last because setDefaultSource leaves it untouched for a null source.
    setDefaultSource(other.defaultSource_);
    defaultValue_ = other.defaultValue_;
}

SmartColour::SmartColour(const Rgba& value) : value_(value), defaultValue_(value) {}

SmartColour::SmartColour(const wxColour& colour)
    : value_{colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()}, defaultValue_(value_)
{
}

SmartColour::SmartColour(SystemColour colour)
    : SmartColour(ColourGroupSystem::instance().at(systemColourIndex(colour)))
{
}

SmartColour::SmartColour(IColourSource* source)
{
    if (source == nullptr)
        source = &InvalidColourSource::instance();
    // Both roles share one source here, and retarget registers with it once. It compares against
    // the old pointers, hence the assignment below it.
    retarget(source, source);
    source_ = defaultSource_ = source;
    source->value(value_);
    defaultValue_ = value_;
}

SmartColour::SmartColour(const String& text)
{
    Rgba parsed;
    // A number becomes a fixed value with no source, and serves as its own default.
    if (looksNumeric(text) && parseColour(text, parsed)) {
        value_ = defaultValue_ = parsed;
        return;
    }
    source_ = defaultSource_ = &InvalidColourSource::instance();
    parseColourText(text, *this);
}

SmartColour::SmartColour(const char* text) : SmartColour(String(text)) {}

SmartColour::~SmartColour()
{
    // Must come first: observers of this colour are offered its source as a replacement while this
    // object is still whole.
    notifySourceReplaced(source_);
    retarget(nullptr, nullptr);
}

void SmartColour::retarget(IColourSource* source, IColourSource* defaultSource)
{
    // A colour is never registered with itself. Equal source and default count as one
    // registration, which the null assignments below ensure. Going from source A with default A to
    // source B with default A adds B and leaves A registered, since A is still the default.
    const auto usable = [this](IColourSource* s) { return s == this ? nullptr : s; };
    IColourSource* oldA = usable(source_);
    IColourSource* oldB = usable(defaultSource_);
    IColourSource* newA = usable(source);
    IColourSource* newB = usable(defaultSource);
    if (oldB == oldA)
        oldB = nullptr;
    if (newB == newA)
        newB = nullptr;
    // Register first: a failed allocation leaves the old registrations whole.
    for (IColourSource* s : {newA, newB})
        if (s != nullptr && s != oldA && s != oldB)
            s->addObserver(this);
    for (IColourSource* s : {oldA, oldB})
        if (s != nullptr && s != newA && s != newB)
            s->removeObserver(this);
}

void SmartColour::setSource(IColourSource* source)
{
    if (source == source_)
        return;
    // Checked before anything changes, so a throw leaves the colour as it was. If a follows b,
    // then b.setSource(&a) throws, because a depends on b; so does passing a colour to itself.
    if (source != nullptr && source->dependsOn(this))
        throw CircularReferenceError(translate(u"SmartColour: Circular reference detected."));
    retarget(source, defaultSource_);
    source_ = source;
    // Without a source the last value stays and acts as a fixed one.
    if (source == nullptr)
        return;
    setValue(source->value());
}

void SmartColour::setDefaultSource(IColourSource* source)
{
    if (source == defaultSource_)
        return;
    retarget(source_, source);
    defaultSource_ = source;
    // Only the default is refreshed; the current value stays and observers hear nothing. A null
    // source keeps the old default value.
    if (source != nullptr)
        source->value(defaultValue_);
}

void SmartColour::copyDefault(const SmartColour& other)
{
    setDefaultSource(other.defaultSource_);
    defaultValue_ = other.defaultValue_;
}

void SmartColour::setValue(const Rgba& value)
{
    // An equal value ends here, which keeps a chain of observers from repainting for nothing.
    if (value == value_)
        return;
    value_ = value;
    notifyObservers();
}

void SmartColour::setFixedValue(const Rgba& value)
{
    // The default source stays registered, so resetToDefault can still go back to it.
    retarget(nullptr, defaultSource_);
    source_ = nullptr;
    setValue(value);
}

void SmartColour::resetToDefault()
{
    if (defaultSource_ != nullptr && source_ == defaultSource_)
        return;
    // The invalid source counts as having no default source, and the stored default value is used
    // instead.
    if (defaultSource_ != nullptr && defaultSource_ != &InvalidColourSource::instance()) {
        retarget(defaultSource_, defaultSource_);
        source_ = defaultSource_;
        source_->value(value_);
    } else {
        retarget(nullptr, defaultSource_);
        source_ = nullptr;
        value_ = defaultValue_;
    }
    // Observers are told once even if the value came out the same, because the source may have
    // changed.
    notifyObservers();
}

void SmartColour::rebindSource()
{
    // Makes the present state the new default, so a later resetToDefault returns to this source,
    // or to this value if there is no source.
    retarget(source_, source_);
    defaultSource_ = source_;
    defaultValue_ = value_;
}

bool SmartColour::setSystemColourByName(const String& name)
{
    IColourSource* source = findByName(ColourGroupSystem::instance(), name);
    if (source == nullptr)
        return false;
    setSource(source);
    return true;
}

SmartColour& SmartColour::operator=(const SmartColour& other)
{
    if (this != &other) {
        // Read before setSource, which can notify observers. setValue then supplies the value when
        // the source is null or was already the same. Defaults are not assigned.
        const Rgba value = other.value_;
        setSource(other.source_);
        setValue(value);
    }
    return *this;
}

bool SmartColour::operator==(const SmartColour& other) const
{
    // Followed sources are compared by identity. A fixed red and a colour following a source that
    // is red at the moment are therefore not equal.
    if (source_ != nullptr)
        return other.source_ == source_;
    return other.source_ == nullptr && other.value_ == value_;
}

void SmartColour::name(String& out) const
{
    if (source_ != nullptr)
        source_->name(out);
    else
        rgbaToHexText(value_, out);
}

void SmartColour::referenceText(String& out) const
{
    if (source_ != nullptr)
        source_->referenceText(out);
    else
        rgbaToHexText(value_, out);
}

bool SmartColour::dependsOn(const IColourSource* source) const
{
    // Walks down the chain of current sources; default sources are not considered. The walk ends
    // because setSource refuses cycles.
    return source == this || (source_ != nullptr && source_->dependsOn(source));
}

void SmartColour::colourChanged(IColourSource* source)
{
    // A change in a source that is merely the default is ignored: resetToDefault asks that source
    // for its value again.
    if (source != nullptr && source == source_)
        setValue(source->value());
}

void SmartColour::sourceReplaced(IColourSource* old, IColourSource* replacement)
{
    // One source can fill both roles, so both tests are needed.
    if (old == source_)
        setSource(replacement);
    if (old == defaultSource_)
        setDefaultSource(replacement);
}

wxColour systemColour(SystemColour colour)
{
    ColourSourceSystem* source = ColourGroupSystem::instance().source(systemColourIndex(colour));
    // Callers get an invalid wxColour and have to test it with IsOk.
    if (source == nullptr)
        return wxColour();
    const Rgba v = source->value();
    return wxColour(v.red, v.green, v.blue, v.alpha);
}

wxColour blendColour(const wxColour& a, const wxColour& b, double fraction)
{
    auto mix = [fraction](int from, int to) {
        // Fraction 0 gives a and 1 gives b. Other fractions extrapolate and are clamped: from 200
        // to 255 at 2.0 makes 310, stored as 255. Halves are cut, so 0 to 255 at 0.5 is 127.
        return static_cast<unsigned char>(std::clamp(int(from + (to - from) * fraction), 0, 255));
    };
    return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()),
                    mix(a.Alpha(), b.Alpha()));
}

wxColour contrastingTextColour(const wxColour& background)
{
    // Truncated from doubles, so colours a hair under 128 stay light text.
    const int luma = static_cast<int>(0.299 * background.Red() + 0.587 * background.Green() + 0.114 * background.Blue());
    // Pure green has luma 149, and 255 - 149 = 106 gives black text; pure red has 76, and 179
    // gives white.
    return 255 - luma < 128 ? *wxBLACK : *wxWHITE;
}

double contrastRatio(const wxColour& a, const wxColour& b)
{
    // The WCAG relative luminance, from 0 for black to 1 for white. Alpha is ignored.
    const auto luminance = [](const wxColour& c) {
        const auto channel = [](unsigned char value) {
            const double v = value / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so argument order does not matter. The result runs from 1
    // for equal colours to 1.05 / 0.05 = 21 for black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double shareStandingOut(const wxImage& image, const wxColour& colour, double ratio)
{
    if (!image.IsOk())
        return 0;
    long opaque = 0, standing = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // Pixels less than about half opaque count in neither total. Of 100 pixels with 60
            // skipped, 10 that stand out give 10 / 40 = 0.25.
            if (image.HasAlpha() && image.GetAlpha(x, y) < 128)
                continue;
            ++opaque;
            if (contrastRatio(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), colour) >= ratio)
                ++standing;
        }
    // A fully transparent image has nothing to count and yields 0, not a division by zero.
    return opaque > 0 ? double(standing) / double(opaque) : 0;
}

namespace {

// The colour itself when it stands out from the background at ratio, else
// the nearest mix of it with the background's text colour that does.
wxColour standingOut(const wxColour& colour, const wxColour& background, double ratio)
{
    if (!colour.IsOk() || !background.IsOk() || contrastRatio(colour, background) >= ratio)
        return colour;
    const wxColour text = contrastingTextColour(background);
    // Tries one to seven eighths of the text colour and stops at the first that suffices, to stay
    // near the original. The plain text colour is the last resort and is returned without checking
    // the ratio.
    for (int step = 1; step < 8; ++step) {
        const double f = step / 8.0;
        const auto mix = [f](unsigned char from, unsigned char to) {
            return static_cast<unsigned char>(from + (to - from) * f + 0.5);
        };
        const wxColour mixed(mix(colour.Red(), text.Red()), mix(colour.Green(), text.Green()),
                             mix(colour.Blue(), text.Blue()));
        if (contrastRatio(mixed, background) >= ratio)
            return mixed;
    }
    return text;
}

} // namespace

wxColour readableOn(const wxColour& colour, const wxColour& background)
{
    return standingOut(colour, background, 4.5);
}

wxColour frameColourOn(const wxColour& background)
{
    // The background is its own starting colour, so the ratio begins at 1 and mixing always takes
    // place for a valid colour. On white, three eighths gives grey 159 at about 2.65, too little;
    // four eighths gives grey 128 at about 3.95 and is returned.
    return standingOut(background, background, 3.0);
}

wxColour blendSystemColour(SystemColour colour, double fraction)
{
    const wxColour face = systemColour(SystemColour::ButtonFace);
    const wxColour target = systemColour(colour);
    if (!target.IsOk())
        return face;
    const auto mix = [fraction](int a, int b) {
        // There is no clamp here, so fraction has to stay within 0 to 1. From 240 to 0 at 0.25
        // gives 180.
        return static_cast<unsigned char>(static_cast<int>(a + (b - a) * fraction));
    };
    return wxColour(mix(face.Red(), target.Red()), mix(face.Green(), target.Green()),
                    mix(face.Blue(), target.Blue()), 255);
}

void makeTint(SmartColour& out, IColourSource* a, IColourSource* b, float amount)
{
    // The unique_ptr frees the tint if setSource throws.
    auto tint = std::make_unique<ColourSourceTint>(a, b, amount);
    out.setSource(tint.get());
    // out now holds the tint's one reference; it owns itself from here.
    tint.release();
    // Source and default are the same tint, so resetToDefault comes back to it and not to an
    // earlier default.
    out.setDefaultSource(out.source());
}

SmartColour highlightTint(float amount)
{
    // These two locals end with the function; their destructors then offer the system sources they
    // follow as replacements to whatever observes them.
    SmartColour window(SystemColour::Window);
    SmartColour highlight(SystemColour::Highlight);
    SmartColour result;
    makeTint(result, &window, &highlight, amount);
    return result;
}

namespace {

// "Group/Name", or a name looked up in every group in turn; null when none has it.
IColourSource* namedColour(const String& text)
{
    IColourSource* found = nullptr;
    std::vector<String> parts;
    splitString(parts, text, u'/', true);
    // Anything but exactly two parts is looked up whole, and the group with the lowest index wins
    // when several have the name.
    if (parts.size() == 2) {
        if (ColourGroup* group = groupAt(groupIndexByName(parts[0])))
            found = findByName(*group, parts[1]);
    } else {
        for (int i = 0, n = groupCount(); i < n && found == nullptr; ++i)
            if (ColourGroup* group = groupAt(i))
                found = findByName(*group, text);
    }
    return found;
}

} // namespace

bool parseColourText(const String& text, SmartColour& colour)
{
    if (looksNumeric(text)) {
        Rgba parsed;
        if (parseColour(text, parsed)) {
            colour.setFixedValue(parsed);
            return true;
        }
    } else if (IColourSource* found = namedColour(text)) {
        colour.setSource(found);
        return true;
    }
    // On failure the colour is overwritten, default included, unlike in readTypedColour. Text that
    // looks numeric but does not parse ends here without being tried as a name.
    InvalidColourSource* invalid = &InvalidColourSource::instance();
    colour.setSource(invalid);
    colour.setDefaultSource(invalid);
    return false;
}

SmartColour colourFromText(const String& text)
{
    SmartColour colour;
    parseColourText(text, colour);
    return colour;
}

bool readTypedColour(const String& typed, SmartColour& colour, String* why)
{
    const String text = trim(typed);
    if (looksNumeric(text)) {
        Rgba value{0, 0, 0, 255};
        // A failed read leaves the caller's colour untouched, so a typing error does not lose the
        // previous choice. why may be null.
        if (!readColourText(text, value, why))
            return false;
        colour.setFixedValue(value);
        return true;
    }
    if (IColourSource* found = namedColour(text)) {
        colour.setSource(found);
        return true;
    }
    if (why != nullptr)
        *why = translate(u"\"%0\" is not a colour: a colour name, \"#RRGGBB\", \"#AARRGGBB\" or 3 or 4 numbers "
                         u"separated by commas are expected")
                   .arg(text)
                   .str();
    return false;
}

IColourSource* namedSourceForValue(const Rgba& value)
{
    const ColourGroupStatic& named = ColourGroupStatic::named();
    const int index = named.indexOfValue(value);
    // Never null: a value without a name gives the invalid source.
    return index >= 0 ? named.at(index) : &InvalidColourSource::instance();
}

void setSystemColourOverride(SystemColour colour, const Rgba& value)
{
    const int index = systemColourIndex(colour);
    ColourSourceSystem* source = ColourGroupSystem::instance().source(index);
    if (source == nullptr)
        throw InternalException(format(u"No system colour %0").arg(index));
    source->setOverride(value);
}

SmartColour& SmartColourList::add(const SmartColour& colour)
{
    // Each colour is allocated on its own, so the returned reference and the address known to its
    // source survive growth of the vector. The reference is good until clear.
    colours_.push_back(std::make_unique<SmartColour>(colour));
    SmartColour& added = *colours_.back();
    added.addObserver(observer_);
    return added;
}

void SmartColourList::clear()
{
    // Detached before the colours are destroyed, so their destructors no longer reach the
    // observer.
    for (auto& colour : colours_)
        colour->removeObserver(observer_);
    colours_.clear();
}

void ColourSourceList::add(IColourSource* source)
{
    if (source == nullptr)
        return;
    // The list does not own its sources: each must still exist when clear runs. A source added
    // twice is stored and registered twice, and clear removes it as often.
    sources_.push_back(source);
    source->addObserver(observer_);
}

void ColourSourceList::clear()
{
    for (IColourSource* source : sources_)
        source->removeObserver(observer_);
    sources_.clear();
}

} // namespace zarn::gui::wx
