#include "zarn/settings/SettingsProperty.h"
#include "zarn/settings/SettingsPropertyAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/testing/MemorySettings.h"

using namespace zarn;

namespace {

// A panel state as a window would keep it.
struct PanelState {
    int width = 100;
    String title = u"untitled";
    std::vector<int> columns;
    bool expanded = false;

    void serialize(Archive& archive)
    {
        serializeElement(archive, L"width", width);
        serializeElement(archive, L"title", title);
        ArchiveElementScope list(archive, L"columns");
        serializeAttribute(archive, L"expanded", expanded);
        serializeVector(archive, columns);
    }
    friend bool operator==(const PanelState&, const PanelState&) = default;
};

// A property whose default is applied when the store has nothing.
class CountedProperty : public SettingsProperty {
public:
    CountedProperty(const String& key, std::vector<String>& log) : SettingsProperty(key), log_(log) {}
    void apply(const Variant& value) override
    {
        log_.push_back(key() + u"=" + value.toString());
        last = value;
    }
    Variant currentValue() override { return current; }
    Variant current;
    Variant last;

private:
    std::vector<String>& log_;
};

// A store that fails for one key, as a broken settings file would.
class FailingSettings : public MemorySettings {
public:
    String failingKey;
    bool setValueForKey(const String& key, const Variant& value) override
    {
        if (key == failingKey)
            throw std::runtime_error("store is read-only");
        return MemorySettings::setValueForKey(key, value);
    }
    Variant valueForKey(const String& key, const Variant& defaultValue) const override
    {
        if (key == failingKey)
            throw std::runtime_error("store is unreadable");
        return MemorySettings::valueForKey(key, defaultValue);
    }
};

// Installs the application's settings store for a scope.
class ScopedAppSettings {
public:
    explicit ScopedAppSettings(ISettings* settings)
    {
        setAppUserSettingsSource([settings] { return settings; });
    }
    ~ScopedAppSettings() { setAppUserSettingsSource({}); }
};


} // namespace

TEST(MemorySettings, FollowsTheStoreContract)
{
    MemorySettings settings;
    int told = 0;
    settings.changed.connect([&](const String&) { ++told; });

    EXPECT_TRUE(settings.setValue(u"a", Variant(1)));
    EXPECT_FALSE(settings.setValue(u"a", Variant(1)));
    EXPECT_TRUE(settings.setValue(u"a", Variant(2)));
    EXPECT_EQ(settings.value(u"a", Variant(9)), Variant(2));
    EXPECT_EQ(settings.value(u"b", Variant(9)), Variant(9));
    EXPECT_EQ(told, 2);

    // An empty variant removes the key.
    EXPECT_TRUE(settings.setValue(u"a", Variant()));
    EXPECT_FALSE(settings.contains(u"a"));
    EXPECT_FALSE(settings.setValue(u"a", Variant()));
    EXPECT_EQ(told, 3);

    settings.setValue(u"c", Variant(String(u"x")));
    settings.markSaved();
    settings.remove(u"c");
    EXPECT_EQ(settings.changedKeys(), std::set<String>{u"c"});
    EXPECT_EQ(settings.size(), 0u);
}

TEST(SettingsProperty, MissingKeyLeavesTheItemAlone)
{
    MemorySettings settings;
    bool checked = true;
    SettingsPropertyList list;
    list.addLambda(
        u"Dialog/show_folders", [&] { return Variant(checked); }, [&](const Variant& v) { checked = v.toBool(); });
    list.load(settings);
    EXPECT_TRUE(checked);

    settings.setValue(u"Dialog/show_folders", Variant(false));
    list.load(settings);
    EXPECT_FALSE(checked);
}

TEST(SettingsProperty, SubclassDefaultIsAppliedWhenKeyIsMissing)
{
    MemorySettings settings;
    std::vector<String> log;
    CountedProperty property(u"Dialog/width", log);
    property.setDefaultValue(Variant(640));
    property.load(settings);
    EXPECT_EQ(property.last, Variant(640));
    settings.setValue(u"Dialog/width", Variant(800));
    property.load(settings);
    EXPECT_EQ(property.last, Variant(800));
}

TEST(SettingsProperty, EmptyCurrentValueRemovesTheKey)
{
    MemorySettings settings;
    settings.setValue(u"Dialog/geometry", Variant(String(u"1,2,3,4")));
    SettingsPropertyList list;
    list.addLambda(u"Dialog/geometry", [] { return Variant(); }, [](const Variant&) {});
    list.save(settings);
    EXPECT_FALSE(settings.contains(u"Dialog/geometry"));
}

TEST(SettingsProperty, ListLoadsAndSavesInOrder)
{
    MemorySettings settings;
    std::vector<String> log;
    SettingsPropertyList list;
    for (const char16_t* key : {u"c", u"a", u"b"}) {
        auto property = std::make_shared<CountedProperty>(key, log);
        property->current = Variant(String(key) + u"!");
        list.add(property);
    }
    ASSERT_EQ(list.size(), 3u);
    list.save(settings);
    EXPECT_EQ(settings.value(u"a", Variant()), Variant(String(u"a!")));
    list.load(settings);
    EXPECT_EQ(log, (std::vector<String>{u"c=c!", u"a=a!", u"b=b!"}));
}

TEST(SettingsProperty, XmlPropertyPassesStateThroughItsText)
{
    PanelState state;
    state.width = 321;
    state.title = u"Tabs & <more>\n  indented";
    state.columns = {3, 1, 2};
    state.expanded = true;

    MemorySettings settings;
    SettingsPropertyList saving;
    saving.addXml(u"MainFrame/panel", [&](Archive& archive) { state.serialize(archive); });
    saving.save(settings);

    const Variant stored = settings.value(u"MainFrame/panel", Variant());
    ASSERT_EQ(stored.type(), Variant::TypeString);
    const std::string text = toUtf8(stored.toString());
    EXPECT_NE(text.find("<width>321</width>"), std::string::npos) << text;

    // The text is the XML archive document of the state.
    ArchiveXmlDoc direct(archiveflags::kWrite);
    state.serialize(direct);
    EXPECT_EQ(stored.toString(), direct.toString());

    PanelState restored;
    SettingsPropertyList loading;
    loading.addXml(u"MainFrame/panel", [&](Archive& archive) { restored.serialize(archive); });
    loading.load(settings);
    EXPECT_EQ(restored, state);
}

TEST(SettingsProperty, SettingsRoundTripThroughAnXmlFileText)
{
    // A window's properties saved, the store written as XML text and read back
    // (as the settings file does between runs), then loaded into a new window.
    struct Window {
        bool showFolders = false;
        double splitter = 0.5;
        String browser;
        PanelState panel;
        SettingsPropertyList properties;
        Window()
        {
            properties.addLambda(
                u"SaveSetupDialog/show_folders", [this] { return Variant(showFolders); },
                [this](const Variant& v) { showFolders = v.toBool(); });
            properties.addLambda(
                u"SaveSetupDialog/splitter/notes", [this] { return Variant(splitter); },
                [this](const Variant& v) { splitter = v.toDouble(); });
            properties.addLambda(
                u"SaveSetupDialog/browser", [this] { return Variant(browser); },
                [this](const Variant& v) { browser = v.toString(); });
            properties.addXml(u"SaveSetupDialog/panel", [this](Archive& archive) { panel.serialize(archive); });
        }
    };

    Window first;
    first.showFolders = true;
    first.splitter = 0.125;
    first.browser = u"C:\\Setups \u00e9";
    first.panel.columns = {7};
    first.panel.title = u" spaced  title ";
    MemorySettings settings;
    first.properties.save(settings);

    std::map<String, String> file;
    for (const auto& [key, value] : settings.values())
        file[key] = value.toString();
    ArchiveXmlDoc writer(archiveflags::kWrite);
    serializeStringMap(writer, file);
    std::string text;
    writer.toString(text);

    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(text);
    std::map<String, String> readBack;
    serializeStringMap(reader, readBack);
    EXPECT_EQ(readBack, file);
    MemorySettings reloaded;
    for (const auto& [key, value] : readBack)
        reloaded.setValue(key, Variant(value));

    Window second;
    second.properties.load(reloaded);
    EXPECT_TRUE(second.showFolders);
    EXPECT_EQ(second.splitter, 0.125);
    EXPECT_EQ(second.browser, first.browser);
    EXPECT_EQ(second.panel, first.panel);
}

TEST(SettingsProperty, StrictLoadStopsAtTheFirstFailure)
{
    MemorySettings settings;
    settings.setValue(u"a", Variant(1));
    settings.setValue(u"panel", Variant(String(u"<width>12</wid")));
    settings.setValue(u"b", Variant(2));
    std::vector<String> log;
    PanelState panel;
    SettingsPropertyList list;
    list.add(std::make_shared<CountedProperty>(u"a", log));
    list.addXml(u"panel", [&](Archive& archive) { panel.serialize(archive); });
    list.add(std::make_shared<CountedProperty>(u"b", log));

    zarn::test::ScopedMemoryLogger logger;
    EXPECT_THROW(list.load(settings), ArchiveCorruptedException);
    EXPECT_EQ(log, std::vector<String>{u"a=1"});
    EXPECT_EQ(panel, PanelState());

    // The tolerant load used by constructors goes on with the next property.
    log.clear();
    EXPECT_FALSE(list.tryLoad(settings));
    EXPECT_EQ(log, (std::vector<String>{u"a=1", u"b=2"}));
    bool warned = false;
    for (const std::string& line : logger.lines())
        warned = warned || (line.find("<Warning>") != std::string::npos && line.find("\"panel\"") != std::string::npos);
    EXPECT_TRUE(warned);
}

TEST(SettingsProperty, EmptyCallableIsBadFunctionCall)
{
    MemorySettings settings;
    settings.setValue(u"k", Variant(1));
    SettingsPropertyList list;
    list.addLambda(u"k", {}, {});
    EXPECT_THROW(list.load(settings), std::bad_function_call);
    EXPECT_THROW(list.save(settings), std::bad_function_call);
    EXPECT_FALSE(list.tryLoad(settings));
    EXPECT_FALSE(list.trySave(settings));
}

TEST(SettingsProperty, WindowDestructorNeverThrows)
{
    FailingSettings store;
    store.failingKey = u"Dialog/broken";
    ScopedAppSettings app(&store);

    struct Dialog {
        int width = 10;
        int height = 20;
        SettingsPropertyList properties;
        Dialog()
        {
            properties.addLambda(
                u"Dialog/width", [this] { return Variant(width); }, [this](const Variant& v) { width = v.toInt(); });
            properties.addLambda(u"Dialog/broken", [] { return Variant(1); }, [](const Variant&) {});
            properties.addLambda(
                u"Dialog/height", [this] { return Variant(height); },
                [this](const Variant& v) { height = v.toInt(); });
            properties.loadFromApp();
        }
        ~Dialog() { properties.saveToApp(); }
    };

    {
        Dialog dialog;
        dialog.width = 30;
        dialog.height = 40;
    }
    // Both sides of the failing property were saved.
    EXPECT_EQ(store.value(u"Dialog/width", Variant()), Variant(30));
    EXPECT_EQ(store.value(u"Dialog/height", Variant()), Variant(40));

    Dialog again;
    EXPECT_EQ(again.width, 30);
    EXPECT_EQ(again.height, 40);
}

TEST(SettingsProperty, NoApplicationStoreMeansNothingToDo)
{
    int applied = 0;
    SettingsPropertyList list;
    list.addLambda(u"x", [] { return Variant(1); }, [&](const Variant&) { ++applied; });
    EXPECT_FALSE(list.loadFromApp());
    EXPECT_FALSE(list.saveToApp());
    EXPECT_EQ(applied, 0);

    MemorySettings store;
    store.setValue(u"x", Variant(5));
    ScopedAppSettings app(&store);
    EXPECT_TRUE(list.loadFromApp());
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(appUserSettings(), &store);
}

TEST(SettingsPropertyAccess, ReadsWithItsDefaultAndWritesItsKey)
{
    MemorySettings store;
    SettingsPropertyAccess access(store, u"View/Zoom", Variant(100));
    EXPECT_EQ(access.get().toInt(), 100);
    access.set(Variant(150));
    EXPECT_EQ(store.valueForKey(u"View/Zoom", Variant()).toInt(), 150);
    EXPECT_EQ(access.get().toInt(), 150);

    EXPECT_EQ(userSettingText(store, u"Missing/Key", u"fallback"), String(u"fallback"));
    store.setValueForKey(u"Units/Speed", Variant(String(u"km/h")));
    EXPECT_EQ(userSettingText(store, u"Units/Speed", u"mph"), String(u"km/h"));
}

TEST(ArchiveSectionIterator, EntersEachSectionOfTheNameOnce)
{
    ArchiveXmlDoc archive(archiveflags::kRead);
    archive.parse("<root><page>1</page><other/><page>2</page><page>3</page></root>");
    ASSERT_TRUE(archive.beginElement(L"root"));
    int sum = 0;
    {
        ArchiveSectionIterator pages(u"page", archive);
        while (pages.next()) {
            int value = 0;
            archive.read(value);
            sum += value;
        }
        EXPECT_EQ(pages.count(), 3);
    }
    EXPECT_EQ(sum, 6);

    // None of the name: false at once, nothing left open.
    ArchiveSectionIterator none(u"absent", archive);
    EXPECT_FALSE(none.next());
    EXPECT_EQ(none.count(), 0);
    EXPECT_TRUE(archive.hasElement(L"page"));
}
