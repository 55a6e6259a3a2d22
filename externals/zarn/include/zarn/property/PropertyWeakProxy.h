#pragma once
// Stands for another property without keeping it alive. While the target
// lives every call goes to it; afterwards the proxy answers like an expired
// category, keeping the key, label and description of a category it mirrored.

#include "zarn/property/PropertyCategory.h"

namespace zarn {

class PropertyWeakProxy : public PropertyCategory {
public:
    explicit PropertyWeakProxy(Property* target);

    Property* target() const noexcept { return target_.get(); }
    bool mirrorsCategory() const noexcept { return mirrorsCategory_; }

    PropertyCategory* asCategory() override;
    const String& key() const override;
    const String& label() const override;
    const String& description() const override;
    String valueText() const override;
    void setValueText(const String& text) override;
    Variant variant() const override { return Variant(); }
    void setVariant(const Variant&) override {}
    wxWindow* createEditor(Model* model, wxWindow* parent) override;
    wxWindow* createEditor(const EditorContext& context) override;
    void destroyEditor(Model* model, wxWindow* editor) override;
    bool rebindEditor(const EditorContext& context, wxWindow* editor, Property* previous) override;
    Property* boundProperty() override;
    bool isDefault() const override;
    bool isPersistent() const override;
    bool isEditable() const override;
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    bool isExpanded() const override;
    void setExpanded(bool expanded) override;
    bool isCategory() const override { return mirrorsCategory_; }
    bool isInherited() const override;
    bool isValueDimmed() const override;
    void setInherited(bool inherited) override;
    bool canInherit() const override;
    bool revertToInherited() override;
    void emitChanged() override;
    bool isExpired() const override;
    void expire() override { target_.reset(); }
    void serialize(ArchiveXmlDoc& doc) override;
    bool isMulti() const override;
    bool hasSingleValue() const override;
    bool equals(const Property& other) const override;
    bool isVisible() const override;
    void setVisible(bool visible) override;
    bool updateEnabled() override;
    void refreshValue() override;

private:
    // The target unless the call stays with a mirroring proxy.
    Property* forwardTarget() const noexcept { return target_.get(); }

    GuardedPtr<Property> target_;
    bool mirrorsCategory_ = false;
};

} // namespace zarn
