/*
 * Writes small setup files through the OP5 item interface and gives the fixtures what they need to
 * load and search them. A writer builds the item tree in a session of its own and saves it.
 * SetUp() then opens that file as a SetupModel and attaches the undo history, after which tests
 * load pages by id and look gauges up by name. A global test environment supplies the help index
 * that property descriptors look up.
 */
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeRoot.h>
#include <screens/gauges/PropDescriptors.h>

#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace gaugetest {

namespace {

// The new item is appended last among its siblings of the same kind, so it is fetched at index
// count - 1.
OP5_ITEM appendChild(OP5_ITEM parent, uint16_t tid)
{
    EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
    return OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
}

// The size of T is the length written, so callers name the type: a bare 38 would be written as a
// four-byte int instead of a uint16_t.
template <class T>
void setValue(OP5_ITEM item, uint16_t vid, T value)
{
    EXPECT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
}

// A negative x leaves out both coordinates and a negative width leaves out both sizes; y and
// height are not tested themselves. Bare passes -1 throughout, so that loading has to use
// defaults.
OP5_ITEM gaugeItem(OP5_ITEM page, const char* name, int x, int y, int width, int height)
{
    OP5_ITEM gauge = appendChild(page, TID_GAUGE);
    setValue<uint16_t>(gauge, VID_GAUGE, kUnknownCode);
    EXPECT_EQ(OP5_setUtf8(gauge, VID_NAME, name), 0u);
    if (x >= 0) {
        setValue<uint16_t>(gauge, VID_POSX, static_cast<uint16_t>(x));
        setValue<uint16_t>(gauge, VID_POSY, static_cast<uint16_t>(y));
    }
    if (width >= 0) {
        setValue<uint16_t>(gauge, VID_SIZEX, static_cast<uint16_t>(width));
        setValue<uint16_t>(gauge, VID_SIZEY, static_cast<uint16_t>(height));
    }
    return gauge;
}

// Starts as a gauge without geometry, then overwrites the code set by gaugeItem() and adds the id
// that members refer to.
OP5_ITEM groupItem(OP5_ITEM page, const char* name, const char* uuid)
{
    OP5_ITEM group = gaugeItem(page, name, -1, -1, -1, -1);
    setValue<uint16_t>(group, VID_GAUGE, 38);
    EXPECT_EQ(OP5_setUtf8(group, VID_UUID_STR, uuid), 0u);
    return group;
}

// The reference sits in a child item of the member and finds the group by its id string. A group
// can be passed as the member too, which is how groups are nested.
void linkToGroup(OP5_ITEM gauge, OP5_ITEM group)
{
    EXPECT_TRUE(OP5_createReference(appendChild(gauge, TID_XREF), 95, VID_UUID_STR, group));
}

// The built-in help index, as start-up loads it before any descriptor is made.
class GaugeHelpEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::ifstream in(VANTIC_HELP_INDEX_FILE, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An ifstream does not throw when the file cannot be opened, so a missing index shows up
        // here as no bytes.
        if (bytes.empty())
            throw std::runtime_error("the help index could not be read: " VANTIC_HELP_INDEX_FILE);
        registry_.load(bytes.data(), bytes.data() + bytes.size());
        // The lookup returns pointers into registry_ and null for an unknown key, so this object
        // has to live as long as the lookup is in use.
        setPropHelpLookup([this](std::string_view key) -> const zarn::HelpIdData* {
            const auto found = registry_.entries().find(std::string(key));
            return found == registry_.entries().end() ? nullptr : &found->second;
        });
    }

private:
    zarn::gui::wx::HelpIdRegistry registry_;
};

// Initialising this variable registers the environment before main() starts the tests. GoogleTest
// takes ownership of the object.
[[maybe_unused]] ::testing::Environment* const gaugeHelpEnvironment =
    ::testing::AddGlobalTestEnvironment(new GaugeHelpEnvironment);

} // namespace

// Tests depend on the order and numbers here: RPM is output 0 and Speed is output 1, and Tacho
// alone is linked to an input.
zarn::String writeGaugeSetup(const zarn::test::TempDir& dir, const char* name)
{
    Opalite5::LegacySession session;
    OP5_ITEM setupItem = appendChild(session.root(), 23);
    setValue<uint16_t>(setupItem, VID_DISPLAY_TYPE, 2);
    setValue<uint32_t>(setupItem, 10057, 1);
    for (const char* channel : {"RPM", "Speed"})
        EXPECT_EQ(OP5_setUtf8(appendChild(setupItem, TID_OUTPUT), VID_NAME, channel), 0u);
    OP5_ITEM rpm = OP5_getItem(setupItem, TID_OUTPUT, 0);

    OP5_ITEM all = appendChild(setupItem, TID_SCREEN_PAGES);
    setValue<uint16_t>(all, kPageIdVid, 0);
    gaugeItem(all, "Shared", 10, 10, 30, 30);

    OP5_ITEM page = appendChild(setupItem, TID_SCREEN_PAGES);
    setValue<uint16_t>(page, kPageIdVid, 1);
    gaugeItem(page, "Wide", 300, 10, 40, 20);
    gaugeItem(page, "Huge", 5, 5, 400, 20);
    gaugeItem(page, "Bare", -1, -1, -1, -1);
    // One item has a code but no name and the next a name but no code, so loading page 1 has to
    // cope with incomplete gauges.
    setValue<uint16_t>(appendChild(page, TID_GAUGE), VID_GAUGE, 10);
    EXPECT_EQ(OP5_setUtf8(appendChild(page, TID_GAUGE), VID_NAME, "No code"), 0u);
    OP5_ITEM tacho = gaugeItem(page, "Tacho", 20, 30, 60, 40);
    EXPECT_TRUE(OP5_createReference(tacho, 66, VID_NAME, rpm));
    EXPECT_EQ(OP5_setUtf8(tacho, VID_FORMAT, "0.0"), 0u);
    EXPECT_EQ(OP5_setUtf8(appendChild(tacho, TID_GROUP), VID_NAME, "part"), 0u);

    const zarn::String file = dir.at(name);
    EXPECT_EQ(session.saveToFile(file), 0u);
    return file;
}

// Page 2 holds a proper nesting: B and H belong to G, C belongs to H, and A and D stand alone.
// Page 3 holds links that are harder to resolve.
zarn::String writeGroupSetup(const zarn::test::TempDir& dir, const char* name)
{
    Opalite5::LegacySession session;
    OP5_ITEM setupItem = appendChild(session.root(), 23);
    setValue<uint16_t>(setupItem, VID_DISPLAY_TYPE, 2);
    setValue<uint32_t>(setupItem, 10057, 1);

    OP5_ITEM page = appendChild(setupItem, TID_SCREEN_PAGES);
    setValue<uint16_t>(page, kPageIdVid, 2);
    gaugeItem(page, "A", 10, 10, 20, 20);
    OP5_ITEM g = groupItem(page, "G", "0123456789ABCDEF0123456789ABCDEF");
    linkToGroup(gaugeItem(page, "B", 50, 50, 20, 20), g);
    OP5_ITEM h = groupItem(page, "H", "11111111111111111111111111111111");
    linkToGroup(h, g);
    linkToGroup(gaugeItem(page, "C", 100, 60, 30, 30), h);
    gaugeItem(page, "D", 200, 100, 40, 40);
    setValue<uint16_t>(appendChild(page, TID_GAUGE), VID_GAUGE, 10);

    OP5_ITEM damaged = appendChild(setupItem, TID_SCREEN_PAGES);
    setValue<uint16_t>(damaged, kPageIdVid, 3);
    OP5_ITEM l = groupItem(damaged, "L", "22222222222222222222222222222222");
    // L is made a member of itself, so following its links upwards never reaches an end.
    linkToGroup(l, l);
    linkToGroup(gaugeItem(damaged, "M", 5, 5, 10, 10), l);
    // Q1 and Q2 share one id, so a link by id cannot tell them apart.
    OP5_ITEM q1 = groupItem(damaged, "Q1", "33333333333333333333333333333333");
    linkToGroup(groupItem(damaged, "Q2", "33333333333333333333333333333333"), q1);
    OP5_ITEM k1 = groupItem(damaged, "K1", "44444444444444444444444444444444");
    OP5_ITEM k2 = groupItem(damaged, "K2", "55555555555555555555555555555555");
    linkToGroup(k2, k1);
    linkToGroup(gaugeItem(damaged, "J", 60, 60, 10, 10), k2);
    OP5_ITEM n = groupItem(damaged, "N", "00000000000000000000000000000000");
    linkToGroup(gaugeItem(damaged, "P", 150, 150, 10, 10), n);

    const zarn::String file = dir.at(name);
    EXPECT_EQ(session.saveToFile(file), 0u);
    return file;
}

void GaugeGroupSetupTest::SetUp()
{
    path = writeGroupSetup(*this);
    setup = SetupModel::create(path);
    setup->setUndoHandler(&history);
}

// Searches the whole tree with a stack of its own, so gauges inside groups are found as well. The
// root is never returned, even if its name matches. Later children are visited first, which
// decides between equal names.
Gauge& GaugeGroupSetupTest::named(GaugeModel& model, const char* name)
{
    std::vector<Gauge*> open{model.root().get()};
    while (!open.empty()) {
        Gauge* at = open.back();
        open.pop_back();
        if (at != model.root().get() && u8(at->name()) == name)
            return *at;
        for (int index = 0; index < at->childCount(); ++index)
            open.push_back(at->child(index));
    }
    throw std::runtime_error(std::string("no gauge named ") + name);
}

void GaugeSetupTest::SetUp()
{
    path = writeGaugeSetup(*this);
    setup = SetupModel::create(path);
    setup->setUndoHandler(&history);
}

// The setup was given the address of history, so it is detached before the fixture goes away. The
// test for null covers a SetUp() that failed before the setup existed.
void GaugeSetupTest::TearDown()
{
    if (setup)
        setup->setUndoHandler(nullptr);
}

zarn::RCPtr<SetupItem> GaugeSetupTest::pageItem(uint16_t id) const
{
    const zarn::RCPtr<SetupItem> root = setup->rootItem();
    for (int index = 0; root && index < root->itemCount(TID_SCREEN_PAGES); ++index) {
        const zarn::RCPtr<SetupItem> page = root->item(TID_SCREEN_PAGES, index);
        uint16_t pageId = 0;
        // The read has to succeed as well: pageId starts at 0, so a page without an id would
        // otherwise pass for page 0.
        if (page->getValueTP<uint16_t>(kPageIdVid, &pageId) && pageId == id)
            return page;
    }
    return nullptr;
}

// Pages are chosen by stored id, not by position. An id that is not in the file hands a null item
// to the model. The caller owns the model, which refers to the setup and must not outlive it.
std::unique_ptr<GaugeModel> GaugeSetupTest::loadPage(uint16_t id)
{
    auto model = std::make_unique<GaugeModel>(*setup, pageItem(id), id);
    model->load();
    return model;
}

// Compares current names, so a renamed gauge is found under its new name. The model keeps
// ownership of the gauge behind the reference.
Gauge& GaugeSetupTest::gaugeNamed(GaugeModel& model, const char* name)
{
    for (const std::shared_ptr<Gauge>& gauge : model)
        if (u8(gauge->name()) == name)
            return *gauge;
    throw std::runtime_error(std::string("no gauge named ") + name);
}

// The last step done is the one before the current position, not the last entry: with two steps
// and one undone, position 1 gives entry 0. With nothing done, the text is empty.
zarn::String GaugeSetupTest::lastStepText() const
{
    if (history.position() == 0)
        return {};
    return history.entryCommand(static_cast<size_t>(history.position()) - 1)->text();
}

std::string u8(const zarn::String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

std::vector<std::string> topLevelNames(const GaugeModel& model)
{
    std::vector<std::string> names;
    for (const auto& gauge : model.gauges())
        names.push_back(u8(gauge->name()));
    return names;
}

} // namespace gaugetest
