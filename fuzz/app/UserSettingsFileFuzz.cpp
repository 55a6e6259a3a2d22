// Reads arbitrary files as the user settings file and as the recent-files
// list. A settings file is refused with an archive exception, leaving the
// store as it was and the file moved aside unchanged, or it reads into
// settings that, saved and read again, are the same settings. A recent-files
// list never holds more than its ten entries.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "settings/RecentFiles.h"
#include "settings/UserSettings.h"
#include "zarn/base/Exception.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/settings/Settings.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        std::filesystem::path made = fuzz::scratchFolder("user-settings-fuzz");
        zarn::Settings::setDefaultPath(zarn::String((made / "user_settings.xml").u16string()));
        return made;
    }();
    return path;
}

zarn::String userSettingsFuzzPath(const char* name)
{
    return zarn::String((folder() / name).u16string());
}

void readSettings(const std::string& bytes)
{
    const zarn::String path = userSettingsFuzzPath("input.xml");
    vantic::settings::UserSettings settings;
    settings.setValue(u"held", zarn::Variant(1));
    try {
        settings.load(path);
    } catch (const zarn::ArchiveException&) {
        if (settings.values().size() != 1 || settings.value(u"held", zarn::Variant()) != zarn::Variant(1))
            fuzz::fail("a refused file changed the settings");
        if (settings.keptAsidePath().empty())
            fuzz::fail("a refused file was not moved aside");
        if (std::filesystem::exists(folder() / "input.xml"))
            fuzz::fail("a refused file stayed in its place");
        const std::filesystem::path aside(zarn::toUtf8(settings.keptAsidePath()));
        std::ifstream kept(aside, std::ios::binary);
        const std::string copy((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        if (copy != bytes)
            fuzz::fail("the file kept aside differs from the unreadable one");
        kept.close();
        std::filesystem::remove(aside);
        return;
    }
    const zarn::String written = userSettingsFuzzPath("written.xml");
    settings.save(written);
    vantic::settings::UserSettings again;
    again.setValue(u"held", zarn::Variant(1));
    again.load(written);
    if (again.values() != settings.values())
        fuzz::fail("settings saved and read again differ");
}

void readRecentFiles()
{
    vantic::settings::RecentFiles recent(userSettingsFuzzPath("input.xml"));
    fuzz::attempt<zarn::Exception>([&] {
        recent.load();
        if (recent.files().size() > vantic::settings::RecentFiles::kMaxFiles)
            fuzz::fail("more recent files than the list keeps");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    const std::string bytes(reinterpret_cast<const char*>(input), inputSize);
    // Each reader gets the file: a refused settings file is moved away.
    const auto put = [&bytes] {
        std::ofstream out(folder() / "input.xml", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    put();
    readSettings(bytes);
    put();
    readRecentFiles();
    zarn::MessageDelegateServer::instance().clearPending();
    return 0;
}
