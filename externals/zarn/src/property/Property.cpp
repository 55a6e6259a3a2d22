#include "zarn/property/Property.h"

#include <iterator>

#include "zarn/io/Archive.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn {

Property::~Property() = default;

namespace {
thread_local Property* propertyBeingWritten = nullptr;
} // namespace

Property* Property::beingWritten() noexcept
{
    return propertyBeingWritten;
}

Property::WriteScope::WriteScope(Property* property) noexcept : previous_(propertyBeingWritten)
{
    propertyBeingWritten = property;
}

Property::WriteScope::~WriteScope()
{
    propertyBeingWritten = previous_;
}

void Property::render(PropertyCellPainter& painter)
{
    painter.drawDefault();
}

PropertyCategory* Property::asCategory()
{
    return nullptr;
}

String Property::valueText() const
{
    return String();
}

void Property::setValueText(const String&) {}

Variant Property::variant() const
{
    return Variant();
}

void Property::setVariant(const Variant&) {}

wxWindow* Property::createEditor(Model*, wxWindow*)
{
    return nullptr;
}

wxWindow* Property::createEditor(const EditorContext& context)
{
    return createEditor(context.model, context.parent);
}

void Property::destroyEditor(Model*, wxWindow* editor)
{
    disposeWindowLater(editor);
}

bool Property::rebindEditor(const EditorContext&, wxWindow*, Property*)
{
    return false;
}

Property* Property::boundProperty()
{
    return this;
}

bool Property::isPersistent() const
{
    return !isDefault();
}

bool Property::isEditable() const
{
    return true;
}

bool Property::isEnabled() const
{
    return enabled_;
}

void Property::setEnabled(bool enabled)
{
    enabled_ = enabled;
}

bool Property::isExpanded() const
{
    return false;
}

void Property::setExpanded(bool) {}

bool Property::isCategory() const
{
    return false;
}

bool Property::isInherited() const
{
    return false;
}

bool Property::isValueDimmed() const
{
    return false;
}

void Property::setInherited(bool) {}

bool Property::canInherit() const
{
    return false;
}

bool Property::revertToInherited()
{
    setInherited(true);
    return isInherited();
}

void Property::emitChanged() {}

bool Property::isExpired() const
{
    return false;
}

void Property::serialize(ArchiveXmlDoc& doc)
{
    if (!doc.isReading()) {
        writeValueText(doc, valueText());
        return;
    }
    // An archive without the value leaves the property as it is: setting an
    // empty text would clear texts and flip values to their defaults.
    String text;
    if (!readValueText(doc, text))
        return;
    setValueText(text);
    setInherited(false);
}

bool Property::isMulti() const
{
    return false;
}

bool Property::hasSingleValue() const
{
    return true;
}

bool Property::isReadOnly() const
{
    return false;
}

bool Property::equals(const Property& other) const
{
    return valueText() == other.valueText();
}

PropertyPtr Property::makeMulti(Property* const*, std::size_t)
{
    return PropertyPtr();
}

bool Property::isVisible() const
{
    return visible_;
}

void Property::setVisible(bool visible)
{
    visible_ = visible;
    notifyListeners();
}

bool Property::updateEnabled()
{
    if (!enabledCondition_)
        return false;
    const bool enabled = enabledCondition_();
    if (enabled == isEnabled())
        return false;
    setEnabled(enabled);
    return true;
}

void Property::refreshValue() {}

void Property::addListener(PropertyListener* listener)
{
    if (listener == nullptr || hasListener(listener))
        return;
    auto last = listeners_.before_begin();
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        last = it;
    listeners_.insert_after(last, listener);
}

void Property::removeListener(PropertyListener* listener)
{
    for (PropertyListener*& entry : listeners_) {
        if (entry == listener)
            entry = nullptr;
    }
    if (!notifying_)
        unlinkClearedEntries();
}

PropertyPtr Property::keepAlive()
{
    return referenceCount() > 0 ? PropertyPtr(this) : PropertyPtr();
}

void Property::notifyListeners()
{
    const PropertyPtr keep = keepAlive();
    struct Restore {
        Property& property;
        bool wasNotifying;
        ~Restore()
        {
            property.notifying_ = wasNotifying;
            if (!wasNotifying)
                property.unlinkClearedEntries();
        }
    } restore{*this, notifying_};
    notifying_ = true;
    // Entries appended meanwhile are visited too; none is unlinked during the walk.
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (PropertyListener* listener = *it)
            listener->propertyChanged(this);
    }
}

void Property::setEnabledCondition(std::function<bool()> condition)
{
    enabledCondition_ = std::move(condition);
}

bool Property::hasListener(const PropertyListener* listener) const noexcept
{
    for (const PropertyListener* entry : listeners_) {
        if (entry == listener && entry != nullptr)
            return true;
    }
    return false;
}

std::size_t Property::listenerNodeCount() const noexcept
{
    return static_cast<std::size_t>(std::distance(listeners_.begin(), listeners_.end()));
}

void Property::unlinkClearedEntries() noexcept
{
    listeners_.remove(nullptr);
}

bool Property::readValueText(ArchiveXmlDoc& doc, String& text)
{
    // Files of this program carry the value as an attribute; older ones and
    // hand-written ones as a child element.
    String found;
    if (serializeAttribute(doc, L"value", found) || serializeElement(doc, L"value", found)) {
        text = std::move(found);
        return true;
    }
    return false;
}

void Property::writeValueText(ArchiveXmlDoc& doc, const String& text)
{
    String value = text;
    serializeAttribute(doc, L"value", value);
}

} // namespace zarn
