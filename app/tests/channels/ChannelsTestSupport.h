#pragma once
// What the Channels page's window tests share: the demo setup copied into a
// scratch folder, user settings in memory, the channel list's name editor.

#include "ChannelsDemoFixture.h"
#include "SetupTabTestSupport.h"

#include <filesystem>

#include <channels/pages/BitStringColumnEditors.h>
#include <channels/pages/ConversionPages.h>
#include <channels/pickers/ChannelColumnEditors.h>
#include <channels/view/ChannelNameEditor.h>

#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"

namespace channeltab_test {

inline const std::filesystem::path kChannelsDemoFile =
    std::filesystem::path(VANTIC_APP_TEST_DATA) / "channels-demo.ovkvx7.zvs";

// The demo's path in the folder, copied there first.
inline zarn::String copyChannelsDemo(zarn::test::TempDir& dir)
{
    const zarn::String path = dir.at("channels-demo.ovkvx7.zvs");
    std::filesystem::copy_file(kChannelsDemoFile, zarn::toUtf8(path));
    return path;
}

// Settings in memory for the user settings of the test's windows.
class ChannelsSettings {
public:
    ChannelsSettings()
    {
        zarn::setAppUserSettingsSource([this] { return &settings; });
        channels::installChannelViews();
        channels::installChannelColumnEditors();
        channels::installNumberColumnEditor();
        channels::installBitStringColumnEditors();
        channels::registerConversionPages();
    }
    ~ChannelsSettings() { zarn::setAppUserSettingsSource(nullptr); }
    ChannelsSettings(const ChannelsSettings&) = delete;
    ChannelsSettings& operator=(const ChannelsSettings&) = delete;

    zarn::MemorySettings settings;
};

} // namespace channeltab_test
