/*
 * Presents a tree of properties as a two-column model, label and value, and reads or writes it as
 * XML. An index carries its parent node and a row, with no node standing for the root, and nodeAt
 * turns that back into a tree node for nearly every query. The model listens to each property it
 * holds, and a change refreshes the enabled states, emits the signal and resets the selection.
 * Reads are batched so that the refresh and reset happen once at the end. Signals may destroy the
 * model, so code that continues after one checks a guarded pointer.
 */
#include "zarn/property/PropertyModel.h"

#include <atomic>

#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn {

namespace {

constexpr int kButtonFace = 15;
constexpr int kGreyText = 17;

std::atomic<SystemColourLookup> systemColours{nullptr};

// Depth first, a node before its children.
template <typename F>
void forEachProperty(const PropertyNode& node, F&& f)
{
    // Walks the live child lists, not copies, so f must not add or remove nodes. The starting node
    // itself is not passed to f.
    for (const RCPtr<PropertyNode>& child : node.children) {
        if (child->property)
            f(*child->property);
        forEachProperty(*child, f);
    }
}

} // namespace

void setSystemColourLookup(SystemColourLookup lookup) noexcept
{
    systemColours.store(lookup);
}

Variant systemColourValue(int index)
{
    // Loaded once into a local, so the pointer tested is the one called even if another thread
    // replaces it. Storing null brings back the built-in colours.
    if (SystemColourLookup lookup = systemColours.load())
        return lookup(index);
    // The classic light theme's colours until the GUI installs its lookup.
    switch (index) {
    case kButtonFace:
        return Variant::colour(0xF0, 0xF0, 0xF0);
    case kGreyText:
        return Variant::colour(0x6D, 0x6D, 0x6D);
    default:
        return Variant::colour(0, 0, 0);
    }
}

PropertyNode* PropertyNode::find(const Property* wanted) const
{
    // Checks all direct children before descending, so the match nearest the top of a branch is
    // found early. The node itself is never returned, hence a result always has a parent.
    for (const RCPtr<PropertyNode>& child : children) {
        if (child->property.get() == wanted)
            return child.get();
    }
    for (const RCPtr<PropertyNode>& child : children) {
        if (PropertyNode* found = child->find(wanted))
            return found;
    }
    return nullptr;
}

// The root has neither property nor parent; it only holds the top-level rows.
PropertyModel::PropertyModel() : root_(new PropertyNode(nullptr, nullptr)) {}

PropertyModel::~PropertyModel()
{
    // A property that outlives the model must never call it.
    detachAll();
}

String PropertyModel::text(const ModelIndex& index, int role) const
{
    const Property* property = propertyAt(index);
    if (property == nullptr)
        return String();
    switch (role) {
    case kDisplayRole:
        if (index.column() == 0)
            return property->label();
        if (index.column() == 1)
            return property->valueText();
        return String();
    case kDescriptionRole:
        return property->description();
    case kKeyRole:
        return property->key();
    default:
        return String();
    }
}

Variant PropertyModel::value(const ModelIndex& index, int role) const
{
    if (role == kTextColourRole || role == kBackgroundColourRole) {
        Variant colour;
        if (roleData(index, role, &colour))
            return colour;
    }
    return Variant::null();
}

int PropertyModel::rowCount(const ModelIndex& parent) const
{
    // An index that matches no node has zero rows.
    const PropertyNode* node = parent.isRoot() ? root_.get() : nodeAt(parent);
    return node == nullptr ? 0 : static_cast<int>(node->children.size());
}

int PropertyModel::columnCount(const ModelIndex&) const
{
    return 2;
}

ModelFlags PropertyModel::flags(const ModelIndex& index) const
{
    const Property* property = propertyAt(index);
    if (property == nullptr)
        return ModelFlags();
    // The remaining bits add up: an editable property at its default gives 0x1 + 0x4 + 0x2 + 0x8 =
    // 0xF, and a category adds 0x10.
    unsigned bits = 0x1 | 0x4;
    if (property->isEditable())
        bits |= 0x2;
    if (property->isDefault())
        bits |= 0x8;
    if (property->isCategory())
        bits |= 0x10;
    return ModelFlags(bits);
}

// Returns true only when out was filled; false leaves the view to its own colour.
bool PropertyModel::roleData(const ModelIndex& index, int role, Variant* out) const
{
    const Property* property = propertyAt(index);
    if (property == nullptr || out == nullptr)
        return false;
    if (role == kBackgroundColourRole && property->isCategory()) {
        *out = systemColourValue(kButtonFace);
        return true;
    }
    if (role == kTextColourRole) {
        // The columns grey separately: the label when the property is disabled, the value when it
        // is inherited or dimmed.
        const bool grey = index.column() == 0 ? !property->isEnabled()
                                              : index.column() == 1 && (property->isInherited() || property->isValueDimmed());
        if (grey) {
            *out = systemColourValue(kGreyText);
            return true;
        }
    }
    return false;
}

bool PropertyModel::hasChildren(const ModelIndex& index) const
{
    const PropertyNode* node = index.isRoot() ? root_.get() : nodeAt(index);
    return node != nullptr && !node->children.empty();
}

bool PropertyModel::canHaveChildren(const ModelIndex&) const
{
    return true;
}

int PropertyModel::columnSpan(const ModelIndex& index) const
{
    const Property* property = propertyAt(index);
    if (property == nullptr || !property->isCategory())
        return 1;
    // A category's label takes both columns, so its second cell spans none.
    return index.column() == 0 ? 2 : 0;
}

ModelIndex PropertyModel::index(int row, int column, const ModelIndex& parent) const
{
    // The new index stores the parent's node, not its own. The row is not checked here; nodeAt
    // does that when the index is used.
    PropertyNode* node = parent.isRoot() ? nullptr : nodeAt(parent);
    return ModelIndex(row, column, node);
}

// The parent's index needs the parent's row within the grandparent, which is searched for. For a
// property under the third top-level row, p is found at row 2 and g is the root, so the result is
// row 2 with a null node.
ModelIndex PropertyModel::parent(const ModelIndex& index) const
{
    const PropertyNode* n = nodeAt(index);
    const PropertyNode* p = n == nullptr ? nullptr : n->parent;
    if (p == nullptr || p == root_.get())
        return ModelIndex::invalid();
    const PropertyNode* g = p->parent;
    int row = 0;
    if (g != nullptr) {
        for (std::size_t i = 0; i < g->children.size(); ++i) {
            if (g->children[i].get() == p) {
                row = static_cast<int>(i);
                break;
            }
        }
    }
    PropertyNode* gNode = g == root_.get() ? nullptr : const_cast<PropertyNode*>(g);
    return ModelIndex(row, index.column(), gNode);
}

bool PropertyModel::isExpanded(const ModelIndex& index) const
{
    const Property* property = propertyAt(index);
    // An index without a property, such as the root, counts as expanded.
    return property == nullptr || property->isExpanded();
}

void PropertyModel::setExpanded(const ModelIndex& index, bool expanded)
{
    if (Property* property = propertyAt(index))
        property->setExpanded(expanded);
}

wxWindow* PropertyModel::createEditor(wxWindow* parent, Model&, const ModelIndex& index, const Variant&,
                                      ModelEditorHost*)
{
    Property* property = propertyAt(index);
    return property == nullptr ? nullptr : property->createEditor(this, parent);
}

void PropertyModel::destroyEditor(wxWindow* editor, Model&, const ModelIndex& index)
{
    if (Property* property = propertyAt(index))
        property->destroyEditor(this, editor);
    else
        disposeWindowLater(editor);
}

// Groups the changes made while reading. Batches nest through readDepth_, and only the outermost
// one refreshes: serialize holding a batch around serializeNode goes from depth 2 to 1 without
// effect, then from 1 to 0 with the update.
class PropertyModel::ReadBatch {
public:
    ReadBatch(PropertyModel& model, bool reading)
    {
        if (!reading)
            return;
        model_ = &model;
        // Only the outermost batch clears the flag; an inner one would lose changes already
        // recorded.
        if (model.readDepth_++ == 0)
            model.readChanged_ = false;
    }
    ReadBatch(const ReadBatch&) = delete;
    ReadBatch& operator=(const ReadBatch&) = delete;
    // Left by an exception: the values read so far still reach the views.
    ~ReadBatch()
    {
        // This may run while another exception unwinds, when a second one leaving the destructor
        // would terminate the program. Normal paths call finish themselves, so there its
        // exceptions do reach the caller.
        try {
            finish();
        } catch (...) {
        }
    }

    void finish()
    {
        PropertyModel* model = model_.get();
        // Cleared before any work, so the destructor's later call does nothing and the depth drops
        // only once. The pointer is also null if the model was destroyed meanwhile.
        model_.reset();
        if (model == nullptr || --model->readDepth_ > 0 || !model->readChanged_)
            return;
        GuardedPtr<Model> self(model);
        // The enabled states come first, so that views reacting to the reset see the new ones.
        model->updateAllEnabled();
        if (self)
            model->notifySelectionReset();
    }

private:
    GuardedPtr<PropertyModel> model_;
};

void PropertyModel::batchChanges(const std::function<void()>& changes)
{
    ReadBatch batch(*this, true);
    changes();
}

void PropertyModel::propertyChanged(Property* property)
{
    GuardedPtr<Model> self(this);
    if (readDepth_ > 0) {
        // Recorded before emitting, since a slot may destroy the model. The signal still goes out
        // per property; only the refresh and reset wait for the batch.
        readChanged_ = true;
        propertyChangedSignal.emit(property);
        return;
    }
    updateAllEnabled();
    if (!self)
        return;
    propertyChangedSignal.emit(property);
    if (!self)
        return;
    notifySelectionReset();
}

// Null for the root as well as for a row out of range, so callers that accept the root test isRoot
// first.
PropertyNode* PropertyModel::nodeAt(const ModelIndex& index) const
{
    if (index.isRoot())
        return nullptr;
    const PropertyNode* parent = root_.get();
    if (index.hasNode()) {
        // A node of another type is ignored and the row is then looked up under the root.
        if (const auto* node = dynamic_cast<const PropertyNode*>(index.node()))
            parent = node;
    }
    // The negative test must precede the cast, which would turn -1 into a huge unsigned number.
    if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= parent->children.size())
        return nullptr;
    return parent->children[static_cast<std::size_t>(index.row())].get();
}

Property* PropertyModel::propertyAt(const ModelIndex& index) const
{
    const PropertyNode* node = nodeAt(index);
    return node == nullptr ? nullptr : node->property.get();
}

ModelIndex PropertyModel::indexForProperty(const Property* property) const
{
    const PropertyNode* node = property == nullptr ? nullptr : root_->find(property);
    if (node == nullptr)
        return ModelIndex::invalid();
    // Not null: find returns only nodes below the root.
    const PropertyNode* parent = node->parent;
    int row = 0;
    for (std::size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == node) {
            row = static_cast<int>(i);
            break;
        }
    }
    PropertyNode* parentNode = parent == root_.get() ? nullptr : const_cast<PropertyNode*>(parent);
    return ModelIndex(row, 0, parentNode);
}

void PropertyModel::addProperty(const PropertyPtr& property)
{
    append(root_.get(), property);
}

void PropertyModel::addProperty(const PropertyPtr& property, Property* under)
{
    PropertyNode* target = under == nullptr ? root_.get() : root_->find(under);
    // A property that is not in the model has no node to go under; the caller
    // broke the contract, and the property goes nowhere rather than somewhere wrong.
    if (target == nullptr)
        throw InternalException(String(u"PropertyModel::addProperty: parent property not in the model"));
    append(target, property);
}

// Finds or creates a top-level category. An existing one keeps its own label, and a plain property
// with the same key is passed over.
PropertyCategory* PropertyModel::category(const String& key, const String& label)
{
    for (const RCPtr<PropertyNode>& child : root_->children) {
        Property* property = child->property.get();
        if (property != nullptr && property->key() == key) {
            if (PropertyCategory* existing = property->asCategory())
                return existing;
        }
    }
    PropertyPtr made(new PropertyCategory(key, label));
    append(root_.get(), made);
    return made->asCategory();
}

// Unlike PropertyNode::find, this finishes a child's whole subtree before the next sibling. With
// duplicate keys, an x inside the first category wins over a top-level x that follows it.
Property* PropertyModel::findByKey(const String& key) const
{
    Property* found = nullptr;
    // Depth first with the node before its children; stop at the first hit.
    struct Search {
        static Property* in(const PropertyNode& node, const String& key)
        {
            for (const RCPtr<PropertyNode>& child : node.children) {
                if (child->property && child->property->key() == key)
                    return child->property.get();
                if (Property* deeper = in(*child, key))
                    return deeper;
            }
            return nullptr;
        }
    };
    found = Search::in(*root_, key);
    return found;
}

void PropertyModel::clear()
{
    // Without this return an empty model would report the removal of rows 0 to -1.
    if (root_->children.empty())
        return;
    // Must run before the swap, because it reaches the properties through the root's children.
    detachAll();
    const int count = static_cast<int>(root_->children.size());
    // Take the rows first: a property destroyed with its node may call back.
    std::vector<RCPtr<PropertyNode>> old;
    old.swap(root_->children);
    GuardedPtr<Model> self(this);
    old.clear();
    if (!self)
        return;
    // Sent once the list is empty, so a view that asks for the row count gets zero.
    notifyRowsRemoved(ModelIndex::invalid(), 0, count - 1);
    if (self)
        notifySelectionReset();
}

// Writes or reads a flat layout: a category gets no element, and its children sit at the level of
// the uncategorised properties. serializeAll nests them under the category's key instead, so data
// must be read by the method that wrote it.
void PropertyModel::serialize(ArchiveXmlDoc& doc)
{
    ReadBatch batch(*this, doc.isReading());
    GuardedPtr<Model> self(this);
    // Iterates over a copy whose counted pointers keep the nodes alive if a setter changes the
    // model.
    for (const RCPtr<PropertyNode>& child : std::vector<RCPtr<PropertyNode>>(root_->children)) {
        Property* property = child->property.get();
        if (property == nullptr)
            continue;
        if (property->isCategory()) {
            serializeNode(doc, child.get());
        } else {
            const std::wstring name = toStdWString(property->key());
            ArchiveElementScope scope(doc, name.c_str());
            if (scope)
                property->serialize(doc);
        }
        // A slot told of the change may have destroyed the model.
        if (!self)
            return;
    }
    // Called explicitly so that errors from the final refresh are not swallowed by the destructor.
    batch.finish();
}

void PropertyModel::serializeAll(ArchiveXmlDoc& doc)
{
    serializeNode(doc, root_.get());
}

void PropertyModel::serializeNode(ArchiveXmlDoc& doc, PropertyNode* node)
{
    if (node == nullptr)
        return;
    ReadBatch batch(*this, doc.isReading());
    GuardedPtr<Model> self(this);
    // A copy: a property's setter may change the model while it is read.
    for (const RCPtr<PropertyNode>& child : std::vector<RCPtr<PropertyNode>>(node->children)) {
        Property* property = child->property.get();
        if (property == nullptr)
            throw Exception(String(u"PropertyModel::serializeNode: null property"));
        // Persistence matters only when writing; on reading, a stored value is still taken.
        // Skipping a property skips its children too.
        if (!doc.isReading() && !property->isPersistent())
            continue;
        const std::wstring name = toStdWString(property->key());
        ArchiveElementScope scope(doc, name.c_str());
        if (!scope)
            continue;
        property->serialize(doc);
        // Reading may have emitted a change that destroyed the model. The batch's guarded pointer
        // is then null, so its destructor does nothing.
        if (!self)
            return;
        // Runs while the scope is open, so children are placed inside their parent's element.
        serializeNode(doc, child.get());
        if (!self)
            return;
    }
    batch.finish();
}

void PropertyModel::updateAllEnabled()
{
    forEachProperty(*root_, [](Property& property) { property.updateEnabled(); });
}

void PropertyModel::detachAll()
{
    forEachProperty(*root_, [this](Property& property) { property.removeListener(this); });
}

// All additions pass through here, which pairs each addListener with the removal in detachAll. A
// node put into the tree another way would not report its changes.
void PropertyModel::append(PropertyNode* parent, const PropertyPtr& property)
{
    RCPtr<PropertyNode> node(new PropertyNode(property.get(), parent));
    parent->children.push_back(node);
    if (Property* p = property.get())
        p->addListener(this);
}

} // namespace zarn
