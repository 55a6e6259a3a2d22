#pragma once
// zarn::Property: one named, observable value of some object that a generic
// view shows and edits without knowing the owner. Views talk to this
// interface only; the typed templates (PropertyBase2, TPropertyBase) hold the
// value.

#include <cstddef>
#include <forward_list>
#include <functional>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

class wxWindow;

namespace zarn {

class ArchiveXmlDoc;
class Model;
class Property;
class PropertyCategory;

// Properties are counted and watched by the same handle.
using PropertyPtr = RefCountedGuardedPtr<Property>;

class PropertyListener {
public:
    virtual ~PropertyListener() = default;
    virtual void propertyChanged(Property* property) = 0;
};

// Where an editor is hosted: a grid cell wants no border of its own.
struct EditorContext {
    Model* model = nullptr;
    wxWindow* parent = nullptr;
    bool inGrid = false;
};

// What a property draws its value cell on: a grid's renderer gives one for
// the cell being drawn.
class PropertyCellPainter {
public:
    virtual ~PropertyCellPainter() = default;
    // The renderer's own drawing of the cell.
    virtual void drawDefault() = 0;
};

// Window styles an editor is built with (the toolkit's border bits).
inline constexpr long kEditorBorderTheme = 0x10000000;
inline constexpr long kEditorBorderNone = 0x00200000;

class Property : public RefCountedGuardedObject {
public:
    Property() = default;
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    ~Property() override;

    virtual PropertyCategory* asCategory();
    virtual const String& key() const = 0;
    virtual const String& label() const = 0;
    virtual const String& description() const = 0;
    virtual String valueText() const;
    virtual void setValueText(const String& text);
    virtual Variant variant() const;
    virtual void setVariant(const Variant& value);
    virtual wxWindow* createEditor(Model* model, wxWindow* parent);
    virtual wxWindow* createEditor(const EditorContext& context);
    // Destroys the editor once the current event has been handled.
    virtual void destroyEditor(Model* model, wxWindow* editor);
    // Moves an editor that a property of this kind made, bound to previous
    // (null once that one died), over to this property: it shows this value
    // and writes here from now on. False, the editor untouched, when it cannot.
    virtual bool rebindEditor(const EditorContext& context, wxWindow* editor, Property* previous);
    // The property that the editors made through this one are bound to.
    virtual Property* boundProperty();
    virtual bool isDefault() const = 0;
    // Draws the value cell; by default the renderer draws it its own way.
    virtual void render(PropertyCellPainter& painter);
    // Whether a model writes the property when saving.
    virtual bool isPersistent() const;
    virtual bool isEditable() const;
    virtual bool isEnabled() const;
    // Stores the state only; callers refresh their views.
    virtual void setEnabled(bool enabled);
    virtual bool isExpanded() const;
    virtual void setExpanded(bool expanded);
    virtual bool isCategory() const;
    virtual bool isInherited() const;
    virtual bool isValueDimmed() const;
    virtual void setInherited(bool inherited);
    virtual bool canInherit() const;
    virtual bool revertToInherited();
    // Tells the editors and listeners about the current value.
    virtual void emitChanged();
    virtual bool isExpired() const;
    virtual void expire() = 0;
    // Writes the value text as the attribute "value"; reads it from that
    // attribute or a child element "value". A missing value changes nothing.
    virtual void serialize(ArchiveXmlDoc& doc);
    virtual bool isMulti() const;
    virtual bool hasSingleValue() const;
    virtual bool equals(const Property& other) const;
    // Whether writes are refused: editors and multi-properties leave it as it is.
    virtual bool isReadOnly() const;
    // One property standing for all of them, or null when they cannot be combined.
    virtual PropertyPtr makeMulti(Property* const* properties, std::size_t count);
    virtual bool isVisible() const;
    virtual void setVisible(bool visible);
    // Recomputes `enabled` from the condition; true when it changed.
    virtual bool updateEnabled();
    // Re-reads the value from its source and tells editors and listeners.
    virtual void refreshValue();

    // The names the property instances use for the same operations.
    const String& name() const { return key(); }
    String stringValue() const { return valueText(); }
    void setStringValue(const String& text) { setValueText(text); }
    Variant variantValue() const { return variant(); }
    void setVariantValue(const Variant& value) { setVariant(value); }
    wxWindow* createCellEditor(const EditorContext& context) { return createEditor(context); }
    bool shouldSerialize() const { return isPersistent(); }
    bool isCellEditable() const { return isEditable(); }
    bool isGreyed() const { return isValueDimmed(); }
    bool resetToInherited() { return revertToInherited(); }
    void notifyChanged() { emitChanged(); }
    PropertyPtr createMulti(Property* const* properties, std::size_t count) { return makeMulti(properties, count); }
    PropertyPtr createMultiProperty(Property* const* properties, std::size_t count)
    {
        return makeMulti(properties, count);
    }
    bool hasSameValue(const Property& other) const { return equals(other); }
    // A flagged property is shown; setting the flag tells the listeners.
    bool isFlagged() const { return isVisible(); }
    void setFlagged(bool flagged) { setVisible(flagged); }

    // Appends the listener unless it is already there.
    void addListener(PropertyListener* listener);
    // During a notification the entry is only cleared; it is unlinked when the
    // outermost notification ends.
    void removeListener(PropertyListener* listener);
    void notifyListeners();
    void setEnabledCondition(std::function<bool()> condition);

    bool isNotifying() const noexcept { return notifying_; }
    bool hasListener(const PropertyListener* listener) const noexcept;
    // Entries in the listener list, cleared ones included.
    std::size_t listenerNodeCount() const noexcept;

    // The innermost property whose owner is being written through it on this
    // thread, or null: an owner told of a change learns what it came from.
    static Property* beingWritten() noexcept;
    // Marks the property as being written for its lifetime.
    class WriteScope {
    public:
        explicit WriteScope(Property* property) noexcept;
        ~WriteScope();
        WriteScope(const WriteScope&) = delete;
        WriteScope& operator=(const WriteScope&) = delete;

    private:
        Property* previous_;
    };

    // The value text of an archive element; false, and `text` untouched,
    // when the element holds none. Also for owners that archive a value
    // the way its property would.
    static bool readValueText(ArchiveXmlDoc& doc, String& text);
    static void writeValueText(ArchiveXmlDoc& doc, const String& text);

protected:
    // A counted handle on this property while some handle counts it, so that a
    // listener dropping the last other reference cannot pull it away mid-call;
    // null for a property nobody counts.
    PropertyPtr keepAlive();

private:
    void unlinkClearedEntries() noexcept;

    bool notifying_ = false;
    std::forward_list<PropertyListener*> listeners_;
    bool visible_ = true;
    bool enabled_ = true;
    std::function<bool()> enabledCondition_;
};

} // namespace zarn
