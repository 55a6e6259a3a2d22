// The traits layer of the list models: cells answered through column
// declarations, writes, the extra row's editor and clearing.
#include "zarn/model/VectorModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zarn/base/Exception.h"

using zarn::ModelIndex;
using zarn::String;
using zarn::Variant;

namespace {

struct VectorItem {
    String name;
    int level = 0;
};

struct VectorItemTraits : zarn::ModelTraits<VectorItem> {
    VectorItemTraits()
    {
        Column name;
        name.headerText = u"Name";
        name.columnId = 4;
        name.textFn = [](const VectorItem& row) { return row.name; };
        name.roleTextFns[20] = [](const VectorItem& row) { return u"<" + row.name + u">"; };
        name.extraFlags = 0x40;
        name.headerValueFn = [](int role) { return role == 5 ? Variant(String(u"Name!")) : Variant(); };
        name.setValueFn = [](VectorItem& row, const ModelIndex&, int role, const Variant& value) {
            if (role != 5)
                return false;
            row.name = value.toString();
            return true;
        };
        name.editorFn = [this](VectorItem& row, const zarn::FieldTraitsEditorParams& params) {
            edited.push_back({row.name, params.newRow, params.editorKind});
            return nullptr;
        };
        columns.push_back(name);

        Column level;
        level.flagsFn = [](const VectorItem& row) { return row.level; };
        level.editorKind = 3;
        level.bindValue(
            13, [](const VectorItem& row) { return Variant(static_cast<int32_t>(row.level)); },
            [](VectorItem& row, const Variant& value) {
                row.level = value.toInt();
                return row.level >= 0;
            });
        columns.push_back(level);
    }

    struct EditorCall {
        String name;
        bool newRow;
        int kind;
    };
    mutable std::vector<EditorCall> edited;
};

class VectorItemModel : public zarn::VectorModel<VectorItem, VectorItemTraits> {
public:
    using VectorModel::traits_;
};

// Records what reaches it through the base model's forwarding.
class RecordingSource : public zarn::Model {
public:
    bool setValue(const ModelIndex& index, int role, const Variant&) override
    {
        calls.push_back({index.row(), role});
        return true;
    }
    std::vector<std::pair<int, int>> calls;
};

class ItemModelWithSource : public VectorItemModel {
public:
    Model* sourceModel(const ModelIndex&) const override { return source; }
    ModelIndex mapToSource(const ModelIndex& index) const override { return ModelIndex(index.row() + 100, 0); }
    Model* source = nullptr;
};

// An editable list that shows the extra row for adding one as a row of its own.
class EditableItemModel : public VectorItemModel {
public:
    bool isValidIndex(const ModelIndex& index) const override
    {
        return index.row() >= 0 && static_cast<std::size_t>(index.row()) <= rows().size();
    }
};

struct Signals {
    explicit Signals(zarn::Model& model)
    {
        model.selectionChanged.connect([this](const zarn::ModelSelection& s, const zarn::Model*) {
            changes.push_back(s.isEmpty() ? ModelIndex() : s.at(0));
        });
        model.rowsRemoved.connect([this, &model](const ModelIndex& parent, int first, int last) {
            removed.push_back({first, last, model.rowCount(), parent.isRoot()});
        });
        model.rowsInserted.connect(
            [this](const ModelIndex&, int first, int last) { inserted.push_back({first, last}); });
    }
    struct Removed {
        int first, last, rowsLeft;
        bool root;
    };
    std::vector<ModelIndex> changes;
    std::vector<Removed> removed;
    std::vector<std::pair<int, int>> inserted;
};

void fill(VectorItemModel& model) { model.rows() = {{u"alpha", 7}, {u"beta", 1}, {u"gamma", 0}}; }

constexpr int kColumnMark = 0x40000000;

} // namespace

TEST(VectorModelTest, Flags)
{
    VectorItemModel model;
    fill(model);
    struct Case {
        ModelIndex index;
        zarn::ModelFlags flags;
    };
    const Case cases[] = {
        {ModelIndex(), 0},                   // not a valid index
        {ModelIndex(3, 0), 0},               // beyond the rows
        {ModelIndex(0, 2), 7},               // beyond the declared columns
        {ModelIndex(0, kColumnMark | 1), 7}, // bit 30 set
        {ModelIndex(0, 0), 0x47},            // static flags with 7 added
        {ModelIndex(0, 1), 7},               // flags function: the row's level
        {ModelIndex(1, 1), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.flags(c.index), c.flags) << c.index.row() << "," << c.index.column();
}

TEST(VectorModelTest, TextsAndValues)
{
    VectorItemModel model;
    fill(model);
    EXPECT_EQ(model.text(ModelIndex(1, 0), 5), u"beta");
    EXPECT_EQ(model.text(ModelIndex(1, 0), 6), u"beta"); // tooltip falls back to the text
    EXPECT_EQ(model.text(ModelIndex(1, 0), 20), u"<beta>");
    EXPECT_EQ(model.text(ModelIndex(1, 0), 21), u"");
    EXPECT_EQ(model.text(ModelIndex(1, 1), 5), u"1"); // the role-13 value as text
    EXPECT_EQ(model.text(ModelIndex(9, 0), 5), u"");

    EXPECT_EQ(model.value(ModelIndex(2, 1), 13).toInt(), 0);
    EXPECT_EQ(model.value(ModelIndex(2, 0), 12).toInt(), 4);
    EXPECT_TRUE(model.value(ModelIndex(2, 0), 13).isEmpty());
    EXPECT_TRUE(model.value(ModelIndex(5, 0), 13).isEmpty());

    // Header row: the header-value function first, then role 12.
    EXPECT_EQ(model.value(ModelIndex(-1, 0), 5).toString(), u"Name!");
    EXPECT_EQ(model.value(ModelIndex(-1, 0), 12).toInt(), 4);
    EXPECT_EQ(model.value(ModelIndex(-1, 1), 12).toInt(), -1);
    EXPECT_EQ(model.value(ModelIndex(-1, 7), 12).toInt(), -1);
    EXPECT_TRUE(model.value(ModelIndex(-1, 1), 5).isEmpty());
}

TEST(VectorModelTest, SetValueThroughSetterRoleMapAndBase)
{
    ItemModelWithSource model;
    fill(model);
    Signals signals(model);

    // Setter function.
    EXPECT_TRUE(model.setValue(ModelIndex(1, 0), 5, Variant(String(u"BETA"))));
    EXPECT_EQ(model.rows()[1].name, u"BETA");
    ASSERT_EQ(signals.changes.size(), 1u);
    EXPECT_EQ(signals.changes[0], ModelIndex(1, 0));

    // Role setter.
    EXPECT_TRUE(model.setValue(ModelIndex(2, 1), 13, Variant(int32_t{5})));
    EXPECT_EQ(model.rows()[2].level, 5);
    EXPECT_EQ(signals.changes.size(), 2u);

    // Neither decides: without a source model the write fails.
    EXPECT_FALSE(model.setValue(ModelIndex(2, 1), 99, Variant(int32_t{5})));
    EXPECT_FALSE(model.setValue(ModelIndex(2, 1), 13, Variant(int32_t{-1}))); // role setter refuses
    EXPECT_FALSE(model.setValue(ModelIndex(0, 9), 5, Variant(String(u"x"))));
    EXPECT_EQ(signals.changes.size(), 2u);

    // With a source the base model's setValue decides, on the mapped index.
    RecordingSource source;
    model.source = &source;
    EXPECT_TRUE(model.setValue(ModelIndex(2, 1), 99, Variant(int32_t{5})));
    EXPECT_TRUE(model.setValue(ModelIndex(), 5, Variant()));
    EXPECT_EQ(source.calls, (std::vector<std::pair<int, int>>{{102, 99}, {99, 5}}));
    EXPECT_EQ(signals.changes.size(), 2u);
}

namespace {

class Target : public zarn::GuardedObject {
public:
    int value = 0;
};

struct TargetTraits : zarn::ModelTraits<zarn::GuardedPtr<Target>> {
    TargetTraits()
    {
        Column column;
        column.setValueFn = [this](zarn::GuardedPtr<Target>& row, const ModelIndex&, int, const Variant& value) {
            row->value = value.toInt();
            if (killRow)
                killRow();
            return value.toInt() > 0;
        };
        columns.push_back(column);
    }
    std::function<void()> killRow;
};

class TargetModel : public zarn::VectorModel<zarn::GuardedPtr<Target>, TargetTraits> {
public:
    using VectorModel::traits_;
    Model* sourceModel(const ModelIndex&) const override { return source; }
    Model* source = nullptr;
};

} // namespace

TEST(VectorModelTest, RowObjectDestroyedDuringTheWrite)
{
    TargetModel model;
    RecordingSource source;
    model.source = &source;
    auto target = std::make_unique<Target>();
    model.rows().push_back(zarn::GuardedPtr<Target>(target.get()));
    model.traits_.killRow = [&] { target.reset(); };
    Signals signals(model);

    // A write that succeeds on a row whose object died: true, but nobody is told.
    EXPECT_TRUE(model.setValue(ModelIndex(0, 0), 5, Variant(int32_t{1})));
    EXPECT_TRUE(signals.changes.empty());

    // A failing write on a dead row: false, and the base model is not asked.
    target = std::make_unique<Target>();
    model.rows()[0] = zarn::GuardedPtr<Target>(target.get());
    EXPECT_FALSE(model.setValue(ModelIndex(0, 0), 5, Variant(int32_t{0})));
    EXPECT_TRUE(source.calls.empty());
    EXPECT_TRUE(signals.changes.empty());
}

TEST(VectorModelTest, ExtraRowIsAVirtualItem)
{
    EditableItemModel model;
    fill(model);
    const ModelIndex extra(3, 0);
    auto expectVirtual = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const zarn::InternalException& e) {
            EXPECT_EQ(e.message(), u"Virtual item not supported");
        }
    };
    expectVirtual([&] { model.text(extra, 5); });
    expectVirtual([&] { model.value(extra, 5); });
    expectVirtual([&] { model.flags(extra); });
    expectVirtual([&] { model.setValue(extra, 5, Variant(String(u"x"))); });
    EXPECT_EQ(model.text(ModelIndex(2, 0), 5), u"gamma");
}

TEST(VectorModelTest, EditorsForRowsAndTheExtraRow)
{
    VectorItemModel model;
    fill(model);
    auto& calls = model.traits_.edited;

    model.createEditor(nullptr, model, ModelIndex(1, 0), Variant(), nullptr);
    // The extra row without a template: a default row made for the call.
    model.createEditor(nullptr, model, ModelIndex(3, 0), Variant(), nullptr);
    model.setNewRowTemplate(std::make_unique<VectorItem>(VectorItem{u"template", 0}));
    model.createEditor(nullptr, model, ModelIndex(3, 0), Variant(), nullptr);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, u"beta");
    EXPECT_FALSE(calls[0].newRow);
    EXPECT_EQ(calls[0].kind, 0); // the traits' default kind
    EXPECT_EQ(calls[1].name, u"");
    EXPECT_TRUE(calls[1].newRow);
    EXPECT_EQ(calls[2].name, u"template");
    EXPECT_EQ(model.rowCount(), 3);

    // No editor for a column with bit 30 set (also on the extra row), beyond
    // the declarations, or without an editor function.
    for (const ModelIndex& index : {ModelIndex(0, kColumnMark), ModelIndex(3, kColumnMark), ModelIndex(0, 5),
                                    ModelIndex(0, 1)})
        EXPECT_EQ(model.createEditor(nullptr, model, index, Variant(), nullptr), nullptr);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FALSE(model.editorOption());
}

TEST(VectorModelTest, SetOnTheRowPastTheEndAppendsFromTheTemplate)
{
    VectorItemModel model;
    fill(model);
    Signals signals(model);
    EXPECT_FALSE(model.setValue(ModelIndex(3, 0), 5, Variant(String(u"delta"))));
    EXPECT_TRUE(signals.inserted.empty());

    model.setNewRowTemplate(std::make_unique<VectorItem>(VectorItem{u"new", 2}));
    EXPECT_TRUE(model.setValue(ModelIndex(3, 0), 5, Variant(String(u"delta"))));
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.rows()[3].name, u"delta");
    EXPECT_EQ(model.rows()[3].level, 2);
    EXPECT_EQ(signals.inserted, (std::vector<std::pair<int, int>>{{3, 3}}));
}

TEST(VectorModelTest, Clear)
{
    VectorItemModel model;
    Signals signals(model);
    model.clear();
    EXPECT_TRUE(signals.removed.empty());
    EXPECT_TRUE(signals.changes.empty());

    fill(model);
    model.clear();
    ASSERT_EQ(signals.removed.size(), 1u);
    EXPECT_EQ(signals.removed[0].first, 0);
    EXPECT_EQ(signals.removed[0].last, 2);
    EXPECT_EQ(signals.removed[0].rowsLeft, 0); // emitted after the rows are gone
    EXPECT_TRUE(signals.removed[0].root);
    EXPECT_EQ(model.rowCount(), 0);
}

namespace {

// Shows every source row one row lower.
class ShiftProxy : public zarn::Model {
public:
    ModelIndex mapToSource(const ModelIndex& index) const override { return ModelIndex(index.row() - 1, index.column()); }
    ModelIndex mapFromSource(const ModelIndex& index) const override
    {
        return index.row() >= 5 ? ModelIndex() : ModelIndex(index.row() + 1, index.column());
    }
};

} // namespace

TEST(ModelMappingTest, SelectionsMapIndexByIndex)
{
    ShiftProxy proxy;
    zarn::ModelSelection source;
    source.add(ModelIndex(0, 0));
    source.add(ModelIndex(7, 0)); // maps to no index and is left out
    source.add(ModelIndex(2, 1));
    const zarn::ModelSelection mapped = proxy.mapSelectionFromSource(source);
    ASSERT_EQ(mapped.size(), 2u);
    EXPECT_EQ(mapped.at(0), ModelIndex(1, 0));
    EXPECT_EQ(mapped.at(1), ModelIndex(3, 1));

    const zarn::ModelSelection back = proxy.mapSelectionToSource(mapped);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(0), ModelIndex(0, 0));
    EXPECT_EQ(back.at(1), ModelIndex(2, 1));

    // A plain model maps to itself and forwards no writes.
    zarn::Model& plain = proxy;
    EXPECT_EQ(plain.Model::mapToSource(ModelIndex(4, 0)), ModelIndex(4, 0));
    EXPECT_FALSE(plain.setValue(ModelIndex(1, 0), 5, Variant()));
}
