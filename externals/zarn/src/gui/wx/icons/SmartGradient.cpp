#include "zarn/gui/wx/icons/SmartGradient.h"

#include "zarn/base/Format.h"

namespace zarn::gui::wx {

SmartGradient::SmartGradient(const SmartGradient& other)
    : SmartGradientBase(other), IGradientObserver(other), gradient_(other.gradient_), source_(other.source_)
{
    if (source_ != nullptr)
        source_->addObserver(this);
}

SmartGradient& SmartGradient::operator=(const SmartGradient& other)
{
    if (this != &other) {
        follow(other.source_);
        take(other.gradient_);
    }
    return *this;
}

SmartGradient::~SmartGradient()
{
    notifyDestroyed(nullptr);
    if (source_ != nullptr)
        source_->removeObserver(this);
}

void SmartGradient::setGradient(const Gradient& gradient)
{
    if (source_ != nullptr) {
        source_->removeObserver(this);
        source_ = nullptr;
    }
    take(gradient);
}

void SmartGradient::setSolid(const SmartColour& colour)
{
    Gradient solid = gradient_;
    solid.setTwoColours(colour, colour, solid.stopCount() > 0 ? solid.entryAt(0).bias : 0.5);
    setGradient(solid);
}

void SmartGradient::follow(IGradientSource* source)
{
    if (source == source_)
        return;
    if (source != nullptr && source->dependsOn(this))
        throw CircularReferenceError(String(u"SmartGradient: Circular reference detected."));
    if (source_ != nullptr)
        source_->removeObserver(this);
    source_ = source;
    if (source_ != nullptr) {
        source_->addObserver(this);
        take(source_->gradient());
    }
}

void SmartGradient::take(const Gradient& gradient)
{
    if (gradient == gradient_) {
        gradient_ = gradient;
        return;
    }
    gradient_ = gradient;
    notifyChanged();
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
    if (source == source_ && source_ != nullptr)
        take(source_->gradient());
}

void SmartGradient::sourceDestroyed(IGradientSource* source, IGradientSource* replacement)
{
    if (source != source_ || source_ == nullptr)
        return;
    source_->removeObserver(this);
    source_ = nullptr;
    if (replacement != nullptr && !replacement->dependsOn(this))
        follow(replacement);
}

} // namespace zarn::gui::wx
