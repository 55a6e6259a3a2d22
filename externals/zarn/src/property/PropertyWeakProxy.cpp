/*
 * Stands in for another property without relying on it staying alive. Nearly every call first asks
 * forwardTarget() for the property; if there is one the call is passed on, and if the result is
 * null the proxy answers by itself. Those own answers are texts copied at construction, the state
 * of the base class, or a neutral value such as an empty string, false or null. A proxy made for a
 * category also acts as a category and keeps its own expansion state. Setters without a fallback
 * do nothing once the target is gone.
 */
#include "zarn/property/PropertyWeakProxy.h"

#include "zarn/model/ModelEditorFactory.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn {

// The copies are taken here because the target can no longer be asked once it is gone. For a
// target that is not a category, the three texts keep what the base constructor gave them, and
// mirrorsCategory_ is not set.
PropertyWeakProxy::PropertyWeakProxy(Property* target) : PropertyCategory(String(), String()), target_(target)
{
    if (target == nullptr)
        return;
    if (PropertyCategory* category = target->asCategory()) {
        mirrorsCategory_ = true;
        key_ = category->key();
        label_ = category->label();
        description_ = category->description();
    }
}

// The answer rests on the flag set at construction, so it does not change when the target goes
// away. It returns the proxy and not the target's category, so expansion set through the result
// stays with this proxy.
PropertyCategory* PropertyWeakProxy::asCategory()
{
    return mirrorsCategory_ ? this : nullptr;
}

// The reference comes from the target while there is one, so a caller should not hold it beyond
// the target's life.
const String& PropertyWeakProxy::key() const
{
    if (Property* t = forwardTarget())
        return t->key();
    return key_;
}

const String& PropertyWeakProxy::label() const
{
    if (Property* t = forwardTarget())
        return t->label();
    return label_;
}

const String& PropertyWeakProxy::description() const
{
    if (Property* t = forwardTarget())
        return t->description();
    return description_;
}

String PropertyWeakProxy::valueText() const
{
    if (Property* t = forwardTarget())
        return t->valueText();
    return String();
}

void PropertyWeakProxy::setValueText(const String& text)
{
    if (Property* t = forwardTarget())
        t->setValueText(text);
}

wxWindow* PropertyWeakProxy::createEditor(Model* model, wxWindow* parent)
{
    if (Property* t = forwardTarget())
        return t->createEditor(model, parent);
    return nullptr;
}

wxWindow* PropertyWeakProxy::createEditor(const EditorContext& context)
{
    if (Property* t = forwardTarget())
        return t->createEditor(context);
    return nullptr;
}

// An editor window can outlive the property that made it. The target gets to destroy its own
// editor; without one the window is still disposed of here, otherwise nobody would remove it.
void PropertyWeakProxy::destroyEditor(Model* model, wxWindow* editor)
{
    if (Property* t = forwardTarget()) {
        t->destroyEditor(model, editor);
        return;
    }
    disposeWindowLater(editor);
}

// False without a target tells the caller that the editor was not taken over.
bool PropertyWeakProxy::rebindEditor(const EditorContext& context, wxWindow* editor, Property* previous)
{
    Property* t = forwardTarget();
    return t != nullptr && t->rebindEditor(context, editor, previous);
}

// The target is asked for its bound property and is not returned directly, so a target that itself
// stands for another property can name that one.
Property* PropertyWeakProxy::boundProperty()
{
    Property* t = forwardTarget();
    return t != nullptr ? t->boundProperty() : nullptr;
}

// With no target there is no value that could differ from a default, hence true.
bool PropertyWeakProxy::isDefault() const
{
    if (Property* t = forwardTarget())
        return t->isDefault();
    return true;
}

bool PropertyWeakProxy::isPersistent() const
{
    if (Property* t = forwardTarget())
        return t->isPersistent();
    return persistent_;
}

bool PropertyWeakProxy::isEditable() const
{
    if (Property* t = forwardTarget())
        return t->isEditable();
    return false;
}

bool PropertyWeakProxy::isEnabled() const
{
    if (Property* t = forwardTarget())
        return t->isEnabled();
    return Property::isEnabled();
}

// The flag goes either to the target or to the base class, not to both. After the target is gone,
// isEnabled() therefore reports the base state, not the last value that was forwarded.
void PropertyWeakProxy::setEnabled(bool enabled)
{
    if (Property* t = forwardTarget())
        t->setEnabled(enabled);
    else
        Property::setEnabled(enabled);
}

// A category proxy uses its own flag even while the target lives, so two proxies of one category
// can be open and closed independently. Other proxies share the target's state and use expanded_
// only after it is gone.
bool PropertyWeakProxy::isExpanded() const
{
    if (Property* t = forwardTarget(); t != nullptr && !mirrorsCategory_)
        return t->isExpanded();
    return expanded_;
}

// Must choose by the same condition as isExpanded(), or a value set here would not be read back.
void PropertyWeakProxy::setExpanded(bool expanded)
{
    if (Property* t = forwardTarget(); t != nullptr && !mirrorsCategory_)
        t->setExpanded(expanded);
    else
        expanded_ = expanded;
}

bool PropertyWeakProxy::isInherited() const
{
    if (Property* t = forwardTarget())
        return t->isInherited();
    return false;
}

bool PropertyWeakProxy::isValueDimmed() const
{
    if (Property* t = forwardTarget())
        return t->isValueDimmed();
    return false;
}

void PropertyWeakProxy::setInherited(bool inherited)
{
    if (Property* t = forwardTarget())
        t->setInherited(inherited);
}

bool PropertyWeakProxy::canInherit() const
{
    if (Property* t = forwardTarget())
        return t->canInherit();
    return false;
}

bool PropertyWeakProxy::revertToInherited()
{
    if (Property* t = forwardTarget())
        return t->revertToInherited();
    return false;
}

void PropertyWeakProxy::emitChanged()
{
    if (Property* t = forwardTarget())
        t->emitChanged();
}

bool PropertyWeakProxy::isExpired() const
{
    if (Property* t = forwardTarget())
        return t->isExpired();
    return true;
}

// With the target gone, a category proxy still writes an empty value text, so its entry is not
// dropped from the output. Reading without a target leaves the document alone.
void PropertyWeakProxy::serialize(ArchiveXmlDoc& doc)
{
    if (Property* t = forwardTarget()) {
        t->serialize(doc);
        return;
    }
    if (mirrorsCategory_ && !doc.isReading())
        writeValueText(doc, String());
}

bool PropertyWeakProxy::isMulti() const
{
    if (Property* t = forwardTarget())
        return t->isMulti();
    return false;
}

bool PropertyWeakProxy::hasSingleValue() const
{
    if (Property* t = forwardTarget())
        return t->hasSingleValue();
    return true;
}

bool PropertyWeakProxy::equals(const Property& other) const
{
    if (Property* t = forwardTarget())
        return t->equals(other);
    return Property::equals(other);
}

bool PropertyWeakProxy::isVisible() const
{
    if (Property* t = forwardTarget())
        return t->isVisible();
    return Property::isVisible();
}

// Follows the same either-or rule as setEnabled().
void PropertyWeakProxy::setVisible(bool visible)
{
    if (Property* t = forwardTarget())
        t->setVisible(visible);
    else
        Property::setVisible(visible);
}

bool PropertyWeakProxy::updateEnabled()
{
    if (Property* t = forwardTarget())
        return t->updateEnabled();
    return false;
}

void PropertyWeakProxy::refreshValue()
{
    if (Property* t = forwardTarget())
        t->refreshValue();
}

} // namespace zarn
