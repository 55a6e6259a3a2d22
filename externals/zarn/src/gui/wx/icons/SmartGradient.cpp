/*
 * Holds a gradient that can follow another gradient source, with a default source and value kept
 * beside it. A change in the followed source arrives through gradientChanged, is copied into the
 * object's own value and is passed on to its observers, so chains of gradients update link by
 * link. An object registers only once with a source that is both its current and its default one;
 * the setters and the destructor compare the two pointers to keep to this.
 */
#include "zarn/gui/wx/icons/SmartGradient.h"

#include "zarn/base/Format.h"
#include "zarn/gui/wx/icons/GradientGroup.h"

namespace zarn::gui::wx {

InvalidGradientSource::~InvalidGradientSource() { notifyDestroyed(nullptr); }

Gradient InvalidGradientSource::gradient() const
{
    static const Gradient* empty = new Gradient(Gradient::empty());
    return *empty;
}

InvalidGradientSource& invalidGradientSource()
{
    // Never destroyed: gradients that live to the end of the process may
    // still leave it from their destructors.
    static InvalidGradientSource* source = new InvalidGradientSource;
    return *source;
}

SmartGradient::SmartGradient() : gradient_(Gradient::empty()), defaultValue_(Gradient::empty())
{
    setSource(&invalidGradientSource());
    setDefaultSource(&invalidGradientSource());
}

SmartGradient::SmartGradient(IGradientSource* source)
    : gradient_(Gradient::empty()), defaultValue_(Gradient::empty())
{
    IGradientSource* followed = source != nullptr ? source : &invalidGradientSource();
    setSource(followed);
    setDefaultSource(followed);
}

SmartGradient::SmartGradient(const Gradient& gradient) : gradient_(gradient), defaultValue_(gradient) {}

SmartGradient::SmartGradient(const SmartGradient& other)
    : SmartGradientBase(other), IGradientObserver(other), gradient_(other.gradient_)
{
    assign(other);
    assignDefault(other);
}

SmartGradient& SmartGradient::operator=(const SmartGradient& other)
{
    // Assignment takes over the current source and value only; the default side of this object
    // stays as it was.
    assign(other);
    return *this;
}

SmartGradient::~SmartGradient()
{
    // Observers are told first and are handed this object's own source as the replacement: if A
    // follows B and B follows C, the end of B leaves A following C.
    notifyDestroyed(source_);
    if (defaultSource_ != nullptr && defaultSource_ != source_)
        defaultSource_->removeObserver(this);
    if (source_ != nullptr)
        source_->removeObserver(this);
}

void SmartGradient::setSource(IGradientSource* source)
{
    if (source == source_)
        return;
    // Checked before anything changes, so a refused source leaves the object as it was. The object
    // itself counts as circular too.
    if (source != nullptr && source->dependsOn(this))
        throw CircularReferenceError(String(u"SmartGradient: Circular reference detected."));
    if (source_ != nullptr && source_ != defaultSource_)
        source_->removeObserver(this);
    source_ = source;
    // Without a source the last value stays in place.
    if (source == nullptr)
        return;
    if (source != defaultSource_ && source != this)
        source->addObserver(this);
    setValue(source->gradient());
}

void SmartGradient::setDefaultSource(IGradientSource* source)
{
    // When the default is also the current source, the one registration still serves the current
    // side and must stay.
    if (defaultSource_ != nullptr && defaultSource_ != source_) {
        if (source == defaultSource_)
            return;
        defaultSource_->removeObserver(this);
    }
    defaultSource_ = source;
    if (source != nullptr && source != source_ && source != this)
        source->addObserver(this);
    if (source != nullptr)
        defaultValue_ = source->gradient();
}

void SmartGradient::setValue(const Gradient& gradient)
{
    // Equal values stop here, so observers hear only of real changes.
    if (gradient == gradient_)
        return;
    gradient_ = gradient;
    notifyChanged();
}

void SmartGradient::setGradient(const Gradient& gradient)
{
    setSource(nullptr);
    setValue(gradient);
}

void SmartGradient::setSolid(const SmartColour& colour)
{
    Gradient solid = gradient_;
    // The first stop's bias is kept; a gradient without stops gets 0.5.
    solid.setTwoColours(colour, colour, solid.stopCount() > 0 ? solid.entryAt(0).bias : 0.5);
    setGradient(solid);
}

void SmartGradient::assign(const SmartGradient& other)
{
    if (&other == this)
        return;
    setSource(other.source_);
    setValue(other.gradient_);
}

void SmartGradient::assignDefault(const SmartGradient& other)
{
    if (&other == this)
        return;
    setDefaultSource(other.defaultSource_);
    defaultValue_ = other.defaultValue_;
}

bool SmartGradient::setSourceFromPath(const String& path)
{
    const size_t slash = path.find(u'/');
    if (slash != String::npos) {
        // Parts after the second are not looked at.
        const size_t end = path.find(u'/', slash + 1);
        // "Blue/Sky/x" has slashes at 4 and 8: the group is "Blue" and the member is the 8 - 4 - 1
        // = 3 characters "Sky".
        const String groupName = path.substr(0, slash);
        const String memberName = path.substr(slash + 1, end == String::npos ? String::npos : end - slash - 1);
        const int groupIndex = findGradientGroup(groupName);
        if (GradientGroup* group = groupIndex >= 0 ? gradientGroupAt(groupIndex) : nullptr) {
            const int member = group->indexOfName(memberName);
            if (member >= 0) {
                setSource(group->at(static_cast<size_t>(member)));
                return true;
            }
        }
    }
    assign(SmartGradient());
    return false;
}

void SmartGradient::name(String& out) const
{
    if (source_ != nullptr)
        source_->name(out);
    else
        out = translate(String(u"{Gradient}")).str();
}

void SmartGradient::key(String& out) const
{
    if (source_ != nullptr)
        source_->key(out);
    else
        out.clear();
}

bool SmartGradient::dependsOn(const IGradientSource* other) const
{
    if (other == this)
        return true;
    return source_ != nullptr && source_->dependsOn(other);
}

void SmartGradient::gradientChanged(IGradientSource* source)
{
    // Changes of the default source alone are not followed.
    if (source != nullptr && source == source_)
        setValue(source_->gradient());
}

void SmartGradient::followReplacement(IGradientSource* replacement)
{
    try {
        // The replacement may depend on this object. The object then ends up without a source and
        // keeps its last value.
        setSource(replacement);
    } catch (const CircularReferenceError&) {
        setSource(nullptr);
    }
}

void SmartGradient::sourceDestroyed(IGradientSource* source, IGradientSource* replacement)
{
    if (source == nullptr)
        return;
    // If the source is both current and default, this step leaves the registration alone; the next
    // one finds the two pointers different and takes it back.
    if (source == source_)
        followReplacement(replacement);
    if (source == defaultSource_)
        setDefaultSource(replacement);
}

} // namespace zarn::gui::wx
