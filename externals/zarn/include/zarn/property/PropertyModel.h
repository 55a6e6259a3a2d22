#pragma once
// zarn::PropertyModel: properties as a two-column tree (name, value) with
// categories as parent rows. It is the editor factory of its rows, listens to
// every property it holds and reads and writes their values to an archive.

#include <functional>
#include <vector>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/property/MemberProperty.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyCategory.h"

namespace zarn {

class ArchiveXmlDoc;

class PropertyNode : public ModelPrivate {
public:
    PropertyNode(Property* property, PropertyNode* parent) : property(property), parent(parent) {}

    PropertyPtr property;  // null for the root
    PropertyNode* parent;  // null for the root
    std::vector<RCPtr<PropertyNode>> children;

    // The node of the property among the children, else in each child's
    // subtree in child order; null when there is none.
    PropertyNode* find(const Property* wanted) const;
};

class PropertyModel : public Model, public ModelEditorFactory, public PropertyListener {
public:
    PropertyModel();
    ~PropertyModel() override;

    // --- Model ---
    String text(const ModelIndex& index, int role) const override;
    // Colour roles answer what roleData gives.
    Variant value(const ModelIndex& index, int role) const override;
    int rowCount(const ModelIndex& parent) const override;
    int columnCount(const ModelIndex& parent) const override;
    ModelFlags flags(const ModelIndex& index) const override;
    bool roleData(const ModelIndex& index, int role, Variant* out) const override;
    bool hasChildren(const ModelIndex& index) const override;
    bool canHaveChildren(const ModelIndex& index) const override;
    int columnSpan(const ModelIndex& index) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    bool isExpanded(const ModelIndex& index) const override;
    void setExpanded(const ModelIndex& index, bool expanded) override;

    // --- ModelEditorFactory ---
    wxWindow* createEditor(wxWindow* parent, Model& gridModel, const ModelIndex& index,
                           const Variant& currentValue, ModelEditorHost* host) override;
    void destroyEditor(wxWindow* editor, Model& gridModel, const ModelIndex& index) override;

    // --- PropertyListener ---
    void propertyChanged(Property* property) override;

    PropertyNode* nodeAt(const ModelIndex& index) const;
    Property* propertyAt(const ModelIndex& index) const;
    // The index of the property's row in column 0; the root index when absent.
    ModelIndex indexForProperty(const Property* property) const;
    void addProperty(const PropertyPtr& property);
    // Under the node that holds `under` (null: the root).
    void addProperty(const PropertyPtr& property, Property* under);
    // A property over the owner's members, made as makeMemberProperty makes
    // it, added under `parent` (null: the root).
    template <typename Policy, typename Owner, typename Getter, typename Setter>
    PropertyPtr addMemberProperty(const String& key, const String& label, Owner& owner, Getter getter,
                                  Setter setter, const Policy& policy, const String& description, Property* parent)
    {
        PropertyPtr property = makeMemberProperty(key, label, owner, getter, setter, policy, description);
        addProperty(property, parent);
        return property;
    }
    // The top-level category with the key, made and appended when there is none.
    PropertyCategory* category(const String& key, const String& label);
    Property* findByKey(const String& key) const;
    void clear();
    // Categories at the top level get no element of their own.
    void serialize(ArchiveXmlDoc& doc);
    void serializeAll(ArchiveXmlDoc& doc);
    void serializeNode(ArchiveXmlDoc& doc, PropertyNode* node);
    void updateAllEnabled();
    void detachAll();
    // Runs the changes with the enabled conditions re-evaluated and the views
    // refreshed once at the end, not once per changed property.
    void batchChanges(const std::function<void()>& changes);

    PropertyNode* root() const noexcept { return root_.get(); }

    Signal<> changed;
    Signal<Property*> propertyChangedSignal;

private:
    class ReadBatch;
    void append(PropertyNode* parent, const PropertyPtr& property);

    RCPtr<PropertyNode> root_;
    // While an archive is read, changes re-evaluate the enabled conditions
    // and refresh the views once at the end instead of once per property.
    int readDepth_ = 0;
    bool readChanged_ = false;
};

// Core code cannot reach the toolkit's system colours; the GUI installs the
// lookup (number as the toolkit numbers them, result a colour Variant).
using SystemColourLookup = Variant (*)(int index);
void setSystemColourLookup(SystemColourLookup lookup) noexcept;
Variant systemColourValue(int index);

} // namespace zarn
