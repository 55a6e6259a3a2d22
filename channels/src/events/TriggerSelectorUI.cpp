/*
 * Runs one row of a panel that shows a channel's trigger: a clear button and a link where the
 * trigger can be edited, a plain description where it is read-only. create makes the controls, and
 * setTrigger then sets the owner and refreshes the row. The link opens a modeless
 * TriggerSelectorDialog, one at a time, whose accepted signal writes the choice back. The
 * visibility of clear_ doubles as the record that an editable trigger is set. Errors while loading
 * or storing are shown to the user through reporting.
 */
#include <channels/events/TriggerSelectorUI.h>

#include <channels/events/TriggerSelectorDialog.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/BitmapButton.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/values/Hyperlink.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/resource/AppObject.h"

#include <exception>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

gw::Icon crossIcon()
{
    // Without an application there are no resources to draw from.
    return zarn::AppObject::instance() != nullptr ? gw::Icon(zarn::findThemedResource(u"cross.png")) : gw::Icon();
}

zarn::String configureText()
{
    return zarn::translate(u"configure...").str();
}

// A store refusal reaches the user, never the event loop.
template <class Fn>
void reporting(Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& error) {
        zarn::showExceptionMessage(error);
    }
}

} // namespace

TriggerSelectorUI::TriggerSelectorUI() = default;

TriggerSelectorUI::~TriggerSelectorUI()
{
    closeDialog();
}

// The caller places the returned sizer in its layout, while row_ keeps pointing to it for later
// showing and hiding. clear_ starts hidden, which makes isEmpty true until a trigger is set.
wxBoxSizer* TriggerSelectorUI::create(wxWindow* panel, uint8_t effect, gw::Label* caption, const zarn::String& text)
{
    title_ = text.empty() && caption ? gw::fromWx(caption->GetLabel()) : text;
    effect_ = effect;
    caption_ = caption;

    clear_ = new gw::BitmapButton(panel, wxID_ANY, crossIcon());
    clear_->Hide();
    link_ = new gw::Hyperlink(panel, configureText());
    description_ = new gw::Label(panel, zarn::String());
    description_->SetFont(description_->GetFont().Italic());

    const wxColour normal = link_->GetNormalColour();
    link_->SetVisitedColour(normal);
    link_->SetHoverColour(gw::blendColour(normal, *wxWHITE, 0.3));
    description_->SetForegroundColour(normal);
    link_->SetCursor(wxCursor(wxCURSOR_HAND));
    clear_->SetCursor(wxCursor(wxCURSOR_HAND));
    link_->clicked.connect(this, &TriggerSelectorUI::onConfigureLink);
    clear_->clicked().connect(this, &TriggerSelectorUI::clearTrigger);

    row_ = new wxBoxSizer(wxHORIZONTAL);
    row_->Add(clear_, 0, wxEXPAND);
    row_->Add(link_, 0, wxEXPAND);
    row_->Add(description_, 0, wxEXPAND);
    description_->Hide();
    return row_;
}

void TriggerSelectorUI::setTrigger(const zarn::GuardedPtr<Channel>& channel)
{
    zarn::GuardedPtr<Channel> owner;
    if (Channel* live = channel.get()) {
        // A channel that belongs to a unified channel is replaced by it, so two channels of the
        // same one give the same owner and an open dialog stays.
        const zarn::GuardedPtr<::UnifiedChannel> unified = live->unifiedChannel();
        owner = unified ? zarn::GuardedPtr<Channel>(unified.get()) : channel;
    }
    // An open dialog holds pages of the old owner's trigger, so it closes before owner_ changes.
    // With the same owner it stays open and is reloaded at the end.
    if (owner.get() != owner_.get())
        closeDialog();
    owner_ = owner;
    if (!link_)
        return;
    if (!owner_) {
        showEmpty();
        return;
    }
    if (isReadOnly())
        refreshReadOnly();
    else
        refreshEditable();
    if (TriggerSelectorDialog* open = dialog())
        reporting([&] { open->loadTrigger(*this); });
}

bool TriggerSelectorUI::isReadOnly() const
{
    SetupModel* setup = ownerSetup();
    const zarn::RCPtr<SetupItem> item = ownerItem();
    // The display's own channels there keep the triggers it gives them.
    return setup && item && item->isPredefined() && !setup->hasPerScreenTimerTriggers();
}

void TriggerSelectorUI::refreshReadOnly()
{
    const zarn::String text = describeShort();
    bool changed = false;
    if (gw::fromWx(description_->GetLabel()) != text) {
        description_->SetLabel(gw::toWx(text));
        changed = true;
    }
    // Show returns true only if the visibility really changed, and |= still makes each call, so
    // the layout pass runs just when something differs.
    changed |= description_->Show(!text.empty());
    changed |= link_->Show(false);
    changed |= clear_->Show(false);
    // An empty text hides the whole row with its caption; it comes back once there is text again.
    if (text.empty() && isRowShown())
        setRowShown(false);
    else if (!text.empty() && !isRowShown())
        setRowShown(true);
    if (changed)
        relayout();
}

void TriggerSelectorUI::refreshEditable()
{
    const zarn::String text = describeShort();
    if (text.empty()) {
        showEmpty();
        return;
    }
    bool changed = false;
    if (gw::fromWx(link_->GetLabel()) != text) {
        link_->SetLabel(gw::toWx(text));
        changed = true;
    }
    link_->SetToolTip(gw::toWx(describeLong()));
    description_->SetLabel(wxString());
    changed |= link_->Show(true);
    changed |= clear_->Show(true);
    changed |= description_->Show(false);
    if (changed)
        relayout();
}

void TriggerSelectorUI::showEmpty()
{
    if (!link_)
        return;
    bool changed = false;
    if (clear_->IsShown()) {
        clear_->Hide();
        description_->Hide();
        link_->SetLabel(gw::toWx(configureText()));
        link_->UnsetToolTip();
        changed = true;
    }
    // A read-only row left before shows the link again.
    changed |= link_->Show(true);
    changed |= description_->Show(false);
    if (changed)
        relayout();
}

void TriggerSelectorUI::relayout()
{
    if (row_)
        row_->Layout();
    if (wxWindow* parent = link_ ? link_->GetParent() : nullptr)
        parent->Layout();
}

void TriggerSelectorUI::onConfigureLink()
{
    if (!owner_ || !link_)
        return;
    closeDialog();
    wxWindow* parent = (caption_ ? static_cast<wxWindow*>(caption_) : link_)->GetParent();
    reporting([&] {
        // dialog_ is set only once the constructor has returned. If that throws, the error is
        // shown and dialog_ stays null from closeDialog above.
        auto* dialog = new TriggerSelectorDialog(parent, *this);
        dialog_ = dialog;
        // Shown modeless, so nothing here waits to delete the dialog and it must destroy itself on
        // closing.
        dialog->setDestroyOnClose(true);
        const zarn::String name = caption_ ? gw::fromWx(caption_->GetLabel()) : title_;
        dialog->SetTitle(gw::toWx(zarn::translate(u"Select %0 Trigger").arg(name).str()));
        // The handler holds a guarded pointer, not the raw one, and does nothing if the dialog is
        // gone when it runs.
        const zarn::GuardedPtr<TriggerSelectorDialog> self(dialog);
        dialog->accepted().connect(this, [this, self] {
            if (TriggerSelectorDialog* open = self.get())
                reporting([&] { applyTriggerSelection(*open, *this); });
        });
        dialog->Show();
    });
}

void TriggerSelectorUI::clearTrigger()
{
    if (!owner_)
        return;
    // The qualifier is needed: inside the class the plain name would find this method instead of
    // the free function.
    reporting([&] { channels::clearTrigger(trigger()); });
}

void TriggerSelectorUI::setDefaultResetTrigger()
{
    if (!owner_)
        return;
    reporting([&] { channels::setDefaultResetTrigger(trigger()); });
}

// True before create, and for a read-only row too, as refreshReadOnly hides clear_ whatever the
// text.
bool TriggerSelectorUI::isEmpty() const
{
    return !clear_ || !clear_->IsShown();
}

// The caption speaks for the row when there is one, because link_ is hidden in a read-only row
// that is itself visible.
bool TriggerSelectorUI::isRowShown() const
{
    const wxWindow* shown = caption_ ? static_cast<wxWindow*>(caption_) : link_;
    return shown && shown->IsShown();
}

void TriggerSelectorUI::setRowShown(bool shown)
{
    if (!row_)
        return;
    if (shown) {
        // Only the parts the trigger's state asks for come back.
        const bool readOnly = isReadOnly();
        const bool empty = describeShort().empty();
        clear_->Show(!readOnly && !empty);
        link_->Show(!readOnly);
        description_->Show(readOnly && !empty);
    } else {
        row_->ShowItems(false);
    }
    if (caption_)
        caption_->Show(shown);
    if (!shown)
        closeDialog();
    relayout();
}

void TriggerSelectorUI::closeDialog()
{
    if (TriggerSelectorDialog* open = dialog()) {
        // Cleared before Destroy, so that dialog() already answers null during it. wxWidgets may
        // delete a top-level window later, when idle, so the dialog can outlive this object for a
        // while.
        dialog_ = nullptr;
        open->setDestroyOnClose(true);
        open->Destroy();
    }
}

TriggerSelectorDialog* TriggerSelectorUI::dialog() const
{
    return dialog_.get();
}

zarn::RCPtr<SetupItem> TriggerSelectorUI::ownerItem() const
{
    Channel* owner = owner_.get();
    return owner ? owner->item() : nullptr;
}

SetupModel* TriggerSelectorUI::ownerSetup() const
{
    Channel* owner = owner_.get();
    return owner ? owner->setup() : nullptr;
}

// Built anew on each call, so it follows the owner: once the channel is gone, setup and item are
// both null.
Trigger TriggerSelectorUI::trigger() const
{
    return Trigger{ownerSetup(), ownerItem(), effect_};
}

zarn::String TriggerSelectorUI::describeShort() const
{
    return channels::describeShort(trigger());
}

zarn::String TriggerSelectorUI::describeLong() const
{
    return channels::describeLong(trigger());
}

std::vector<zarn::RCPtr<SetupItem>> TriggerSelectorUI::alarmChannelsOnPage(uint16_t pageId) const
{
    return channels::alarmChannelsOnPage(trigger(), pageId);
}

} // namespace channels
