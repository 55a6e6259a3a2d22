/*
 * Edits one channel at a time, with a name field above one of two pages picked from the channel's
 * kind flags. Setting a channel and the end of each setup batch both lead to refresh, which brings
 * visibility, name and page up to date. The updating_ flag ties refresh and the name handler
 * together: while it is set, a nested refresh returns at once and text written by code is not
 * taken for a rename.
 */
#include "logic/LogicEditor.h"

#include <channels/model/LEDSetup.h>
#include <channels/pages/LogicEditorPageChannel.h>
#include <channels/pages/LogicEditorPageNotification.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/sensors/SensorClipboard.h>

#include <wx/sizer.h>

#include <exception>

#include "frame/ActionTable.h"
#include "panels/ActiveAppPanel.h"
#include "panels/AppPanel.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace vantic::logictab {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

// The flag of predefined and other fixed channels: their sensor stays.
constexpr uint32_t kFixedChannel = ChannelKind::FixedInput;

void assignHelp(const char* key, wxWindow* window)
{
    zarn::AssignHelpId(gw::helpId(key), window);
}

} // namespace

LogicEditor::LogicEditor(wxWindow* parent) : Panel(parent, wxS("LogicEditor"))
{
    const int spacing = gw::standardSpacing();
    header_ = new gw::Panel(this);
    nameLabel_ = new gw::Label(header_, zarn::translate(u"Channel Name").str());
    nameEdit_ = new gw::TextEdit(header_, String(), wxTE_PROCESS_ENTER);
    const int sampleWidth = GetTextExtent(wxString(33, 'A')).GetWidth();
    nameEdit_->SetMinSize(wxSize(sampleWidth + 8, -1));
    noChannelLabel_ = new gw::Label(header_, zarn::translate(u"No Channel Selected").str());
    noChannelLabel_->SetFont(noChannelLabel_->GetFont().Bold());
    assignHelp("LogicEditor/channelNameLabel", nameLabel_);
    assignHelp("LogicEditor/channelName", nameEdit_);
    assignHelp("LogicEditor/noChannelSelectedLabel", noChannelLabel_);

    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1);
    grid->Add(nameLabel_, 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(nameEdit_, 1, wxEXPAND);
    grid->Add(noChannelLabel_, 0, wxALIGN_CENTRE_VERTICAL);
    auto* headerSizer = new wxBoxSizer(wxVERTICAL);
    headerSizer->Add(grid, 0, wxEXPAND | wxALL, spacing);
    header_->SetSizer(headerSizer);

    container_ = new gw::PageContainer(this);
    logicPage_ = new channels::LogicEditorPageChannel(container_);
    notificationPage_ = new channels::LogicEditorPageNotification(container_);
    // Both pages are made once and kept. showPageFor picks by these keys, and the destructor goes
    // through the same list.
    pages_ = {{kLogicPage, logicPage_}, {kNotificationPage, notificationPage_}};
    for (const auto& [key, page] : pages_)
        container_->addPage(page);
    container_->setCurrentPage(nullptr);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(header_, 0, wxEXPAND);
    sizer->Add(container_, 1, wxEXPAND);
    SetSizer(sizer);

    nameEdit_->valueChanged.connect(this, [this](const String& text) { onNameEdited(text); });
    Bind(wxEVT_CONTEXT_MENU, &LogicEditor::onContextMenu, this);
    // No channel is set yet, so this hides the name field and leaves the "No Channel Selected"
    // label.
    refresh();
}

LogicEditor::~LogicEditor()
{
    // The setup is shared and can outlive the editor, so it must not go on notifying it.
    if (setup_)
        setup_->removeUpdateListener(this);
    // The pages are child windows, destroyed only after this body has run, so they let go of the
    // channel first.
    for (const auto& [key, page] : pages_)
        page->setChannel({});
}

void LogicEditor::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    channel_ = channel;
    // A setup that is already set wins: a later channel from another document does not change
    // whose batches are followed.
    if (Channel* live = channel_.get(); live != nullptr && !setup_)
        if (SetupModel* owner = live->setup())
            setSetup(owner->shared_from_this());
    refresh();
}

// Neither clears the channel nor refreshes, so the widgets keep their content until the next
// setChannel or batch end.
void LogicEditor::setSetup(std::shared_ptr<Setup> setup)
{
    // Setting the same setup again must not register the listener a second time.
    if (setup == setup_)
        return;
    if (setup_)
        setup_->removeUpdateListener(this);
    setup_ = std::move(setup);
    if (setup_)
        setup_->addUpdateListener(this);
}

void LogicEditor::setLedSetup(setupparts::LEDSetup* leds)
{
    // The page writes triggers through the channel layer's LED part; any other has no LEDs.
    logicPage_->setLedSetup(dynamic_cast<channels::LEDSetup*>(leds));
}

void LogicEditor::refresh()
{
    // A page that converts or repairs its channel ends a batch, which comes back here.
    if (updating_)
        return;
    const zarn::ScopedFlag updating(updating_);
    updateVisibility();
    updateName();
    showPageFor();
}

void LogicEditor::updateVisibility()
{
    const bool present = channel_.get() != nullptr;
    // Show returns true only when the visibility really changed, so a refresh that finds the same
    // state skips the layout. The |= keeps every Show call running, where || would stop at the
    // first change.
    bool changed = noChannelLabel_->Show(!present);
    changed |= nameLabel_->Show(present);
    changed |= nameEdit_->Show(present);
    changed |= container_->Show(present);
    if (!changed)
        return;
    // Each ancestor's sizer has to make room for the new rows, from the header upwards. The walk
    // ends at the top-level window, so a dialog does not lay out the frame that owns it.
    for (wxWindow* window = noChannelLabel_->GetParent(); window != nullptr; window = window->GetParent()) {
        window->Layout();
        if (window->IsTopLevel())
            break;
    }
}

void LogicEditor::updateName()
{
    if (Channel* live = channel_.get()) {
        nameEdit_->setText(gw::toWx(live->name()));
        nameEdit_->Enable();
    } else {
        nameEdit_->setText(wxString());
        nameEdit_->Disable();
    }
}

// A dead handle, or a channel with neither flag, leaves chosen at -1, which matches no key: both
// pages are emptied and none is shown. With ErrorString alone chosen is 1, so the notification
// page gets the channel and the logic page an empty handle. A channel with both flags gets the
// logic page, as Alarm is tested first.
void LogicEditor::showPageFor()
{
    Channel* live = channel_.get();
    const uint32_t flags = live != nullptr ? live->kindFlags() : 0u;
    int chosen = -1;
    if ((flags & ChannelKind::Alarm) != 0)
        chosen = kLogicPage;
    else if ((flags & ChannelKind::ErrorString) != 0)
        chosen = kNotificationPage;
    channels::ChannelEditorPage* shown = nullptr;
    for (const auto& [key, page] : pages_) {
        if (key == chosen) {
            page->setChannel(channel_);
            shown = page;
        } else {
            page->setChannel({});
        }
    }
    // Switched last, when the page to be shown already has its channel.
    container_->setCurrentPage(shown);
}

channels::ChannelEditorPage* LogicEditor::currentPage() const
{
    wxWindow* current = container_->currentPage();
    for (const auto& [key, page] : pages_)
        if (page == current)
            return page;
    return nullptr;
}

void LogicEditor::onNameEdited(const String& text)
{
    Channel* live = channel_.get();
    // Unchanged text stops here, so committing the field without an edit does not rename the
    // channel.
    if (updating_ || live == nullptr || text == live->name())
        return;
    try {
        live->setName(text);
    } catch (const std::exception&) {
        // The typed text stays until the next refresh, beside the reason.
        report(zarn::exceptionText(std::current_exception()));
        return;
    }
    // The field is filled again from the channel, so it shows the name as stored, and the flag
    // keeps that from starting another rename.
    const zarn::ScopedFlag updating(updating_);
    updateName();
}

bool LogicEditor::copyItems()
{
    return copySensorToClipboard(channel_);
}

bool LogicEditor::canPaste() const
{
    // Looks at the channel only. Whether the clipboard holds a sensor is tested by the context
    // menu and by checkPaste.
    const Channel* live = channel_.get();
    return live != nullptr && (live->kindFlags() & kFixedChannel) == 0;
}

void LogicEditor::checkPaste()
{
    // Tested here too, because the page's paste command calls this without going through the menu.
    if (!canPaste())
        return;
    // Any kind of channel's sensor may come in; the channel takes its kind.
    SensorClipboard record(SensorPasteRights{true, true}, SensorClipboardKinds::ChannelTypes);
    readSensorClipboard(record);
    // A clipboard without text is passed over silently; the messages below are for text that was
    // found but not accepted.
    if (!record.textFound)
        return;
    // A paste can fail by returning a reason or by throwing; both end up in this one string and
    // one message.
    String refusal;
    try {
        refusal = pasteReadSensor(record, channel_);
    } catch (const std::exception&) {
        refusal = zarn::exceptionText(std::current_exception());
    }
    if (!refusal.empty())
        report(refusal);
}

std::unique_ptr<gw::MenuPopup> LogicEditor::createContextMenu()
{
    auto menu = std::make_unique<gw::MenuPopup>();
    frame::ActionTable* table = frame::ActionTable::instance();
    // Without the action table the menu stays empty, and onContextMenu then does not pop it up.
    if (table == nullptr)
        return menu;
    if (gw::Action* copy = table->find("actions/context/copySensor"))
        copy->appendToMenu(menu.get())->Enable(channel_.get() != nullptr);
    if (gw::Action* paste = table->find("actions/context/pasteSensor")) {
        // The clipboard is looked at only when the channel could take a sensor at all.
        paste->appendToMenu(menu.get())->Enable(canPaste() && sensorTextOnClipboard());
    }
    return menu;
}

void LogicEditor::onContextMenu(wxContextMenuEvent&)
{
    // The menu's actions go to the active panel: the page around the editor.
    if (panels::AppPanel* host = panels::nearestAppPanel(this); host != nullptr && panels::getActiveAppPanel() != host)
        host->SetFocus();
    // Made anew for each request, so the enabled states fit the present channel and clipboard.
    // PopupMenu returns once the menu has closed, so it may be destroyed at the end of this
    // method.
    const std::unique_ptr<gw::MenuPopup> menu = createContextMenu();
    // GTK shows an empty menu as a stray sliver.
    if (menu->GetMenuItemCount() != 0)
        PopupMenu(menu.get());
}

void LogicEditor::report(const String& text)
{
    // A modal box would hold up the caller until it was answered, so the text is stored instead.
    if (gw::messageBoxSuppressCount() != 0) {
        gw::msgbox::setAutomationLastError(text);
        return;
    }
    gw::AppMessageBox(text, wxOK | wxICON_WARNING, this);
}

} // namespace vantic::logictab
