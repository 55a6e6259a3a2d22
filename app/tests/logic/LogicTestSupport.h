#pragma once
// What the window tests of the Logic Channels and Notifications pages share:
// user settings in memory, new setups with channels of the kinds the pages
// show, the clipboard's text (the system's, under the sensor clipboard, as
// the program installs it), and message boxes kept as the last error.

#include "SetupTabTestSupport.h"

#include <memory>
#include <string>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/ConversionPages.h>
#include <channels/pickers/ChannelColumnEditors.h>
#include <channels/view/ChannelNameEditor.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include "zarn/gui/wx/drag/SystemClipboard.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"

namespace logictab_test {

// The display with the left and right alarm LEDs, and one without.
inline constexpr uint16_t kAlarmLedDisplay = setuptab_test::kNightModeDisplay;
inline constexpr uint16_t kNoAlarmLedDisplay = setuptab_test::kPlainDisplay;

// The channel kinds the unified model adds.
inline constexpr int kLinearKind = 6;
inline constexpr int kLogicKind = 8;
inline constexpr int kNotificationKind = 9;

inline void putClipboardText(const zarn::String& text)
{
    wxClipboardLocker clipboard;
    ASSERT_TRUE(!!clipboard);
    wxTheClipboard->SetData(new wxTextDataObject(zarn::gui::wx::toWx(text)));
}

inline zarn::String clipboardText()
{
    wxClipboardLocker clipboard;
    wxTextDataObject data;
    return !!clipboard && wxTheClipboard->GetData(data) ? zarn::gui::wx::fromWx(data.GetText()) : zarn::String();
}

// Message boxes are kept as the automation's last error while it lives.
class SuppressedMessages {
public:
    SuppressedMessages()
    {
        zarn::gui::wx::msgbox::clearAutomationLastError();
        ++zarn::gui::wx::messageBoxSuppressCount();
    }
    ~SuppressedMessages() { --zarn::gui::wx::messageBoxSuppressCount(); }
    SuppressedMessages(const SuppressedMessages&) = delete;
    SuppressedMessages& operator=(const SuppressedMessages&) = delete;

    std::string last() const { return zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError()); }
};

class LogicWindowTest : public setuptab_test::SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        channels::installChannelViews();
        channels::installChannelColumnEditors();
        channels::registerConversionPages();
        zarn::gui::wx::installSystemClipboard();
    }
    void TearDown() override
    {
        setup_.reset();
        zarn::setAppUserSettingsSource(nullptr);
        SetupTabWindowTest::TearDown();
    }

    // A new setup of the display, its history empty.
    void open(uint16_t display)
    {
        setup_ = newSetup(display);
        unified_ = &dynamic_cast<channels::UnifiedChannelModel&>(setup_->channelModel());
        history_.clear();
    }
    // A new channel of the kind, as the lists' add buttons make it; the history stays empty.
    zarn::GuardedPtr<Channel> add(int kind, const char16_t* name)
    {
        channels::UnifiedChannel* made = unified_->createChannel(kind, zarn::String(name));
        history_.clear();
        return zarn::GuardedPtr<Channel>(made);
    }
    zarn::GuardedPtr<Channel> channel(const char16_t* name) const
    {
        return zarn::GuardedPtr<Channel>(unified_->findByName(zarn::String(name)));
    }
    // A channel the display defines itself, which keeps its sensor.
    zarn::GuardedPtr<Channel> predefined() const
    {
        for (size_t row = 0; unified_->at(row) != nullptr; ++row)
            if ((unified_->at(row)->kindFlags() & ChannelKind::FixedInput) != 0)
                return zarn::GuardedPtr<Channel>(unified_->at(row));
        return {};
    }
    // The rows of the channel's sensor: a logic channel's conditions, a
    // notification channel's messages.
    static int conditions(const zarn::GuardedPtr<Channel>& logic)
    {
        const zarn::RCPtr<SetupItem> sensor = logic ? logic->sensor() : nullptr;
        return sensor ? sensor->itemCount(TID_GROUP) : -1;
    }
    int steps() const { return history_.position(); }

    zarn::MemorySettings settings_;
    std::shared_ptr<SetupModel> setup_;
    channels::UnifiedChannelModel* unified_ = nullptr;
};

} // namespace logictab_test
