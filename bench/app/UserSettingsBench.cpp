// The user settings file at start-up and at each save: read "user_settings.xml"
// with its layout keys and preferences into a store that already holds some
// keys (held keys keep their values), then write it back durably. Peer:
// pugixml for the document and RapidJSON for the key/value section doing the
// same work, written through a temporary file, fsynced and renamed likewise.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PugiStringWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include <pugixml.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "settings/ToolTipTimes.h"
#include "settings/UserSettings.h"
#include "zarn/base/String.h"
#include "zarn/os/Folders.h"
#include "zarn/settings/Settings.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/value/Variant.h"

namespace {

namespace fs = std::filesystem;
using vantic::settings::UserSettings;

// One folder per run: the input file and what each side writes.
struct UserSettingsBenchFiles {
    fs::path folder;
    std::string input;
    // Each side has its own target, so both results are on disk together when
    // checkUserSettingsBenchEqual reads them back.
    std::string ours;
    std::string peer;
};

// The item number keeps every key unique while the panels repeat: 0 gives "Layout/Panel0/item0"
// and 97 gives "Layout/Panel0/item97". The pair count in the equality check depends on this.
zarn::String userSettingsBenchKey(size_t i)
{
    return zarn::fromUtf8("Layout/Panel" + std::to_string(i % 97) + "/item" + std::to_string(i));
}

// The keys the store holds before the file is read: every tenth, other values.
void holdUserSettingsBenchKeys(zarn::Settings& settings, size_t keys)
{
    // Of 2,000 keys this holds 200. No generated value is -1, so a load that overwrote held keys
    // would give pairs that differ from the peer's.
    for (size_t i = 0; i < keys; i += 10)
        settings.setValue(userSettingsBenchKey(i), zarn::Variant(-1));
}

// Makes the input once for each key count and hands out the same files afterwards, so both
// benchmarks read identical input. The returned reference stays valid because inserting into a
// std::map does not move its other entries.
const UserSettingsBenchFiles& userSettingsBenchFiles(size_t keys)
{
    static std::map<size_t, UserSettingsBenchFiles> made;
    auto found = made.find(keys);
    if (found != made.end())
        return found->second;
    UserSettingsBenchFiles files;
    files.folder = vantic::bench::scratchFolder("user-settings-" + std::to_string(keys));
    fs::create_directories(files.folder);
    // Set before the first UserSettings is made here, so that the default file lies in the scratch
    // folder.
    zarn::Settings::setDefaultPath(zarn::fromUtf8((files.folder / "user_settings.xml").native()));
    files.input = (files.folder / "input.xml").native();
    files.ours = (files.folder / "ours.xml").native();
    files.peer = (files.folder / "peer.xml").native();
    UserSettings settings;
    for (size_t i = 0; i < keys; ++i) {
        const zarn::String key = userSettingsBenchKey(i);
        // Cycles through integer, text and boolean values, so all three kinds are parsed and
        // written: 9 stores 63, 10 stores "sash 10" and 11 stores false.
        switch (i % 3) {
        case 0:
            settings.setValue(key, zarn::Variant(static_cast<int>(i * 7)));
            break;
        case 1:
            settings.setValue(key, zarn::Variant(zarn::fromUtf8("sash " + std::to_string(i))));
            break;
        default:
            settings.setValue(key, zarn::Variant(i % 2 == 0));
        }
    }
    // Chosen to differ from "Never", the value the peer leaves out when writing, so the choice
    // really passes through the file.
    settings.setAutoSaveLockedSetup(zarn::AutoSaveLockedSetup::OnSave);
    // The tooltip times are one shared object, not part of settings. The value is 2.5 only while
    // the file is saved; going back to 5.0 afterwards means that a later 2.5 can only have come
    // from loading it.
    vantic::settings::ToolTipTimes::instance().setShowTime(2.5);
    settings.save(zarn::fromUtf8(files.input));
    vantic::settings::ToolTipTimes::instance().setShowTime(5.0);
    // Drops messages still queued from the set-up, so they do not carry over into the measured
    // passes.
    zarn::MessageDelegateServer::instance().clearPending();
    return made.emplace(keys, std::move(files)).first->second;
}

void runUserSettingsBenchOurs(const UserSettingsBenchFiles& files, size_t keys)
{
    UserSettings settings;
    // The order matters: the held keys must exist before the load for it to meet them, and the
    // perspective is set after it, as a change made while running and then saved.
    holdUserSettingsBenchKeys(settings, keys);
    settings.load(zarn::fromUtf8(files.input));
    settings.setValue(u"Layout/Main/perspective", zarn::Variant(zarn::String(u"saved")));
    settings.save(zarn::fromUtf8(files.ours));
    // Part of the timed work, so the queue does not grow from one pass to the next.
    zarn::MessageDelegateServer::instance().clearPending();
}

// The file written as the store writes it: a temporary file beside the
// target, flushed to disk, renamed over it, the folder flushed.
void writeUserSettingsBenchDurably(const std::string& path, const std::string& text)
{
    // In the same folder as the target, therefore on the same file system, which rename needs in
    // order to replace the target in one step.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    vantic::bench::require(fd >= 0, "peer: open");
    // A short write counts as a failure; there is no loop to write the rest.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The data is flushed before the rename, so the final name is not given to contents that have
    // yet to reach the disk.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // Evaluated from left to right: rename runs only if writing and flushing succeeded, so a
    // failure leaves the old target in place. The descriptor is already closed by then.
    vantic::bench::require(written && synced && std::rename(temp.c_str(), path.c_str()) == 0, "peer: write");
    // Flushing the folder makes the rename itself durable. This step is best effort: a folder that
    // cannot be opened is passed over.
    const int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

struct UserSettingsBenchPreferences {
    // The defaults stand where the file has no entry. "Never" and "AlwaysAsk" are also the values
    // for which no element is written later.
    double dwell = 0.5;
    double show = 5.0;
    std::string autoSave = "Never";
    std::string overwrite = "AlwaysAsk";
    std::string embed = "Yes";
};

// Does the store's work by hand: fill in the held keys, merge the file's pairs without replacing
// those, read the preferences, then serialise everything to one string and write it durably.
void runUserSettingsBenchPeer(const UserSettingsBenchFiles& files, size_t keys)
{
    rapidjson::Document store(rapidjson::kObjectType);
    auto& allocator = store.GetAllocator();
    // RapidJSON looks members up one by one: the held keys are found through a hash set.
    std::unordered_set<std::string> held;
    // The step and the value must match holdUserSettingsBenchKeys, or the two sides would merge
    // into different stores.
    for (size_t i = 0; i < keys; i += 10) {
        const std::string key = zarn::toUtf8(userSettingsBenchKey(i));
        // Passing the allocator makes RapidJSON copy the text, which it needs because key is gone
        // after this turn.
        store.AddMember(rapidjson::Value(key.c_str(), allocator), rapidjson::Value(-1), allocator);
        held.insert(key);
    }

    pugi::xml_document input;
    vantic::bench::require(static_cast<bool>(input.load_file(files.input.c_str())), "peer: parse");
    pugi::xml_node root = input.child("user_settings");
    rapidjson::Document pairs;
    // A missing "kvp" element yields an empty text, which RapidJSON reports as a parse error, so
    // the next line catches that case too.
    pairs.Parse(root.child("kvp").text().get());
    vantic::bench::require(!pairs.HasParseError() && pairs.IsObject(), "peer: pairs");
    // AddMember appends without looking for an existing name, so the test against held is what
    // keeps a key from appearing twice. Names and values are copied into the store's allocator, as
    // they belong to pairs.
    for (auto& member : pairs.GetObject())
        if (!held.contains(std::string(member.name.GetString(), member.name.GetStringLength())))
            store.AddMember(rapidjson::Value(member.name, allocator), rapidjson::Value(member.value, allocator),
                            allocator);
    UserSettingsBenchPreferences preferences;
    pugi::xml_node general = root.child("general");
    pugi::xml_node tooltips = general.child("tooltips");
    // The present value is passed as the fallback, so a missing element or attribute leaves the
    // default unchanged.
    preferences.dwell = tooltips.child("tooltip_dwell").attribute("value").as_double(preferences.dwell);
    preferences.show = tooltips.child("tooltip_show").attribute("value").as_double(preferences.show);
    pugi::xml_node autoSave = general.child("auto_save_locked_setups");
    // Looking for a child of a missing node gives another null node in pugixml, so the chain needs
    // no checks in between and an absent choice keeps its default.
    if (auto a = autoSave.child("auto_save_locked_setup").attribute("value"))
        preferences.autoSave = a.value();
    if (auto a = autoSave.child("auto_save_locked_setup_overwrite").attribute("value"))
        preferences.overwrite = a.value();
    if (auto a = autoSave.child("auto_save_locked_setup_embed_filename").attribute("value"))
        preferences.embed = a.value();
    // The store holds the choices under their keys too, as the preferences' setters write them.
    const auto put = [&](const char* key, const std::string& value) {
        // Looked up first because the file's own pairs may already have brought this key in; then
        // its value is replaced.
        if (auto found = store.FindMember(key); found != store.MemberEnd())
            found->value.SetString(value.c_str(), allocator);
        else
            store.AddMember(rapidjson::Value(key, allocator), rapidjson::Value(value.c_str(), allocator), allocator);
    };
    put("auto_save_locked_setup", preferences.autoSave);
    put("Layout/Main/perspective", "saved");

    rapidjson::StringBuffer json;
    rapidjson::Writer<rapidjson::StringBuffer> writer(json);
    store.Accept(writer);
    pugi::xml_document output;
    pugi::xml_node top = output.append_child("user_settings");
    // Inside a CDATA section the JSON's quotes and angle brackets stand as they are, without being
    // escaped.
    top.append_child("kvp").append_child(pugi::node_cdata).set_value(json.GetString());
    pugi::xml_node outGeneral = top.append_child("general");
    pugi::xml_node outTips = outGeneral.append_child("tooltips");
    outTips.append_attribute("value") = "";
    outTips.append_child("tooltip_dwell").append_attribute("value") = preferences.dwell;
    outTips.append_child("tooltip_show").append_attribute("value") = preferences.show;
    pugi::xml_node outAuto = outGeneral.append_child("auto_save_locked_setups");
    outAuto.append_attribute("value") = "";
    // These two choices are written only when they differ from their defaults; the one after them
    // is written in every case.
    if (preferences.autoSave != "Never")
        outAuto.append_child("auto_save_locked_setup").append_attribute("value") = preferences.autoSave.c_str();
    if (preferences.overwrite != "AlwaysAsk")
        outAuto.append_child("auto_save_locked_setup_overwrite").append_attribute("value") =
            preferences.overwrite.c_str();
    outAuto.append_child("auto_save_locked_setup_embed_filename").append_attribute("value") = preferences.embed.c_str();
    vantic::bench::PugiStringWriter text;
    output.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    writeUserSettingsBenchDurably(files.peer, text.text);
}

// Both files read back into the store give the same settings.
void checkUserSettingsBenchEqual(const UserSettingsBenchFiles& files, size_t keys)
{
    // Both outputs are written afresh and then loaded by the same UserSettings code, so settings
    // are compared and not the bytes of the files.
    runUserSettingsBenchOurs(files, keys);
    runUserSettingsBenchPeer(files, keys);
    auto& times = vantic::settings::ToolTipTimes::instance();
    UserSettings ours;
    ours.load(zarn::fromUtf8(files.ours));
    const double oursShow = times.showTime();
    // The show time is shared, so the 2.5 loaded from our file would still be there and hide a
    // peer file that lacks it. Resetting it makes the second load prove its own value.
    times.setShowTime(5.0);
    UserSettings peer;
    peer.load(zarn::fromUtf8(files.peer));
    vantic::bench::require(ours.values() == peer.values(), "user settings: the pairs differ");
    // The two extra pairs are "auto_save_locked_setup" and "Layout/Main/perspective", so 2,000
    // keys give 2,002. The held keys add nothing, as they are among the generated ones.
    vantic::bench::require(ours.values().size() == keys + 2, "user settings: pair count");
    vantic::bench::require(oursShow == times.showTime() && oursShow == 2.5, "user settings: preferences differ");
    vantic::bench::require(peer.autoSaveLockedSetup() == zarn::AutoSaveLockedSetup::OnSave,
                           "user settings: choice");
    times.setShowTime(5.0);
    zarn::MessageDelegateServer::instance().clearPending();
}

size_t userSettingsBenchKeys(const benchmark::State& state)
{
    return static_cast<size_t>(state.range(0));
}

void BM_UserSettingsLoadSave(benchmark::State& state)
{
    const size_t keys = userSettingsBenchKeys(state);
    const UserSettingsBenchFiles& files = userSettingsBenchFiles(keys);
    // Runs ahead of the loop and so is not timed. It also leaves the output file in place, so
    // timed passes replace an existing file.
    checkUserSettingsBenchEqual(files, keys);
    for (auto _ : state)
        runUserSettingsBenchOurs(files, keys);
}

void BM_PugixmlUserSettingsLoadSave(benchmark::State& state)
{
    const size_t keys = userSettingsBenchKeys(state);
    const UserSettingsBenchFiles& files = userSettingsBenchFiles(keys);
    checkUserSettingsBenchEqual(files, keys);
    for (auto _ : state)
        runUserSettingsBenchPeer(files, keys);
}

void userSettingsBenchSizes(benchmark::internal::Benchmark* bench)
{
    // Each argument becomes part of the case's name, as in "/2000".
    bench->Arg(vantic::bench::scaled(2000, 20))->Arg(vantic::bench::scaled(20000, 200));
    vantic::bench::fair(bench);
}

} // namespace

BENCHMARK(BM_UserSettingsLoadSave)->Unit(benchmark::kMillisecond)->Apply(userSettingsBenchSizes);
BENCHMARK(BM_PugixmlUserSettingsLoadSave)->Unit(benchmark::kMillisecond)->Apply(userSettingsBenchSizes);
// The number in each name is the argument given by userSettingsBenchSizes, so the sizes there and
// the names here have to be changed together.
VANTIC_BENCH_RATIO("BM_UserSettingsLoadSave/2000", "BM_PugixmlUserSettingsLoadSave/2000",
                   "user settings, 2,000 keys");
VANTIC_BENCH_RATIO("BM_UserSettingsLoadSave/20000", "BM_PugixmlUserSettingsLoadSave/20000",
                   "user settings, 20,000 keys");
