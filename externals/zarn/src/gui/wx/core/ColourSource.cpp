/*
 * Implements the colour sources: objects that give an RGBA value and tell their observers when it
 * changes or when they go away. Static, system, custom and tint sources announce their end with
 * notifySourceReplaced(nullptr) as the first step of the destructor. A tint observes up to two
 * other sources and caches their mix, so a change below it reaches its own observers only if the
 * mixed value differs. Its lifetime hangs on those observers: removing the last one deletes it.
 */
#include "zarn/gui/wx/core/ColourSource.h"

#include <algorithm>
#include <cmath>

#include <wx/settings.h>

#include "zarn/gui/wx/core/ColourGroup.h"

namespace zarn::gui::wx {

ColourSourceStatic::~ColourSourceStatic()
{
    notifySourceReplaced(nullptr);
}

void ColourSourceStatic::referenceText(String& out) const
{
    ColourGroupStatic::named().referenceText(this, out);
}

ColourSourceSystem::~ColourSourceSystem()
{
    notifySourceReplaced(nullptr);
}

void ColourSourceSystem::value(Rgba& out) const
{
    // Alpha 0 marks "no override", so a fully transparent override cannot be expressed; any other
    // alpha hides the system colour.
    if (override_.alpha != 0) {
        out = override_;
        return;
    }
    const wxColour c = wxSystemSettings::GetColour(static_cast<wxSystemColour>(index_));
    out = c.IsOk() ? Rgba{c.Red(), c.Green(), c.Blue(), c.Alpha()} : Rgba{};
}

void ColourSourceSystem::referenceText(String& out) const
{
    ColourGroupSystem::instance().referenceText(this, out);
}

ColourSourceCustomBase::ColourSourceCustomBase(const String& name, IColourSource* initial)
    : colour_(initial), name_(name)
{
    // The source listens to its own colour_ and passes changes on through colourChanged; the
    // destructor undoes this.
    colour_.addObserver(this);
}

ColourSourceCustomBase::~ColourSourceCustomBase()
{
    notifySourceReplaced(nullptr);
    colour_.removeObserver(this);
}

void ColourSourceCustomBase::colourChanged(IColourSource* source)
{
    if (source == &colour_)
        notifyObservers();
}

ColourSourcePreference::~ColourSourcePreference() = default;

void ColourSourcePreference::referenceText(String& out) const
{
    ColourGroupPreferences::instance().referenceText(this, out);
}

ColourSourceTint::ColourSourceTint(IColourSource* a, IColourSource* b, float amount)
    : a_(a), b_(b), amount_(amount)
{
    if (a_ != nullptr)
        a_->addObserver(this);
    // When both sides are the same source it is observed once, and the destructor removes it once
    // to match.
    if (b_ != nullptr && b_ != a_)
        b_->addObserver(this);
    update();
}

ColourSourceTint::~ColourSourceTint()
{
    notifySourceReplaced(nullptr);
    if (a_ != nullptr)
        a_->removeObserver(this);
    if (b_ != nullptr && b_ != a_)
        b_->removeObserver(this);
}

void ColourSourceTint::addObserver(IColourObserver* observer)
{
    SmartColourBase::addObserver(observer);
    ++references_;
}

void ColourSourceTint::removeObserver(IColourObserver* observer)
{
    // Count what was really removed, so a stray removal cannot end the tint early.
    const size_t removed = removeObserverEntries(observer);
    if (removed == 0)
        return;
    // One call may take out several entries, so the count falls by that number and not by one. At
    // zero the tint deletes itself: it has to live on the heap, and a caller must not touch it
    // after a removal that may be the last.
    references_ -= static_cast<int>(removed);
    if (references_ <= 0)
        delete this;
}

void ColourSourceTint::name(String& out) const
{
    String na, nb;
    if (a_ != nullptr)
        a_->name(na);
    if (b_ != nullptr)
        b_->name(nb);
    out = format(u"tint(%0, %1, %2)").arg(na).arg(nb).arg(doubleArg(amount_, 'f', 2)).str();
}

void ColourSourceTint::referenceText(String& out) const
{
    String ra, rb;
    if (a_ != nullptr)
        a_->referenceText(ra);
    if (b_ != nullptr)
        b_->referenceText(rb);
    out = format(u"tint(%0, %1, %2)").arg(ra).arg(rb).arg(doubleArg(amount_, 'f', 2)).str();
}

bool ColourSourceTint::dependsOn(const IColourSource* source) const
{
    // Counts the tint itself and looks down through nested tints, so a source that would close a
    // loop is found at any depth.
    return source == this || (a_ != nullptr && a_->dependsOn(source)) ||
           (b_ != nullptr && b_->dependsOn(source));
}

void ColourSourceTint::colourChanged(IColourSource* source)
{
    if (source != nullptr && (source == a_ || source == b_))
        update();
}

void ColourSourceTint::sourceReplaced(IColourSource* old, IColourSource* replacement)
{
    if (old == nullptr || (old != a_ && old != b_))
        return;
    // Both new sides are worked out before either member changes, so a tint of one source with
    // itself swaps both.
    IColourSource* newA = a_ == old ? replacement : a_;
    IColourSource* newB = b_ == old ? replacement : b_;
    old->removeObserver(this);
    // A replacement that already is the other side is observed already. With a = X and b = Y,
    // replacing X by Y leaves both sides Y and one subscription.
    if (replacement != nullptr && replacement != a_ && replacement != b_)
        replacement->addObserver(this);
    a_ = newA;
    b_ = newB;
    update();
}

void ColourSourceTint::update()
{
    const Rgba a = a_ != nullptr ? a_->value() : Rgba{};
    const Rgba b = b_ != nullptr ? b_->value() : Rgba{};
    const auto mix = [this](uint8_t x, uint8_t y) {
        // Amount 0 gives x and 1 gives y, with the fraction dropped: 100 to 200 at 0.25 gives 125,
        // and 255 to 0 at 0.5 gives 127.
        const double v = std::trunc((static_cast<double>(y) - x) * amount_ + x);
        // An amount outside 0..1 would leave the byte range.
        return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    };
    const Rgba v{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
    if (v == value_)
        return;
    // Stored before the call below, so an observer that asks for the value at once gets the new
    // one.
    value_ = v;
    notifyObservers();
}

InvalidColourSource& InvalidColourSource::instance()
{
    // Never destroyed: colours held by other statics (the preference group)
    // still leave it while the process exits.
    static InvalidColourSource* const source = new InvalidColourSource;
    return *source;
}

} // namespace zarn::gui::wx
