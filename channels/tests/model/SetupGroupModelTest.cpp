// Column traits over a concrete model that owns its rows: the group model
// over the items of one setup group, with declared columns, setters and
// editors added by the traits.

#include "ChannelDocument.h"

#include <channels/model/TidModel.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/model/ModelAddTraits.h"
#include "zarn/testing/ModelSignalRecorder.h"

#include <memory>
#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::String;
using zarn::Variant;
using Events = std::vector<std::string>;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

// A null item gives an empty string, so callers may pass the result of a lookup straight in.
String nameOfItem(const RCPtr<SetupItem>& item)
{
    std::u16string name;
    if (item)
        item->getUtf16(VID_NAME, name);
    return String(name);
}

struct OutputTraits : zarn::ModelTraits<RCPtr<SetupItem>> {
    // The editor function captures this, so it records into the object built here; a copy of the
    // traits would still write to the original's list.
    OutputTraits()
    {
        Column name;
        name.headerText = u"Name";
        name.textFn = [](const RCPtr<SetupItem>& item) { return nameOfItem(item); };
        // The setter uses the item without a null check and relies on the model to turn away an
        // index that names no item. Another role or an empty text is refused before anything is
        // written.
        name.setValueFn = [](RCPtr<SetupItem>& item, const ModelIndex&, int role, const Variant& value) {
            if (role != zarn::kDisplayRole || value.toString().empty())
                return false;
            return item->setUtf16(VID_NAME, value.toString().c_str());
        };
        // Notes the item's name, with "+" after it for a new row, and returns no window, so a test
        // can see that the editor was asked for without a GUI.
        name.editorFn = [this](RCPtr<SetupItem>& item, const zarn::FieldTraitsEditorParams& params) {
            edited.push_back(nameOfItem(item) + (params.newRow ? u"+" : u""));
            return nullptr;
        };
        columns.push_back(name);

        Column hidden;
        hidden.headerText = u"Hidden";
        // The presence of VID_HIDDEN decides, not its value: an item storing 0 there would get the
        // same flags as one storing 1.
        hidden.flagsFn = [](const RCPtr<SetupItem>& item) {
            return item->hasValue(VID_HIDDEN) ? zarn::ModelFlags(0x41u) : zarn::ModelFlags(0x23u);
        };
        columns.push_back(hidden);
    }
    std::vector<String> edited;
};

// Makes the traits object public, so the tests can read the edited list and fill reusableEditors
// themselves.
class OutputModel : public zarn::ModelAddTraits<channels::TidModel, OutputTraits> {
public:
    using ModelAddTraits::ModelAddTraits;
    using ModelAddTraits::traits_;
};

// The tests rely on this order: Oil is row 0, Water with its hidden value row 1, Fuel row 2, and
// row 3 is the first that names no item.
void outputsDocument(FileBuilder& f)
{
    f.output("Oil");
    f.output("Water");
    f.set("Water", VID_HIDDEN, uint8_t{1});
    f.output("Fuel");
}

// Collects what deferred destruction is handed, in place of the GUI's loop.
std::vector<wxWindow*>& disposedWindows()
{
    // The list outlives each test, which is why SetUp empties it. A function reaches it because
    // the disposer lambda captures nothing.
    static std::vector<wxWindow*> list;
    return list;
}

class SetupGroupModelTest : public ChannelDocumentTest {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(outputsDocument);
        outputs = model->rootItem()->group(TID_OUTPUT, 0);
        ASSERT_TRUE(outputs);
        disposedWindows().clear();
        zarn::setWindowDisposer([](wxWindow* window) { disposedWindows().push_back(window); });
    }
    // The disposer is set outside the fixture object, so it is taken out again here, before the
    // document goes. This also runs when an assertion ended SetUp early.
    void TearDown() override
    {
        zarn::setWindowDisposer(nullptr);
        ChannelDocumentTest::TearDown();
    }
    RCPtr<SetupGroup> outputs;
};

TEST_F(SetupGroupModelTest, TheDeclaredColumnsAnswerOverTheGroupsItems)
{
    channels::TidModel plain(outputs);
    OutputModel declared(outputs);
    // The model alone answers with one column; the declared columns replace that one rather than
    // adding to it.
    EXPECT_EQ(plain.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(declared.columnCount(ModelIndex::invalid()), 2);
    EXPECT_EQ(declared.rowCount(), 3);
    EXPECT_EQ(declared.columnHeaderText(1, ModelIndex::invalid()), u"Hidden");
    EXPECT_EQ(declared.text(ModelIndex(2, 0), zarn::kDisplayRole), u"Fuel");
    // Row 3 is one past the last item: it reads as empty text and, further down, as flags of 0,
    // without an error.
    EXPECT_EQ(declared.text(ModelIndex(3, 0), zarn::kDisplayRole), u"");
    EXPECT_EQ(declared.flags(ModelIndex(1, 1)), 0x41u);
    EXPECT_EQ(declared.flags(ModelIndex(0, 1)), 0x23u);
    // The Name column declares no flagsFn, so this is the default for a cell that has an item.
    EXPECT_EQ(declared.flags(ModelIndex(0, 0)), 7u);
    EXPECT_EQ(declared.flags(ModelIndex(3, 0)), 0u);
    EXPECT_EQ(declared.rowHeaderText(0, ModelIndex::invalid()), u"");
    EXPECT_EQ(declared.columnSpan(ModelIndex(0, 0)), 1);
}

// No virtual item here: an index that names no item takes no value and gets
// no editor; an accepted value selects its cell.
TEST_F(SetupGroupModelTest, EditsReachTheItemsOnly)
{
    OutputModel declared(outputs);
    zarn::test::ModelSignalRecorder events(declared);
    // Row 3 equals the item count, where a model with a virtual item would append one. The group
    // must stay at three items and no signal may go out.
    EXPECT_FALSE(declared.setValue(ModelIndex(3, 0), zarn::kDisplayRole, Variant(u"New")));
    EXPECT_EQ(outputs->size(), 3);
    EXPECT_EQ(declared.createEditor(nullptr, declared, ModelIndex(3, 0), Variant(), nullptr), nullptr);
    EXPECT_TRUE(declared.traits_.edited.empty());
    EXPECT_TRUE(events.take().empty());

    EXPECT_TRUE(declared.setValue(ModelIndex(0, 0), zarn::kDisplayRole, Variant(u"Oil2")));
    EXPECT_EQ(nameOfItem(outputs->item(0)), u"Oil2");
    EXPECT_FALSE(declared.setValue(ModelIndex(0, 0), zarn::kDisplayRole, Variant(u"")));
    // The events are taken after the refused empty text as well, so the last one must still be the
    // selection of the accepted edit.
    const Events seen = events.take();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "selection(0:0)");

    // The editor function returns no window, so the call shows only in the edited list: "Water"
    // without "+", as the row already exists.
    declared.createEditor(nullptr, declared, ModelIndex(1, 0), Variant(), nullptr);
    EXPECT_EQ(declared.traits_.edited, (std::vector<String>{u"Water"}));
}

// A kept editor is hidden for reuse while its item is there; once the item
// is gone every editor is destroyed, the kept one forgotten.
TEST_F(SetupGroupModelTest, KeptEditorsAreHiddenOthersDestroyed)
{
    OutputModel declared(outputs);
    // These stand for windows by address alone. They are compared and passed on but must not be
    // dereferenced, which the replaced disposer makes possible.
    int slots[2] = {};
    auto* plain = reinterpret_cast<wxWindow*>(&slots[0]);
    auto* kept = reinterpret_cast<wxWindow*>(&slots[1]);
    std::vector<wxWindow*> hidden;
    // The entry pairs the window with the function that hides it. That function refers to the
    // local list, so the list has to live as long as the entry.
    declared.traits_.reusableEditors.push_back({kept, [&hidden](wxWindow* window) { hidden.push_back(window); }});

    declared.destroyEditor(kept, declared, ModelIndex(2, 0));
    declared.destroyEditor(plain, declared, ModelIndex(2, 0));
    EXPECT_EQ(hidden, (std::vector<wxWindow*>{kept}));
    EXPECT_EQ(disposedWindows(), (std::vector<wxWindow*>{plain}));

    // Index (2, 0) now names no item, so the same call that hid the kept editor before hands it to
    // the disposer, and its entry is dropped with it.
    outputs->removeAt(2);
    declared.destroyEditor(kept, declared, ModelIndex(2, 0));
    EXPECT_EQ(hidden.size(), 1u);
    EXPECT_EQ(disposedWindows(), (std::vector<wxWindow*>{plain, kept}));
    EXPECT_TRUE(declared.traits_.reusableEditors.empty());
}

} // namespace
