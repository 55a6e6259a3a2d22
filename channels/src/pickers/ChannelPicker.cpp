/*
 * Shows one picked channel in a text field and lets the user change it by typing, from a
 * suggestion list, in a dialog or by dropping channels on it. These paths all end in setChannel,
 * which stores the pick, updates the text and enabled state and then emits channelChanged.
 * Suggestions pass from the picker model through a sorting proxy and a hiding proxy, so a chosen
 * row must be mapped back down that chain. The typing_ flag keeps half-typed text from being
 * overwritten, and has to be cleared before a pick is to show again. Listeners may destroy the
 * picker, so handlers that go on after setChannel hold a guarded pointer to it.
 */
#include <channels/pickers/ChannelPicker.h>

#include <channels/lists/ChannelListCopyData.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include <opalite5/Identifiers.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupModel.h>

#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/drag/DragDropEvent.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/text/TextEdit.h"

#include <algorithm>
#include <cstdlib>

namespace channels {

namespace {

// The setup channel that carries a channel's numeric value.
constexpr uint32_t kNumericOutput = 0x400;

// Measures on a screen DC with the default GUI font, so the constructor can derive widths that
// follow the font before the controls exist.
int textWidth(const wxString& text)
{
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return dc.GetTextExtent(text).x;
}

} // namespace

ChannelPicker::ChannelPicker(wxWindow* parent, int options, long style)
    : Panel(parent, style, wxS("zarnpanel")), pickerModel_(!(options & kNoNone)), showNone_(!(options & kNoNone))
{
    // The list is built as a chain: pickerModel_ feeds sortProxy_, which feeds hideProxy_, which
    // the completion handler shows. Row numbers differ between the stages.
    installNoneRowColour();
    setBackgroundColour(zarn::gui::wx::SmartColour(zarn::gui::wx::SystemColour::Window));
    sortProxy_.setSorter(pickerModel_.sortPolicy());
    sortProxy_.setSource(&pickerModel_);
    sortProxy_.setSort(0, zarn::ModelSortMode::Ascending);
    hideProxy_.setFilter([this](const zarn::Model* source, int row) {
        // The rows come through the sorting proxy: find the picker row behind.
        const zarn::ModelIndex base = source->mapToBase(source->index(row, 0, zarn::ModelIndex::invalid()));
        return excludes(base.row());
    });
    // Hiding stays off until setFilter gets a live channel to leave out.
    hideProxy_.setEnabled(false);
    hideProxy_.setSource(&sortProxy_);
    // In the picker's own list the None row is blank.
    pickerModel_.setNoneText(zarn::String());

    const int h = zarn::gui::wx::defaultCharHeight() + 4;
    text_ = new zarn::gui::wx::TextEdit(this, zarn::String(), wxBORDER_NONE | wxWANTS_CHARS);
    const wxSize textSize(textWidth(wxS("AAAAAAAAAAAAAAA")) + zarn::gui::wx::scaleByDpi(this, 30), h);
    text_->SetMinSize(textSize);
    text_->SetInitialSize(textSize);
    choose_ = new zarn::gui::wx::Button(this, zarn::String(u"\u2026"));
    choose_->SetMinSize(wxSize(h, h));
    choose_->SetInitialSize(wxSize(h, h));
    if (options & kPropertiesText) {
        properties_ = new zarn::gui::wx::Button(this, zarn::translate(u"Properties").str());
    } else if (options & kPropertiesIcon) {
        properties_ = new zarn::gui::wx::Button(
            this, wxID_ANY, zarn::String(),
            zarn::gui::wx::Icon(zarn::findThemedResource(zarn::String(u"properties.png")).source()));
        properties_->SetMinSize(wxSize(h, h));
        properties_->SetInitialSize(wxSize(h, h));
    }

    // The field has no frame of its own, and on a page (white on the light
    // theme's grey, dark on dark) it is hardly told from it: the picker
    // draws a line around its field in either theme.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The border of 1 leaves room around the field for the line drawn by the paint callback, which
    // inflates the field's rectangle by the same 1.
    row->Add(text_, 1, wxEXPAND | wxALL, 1);
    row->Add(choose_, 0, wxEXPAND);
    if (properties_) {
        row->AddSpacer(2);
        row->Add(properties_, 0, wxEXPAND);
    }
    SetSizer(row);
    setPaintCallback(this, [](void* self, wxDC& dc) {
        auto& picker = *static_cast<ChannelPicker*>(self);
        dc.Clear();
        wxRect field = picker.text_->GetRect();
        field.Inflate(1);
        // The line lies against the page the picker stands on, which
        // may differ from the picker's own colour.
        const wxWindow* page = picker.GetParent();
        const wxColour around = page != nullptr ? page->GetBackgroundColour() : picker.backgroundColour();
        dc.SetPen(wxPen(zarn::gui::wx::frameColourOn(around)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(field);
    });
    SetMinSize(textSize);
    SetInitialSize(wxSize(textWidth(wxS("AAAAAAAAAAAAAAAAAAAAAAAAAAA")), -1));

    text_->textEdited.connect(this, &ChannelPicker::onTextEdited);
    text_->focusGained.connect(this, &ChannelPicker::onFocusGained);
    text_->focusLost.connect(this, &ChannelPicker::onFocusLost);
    // Escape takes the typing back: the pick shows again.
    text_->escapePressed.connect(this, [this] {
        typing_ = false;
        refreshText();
    });
    // The properties button exists only when an option asked for it, so this list may hold a null.
    for (wxWindow* window : {static_cast<wxWindow*>(text_), static_cast<wxWindow*>(choose_),
                             static_cast<wxWindow*>(properties_)}) {
        if (!window)
            continue;
        // Key events are not command events, so wx does not hand them from a child up to the
        // picker; each child needs its own binding.
        window->Bind(wxEVT_KEY_DOWN, &ChannelPicker::onKeyDown, this);
        window->Bind(wxEVT_MOUSEWHEEL, &ChannelPicker::onWheel, this);
    }
    choose_->clicked().connect(this, &ChannelPicker::showSelectionDialog);
    for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(text_)}) {
        // An empty handler that does not skip ends the event here; the answer to the drag is given
        // in onDragOver.
        window->Bind(zarn::gui::wx::EVT_DRAG_ENTER, [](zarn::gui::wx::DragDropEvent&) {});
        window->Bind(zarn::gui::wx::EVT_DRAG_QUERY, &ChannelPicker::onDragOver, this);
        window->Bind(zarn::gui::wx::EVT_DRAG_DROP, &ChannelPicker::onDrop, this);
        window->Bind(zarn::gui::wx::EVT_DRAG_LEAVE, &ChannelPicker::onDragLeave, this);
    }

    completion_ = std::make_unique<zarn::gui::wx::AutoCompleteHandler>(text_, this);
    completion_->setModel(&hideProxy_);
    completion_->accepted.connect(this, &ChannelPicker::onSuggestionChosen);
    completion_->dismissed.connect(this, &ChannelPicker::onSuggestionsDismissed);
    completion_->setFilterMode(zarn::gui::wx::AutoCompleteHandler::kFilterShowAllEmpty);
    Layout();
}

ChannelPicker::~ChannelPicker()
{
    // The handler's pop-up and event filter go before the box they serve.
    completion_.reset();
    // The guarded pointer reads as null once the dialog is gone, so a dialog that was destroyed
    // earlier is not destroyed again.
    if (ChannelSelectionDialog* dialog = dialog_.get())
        dialog->Destroy();
    modelConnection_.disconnect();
}

// Channels are compared by identity, not by name. The null test comes first so that a row without
// a channel stays visible even when excluded_ is null as well.
bool ChannelPicker::excludes(int pickerRow) const
{
    const zarn::GuardedPtr<Channel> channel = pickerModel_.channelAt(pickerRow);
    return channel.get() != nullptr && channel.get() == excluded_.get();
}

// Replaces the offered channels; null leaves the picker without any. The old model is disconnected
// and detached before model_ lets go of it. The pick is kept even if the new model does not offer
// it, and only the enabled state is worked out again.
void ChannelPicker::setChannelModel(zarn::RefCountedGuardedPtr<ChannelFilterModel> model)
{
    modelConnection_.disconnect();
    pickerModel_.setSource(nullptr);
    model_ = std::move(model);
    if (ChannelFilterModel* alive = model_.get()) {
        pickerModel_.setSource(alive);
        modelConnection_ = alive->reset.connect(this, &ChannelPicker::updateEnabled);
    }
    updateEnabled();
}

// Stores the pick as its unified channel when it has one, so passing a member and passing its
// unified channel give the same pick. Null clears the pick. Setting the same pick again emits
// nothing and only refreshes the text, which leaves text alone that is still being typed.
void ChannelPicker::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    zarn::GuardedPtr<Channel> pick = channel;
    if (Channel* alive = pick.get())
        if (const zarn::GuardedPtr<::UnifiedChannel> unified = alive->unifiedChannel(); unified.get())
            pick = zarn::GuardedPtr<Channel>(unified.get());
    if (pick.get() == channel_.get()) {
        refreshText();
        return;
    }
    channel_ = pick;
    // Another pick is shown, whatever was being typed.
    typing_ = false;
    refreshText();
    updateEnabled();
    // Emitted last, with text and enabled state already matching the new pick. Nothing here
    // touches the picker afterwards, since a listener may have destroyed it.
    channelChanged.emit(channel_);
}

// A name that is not found, or a missing model, clears the pick.
void ChannelPicker::setChannelByName(const zarn::String& name)
{
    ChannelFilterModel* model = model_.get();
    setChannel(zarn::GuardedPtr<Channel>(model ? model->findByName(name) : nullptr));
}

// Picks the unified channel that the model finds for the item. If there is none, the pick becomes
// null but the item's stored name is still shown, so the field can hold text while channel_ is
// empty.
void ChannelPicker::setChannelItem(const zarn::RCPtr<SetupItem>& item)
{
    std::u16string stored;
    if (item)
        item->getUtf16(VID_NAME, stored);
    zarn::String name(stored);
    Channel* found = nullptr;
    if (ChannelFilterModel* model = model_.get())
        if (UnifiedChannelModel* unified = model->source())
            if ((found = unified->unifiedOfItem(item)) != nullptr)
                name = found->name();
    setChannel(zarn::GuardedPtr<Channel>(found));
    // Has to follow setChannel, whose text refresh would blank the field again for a null pick.
    if (!channel_.get() && !name.empty())
        text_->setText(zarn::gui::wx::toWx(name));
}

// Goes from the pick to its numeric output member and on to that member's setup channel. The
// result is null when nothing is picked or the pick has no such member.
zarn::GuardedPtr<SetupChannel> ChannelPicker::getChannelItem() const
{
    Channel* pick = channel_.get();
    const zarn::GuardedPtr<Channel> member = pick ? pick->asKind(kNumericOutput) : zarn::GuardedPtr<Channel>();
    return zarn::GuardedPtr<SetupChannel>(member.get() ? member->setupChannel() : nullptr);
}

zarn::RCPtr<SetupItem> ChannelPicker::getChannelItemRef() const
{
    const zarn::GuardedPtr<SetupChannel> channel = getChannelItem();
    return channel.get() ? channel->item() : nullptr;
}

// Turns a channel into the kind that the model's filter flags ask for, without touching the pick.
// Null when the model or the channel is gone.
zarn::GuardedPtr<Channel> ChannelPicker::matchChannel(const zarn::GuardedPtr<Channel>& channel) const
{
    ChannelFilterModel* model = model_.get();
    Channel* alive = channel.get();
    return model && alive ? alive->asKind(model->filterFlags()) : zarn::GuardedPtr<Channel>();
}

// Leaves one channel out of the suggestions; null offers everything again. excluded_ is set first
// because the proxy's filter reads it while refiltering. The current pick is not changed, even if
// it is the excluded channel.
void ChannelPicker::setFilter(const zarn::GuardedPtr<Channel>& excluded)
{
    excluded_ = excluded;
    hideProxy_.setEnabled(excluded_.get() != nullptr);
    hideProxy_.refilter();
    hideProxy_.notifyReset();
}

// The field is emptied because a hint shows only in an empty field. channel_ keeps its value, and
// no signal is sent.
void ChannelPicker::multipleText()
{
    text_->setText(wxString());
    text_->SetHint(zarn::gui::wx::toWx(zarn::translate(u"{Multiple}").str()));
}

// Shows the dialog without blocking; the choice arrives later through onDialogAccepted.
void ChannelPicker::showSelectionDialog()
{
    openSelectionDialog();
    if (ChannelSelectionDialog* dialog = dialog_.get())
        dialog->Show();
}

// Blocks until the dialog ends. Without a dialog to run it answers as if the user had cancelled.
int ChannelPicker::runSelectionDialog()
{
    openSelectionDialog();
    ChannelSelectionDialog* dialog = dialog_.get();
    return dialog ? dialog->ShowModal() : wxID_CANCEL;
}

// Creates and fills the dialog but leaves showing it to the caller. A dialog left from an earlier
// call is destroyed first, so dialog_ refers to the newest one.
void ChannelPicker::openSelectionDialog()
{
    if (!model_.get())
        return;
    if (ChannelSelectionDialog* old = dialog_.get())
        old->Destroy();
    auto* dialog = new ChannelSelectionDialog(this, model_,
                                              (showNone_ ? ChannelSelectionDialog::kShowNone : 0) |
                                                  (several_ ? ChannelSelectionDialog::kSeveral : 0));
    dialog_ = zarn::GuardedPtr<ChannelSelectionDialog>(dialog);
    dialog->setExcluded(excluded_);
    dialog->selectChannel(channel_);
    dialog->accepted().connect(this, &ChannelPicker::onDialogAccepted);
}

void ChannelPicker::onDialogAccepted()
{
    ChannelSelectionDialog* dialog = dialog_.get();
    if (!dialog)
        return;
    // Copied out before setChannel, whose listeners may destroy the picker and its dialog. With
    // several_ set and A and B chosen, A becomes the pick and channelsChosen then carries both; if
    // A was the pick already, only channelsChosen is emitted.
    const std::vector<zarn::GuardedPtr<Channel>> chosen = dialog->getChannels();
    const zarn::GuardedPtr<ChannelPicker> self(this);
    setChannel(chosen.empty() ? zarn::GuardedPtr<Channel>() : chosen.front());
    if (self && several_)
        channelsChosen.emit(chosen);
    // The dialog is still ending its show: it goes once the event is done.
    if (self)
        if (ChannelSelectionDialog* open = dialog_.get()) {
            dialog_ = nullptr;
            open->Destroy();
        }
}

// Remembers the request apart from the lock. Enable(true) on a locked picker returns false, as
// nothing changed, but takes effect once the lock is lifted.
bool ChannelPicker::Enable(bool enable)
{
    enableRequested_ = enable;
    const bool was = IsThisEnabled();
    updateEnabled();
    return was != IsThisEnabled();
}

void ChannelPicker::updateEnabled()
{
    ChannelFilterModel* model = model_.get();
    // Locks only a live pick that the model does not offer; with no pick the picker stays usable,
    // so that one can be chosen.
    const bool locked = lockWhenNotOffered_ && channel_.get() && !(model && model->contains(channel_));
    // Calls the base class because the picker's own Enable would overwrite enableRequested_ and
    // call back into this method.
    Panel::Enable(enableRequested_ && !locked);
}

void ChannelPicker::setLockedWhenNotOffered(bool lock)
{
    lockWhenNotOffered_ = lock;
    updateEnabled();
}

void ChannelPicker::SetFocus()
{
    text_->SetFocus();
}

void ChannelPicker::DoSetToolTip(wxToolTip* tip)
{
    // The text is read before the base class takes over the tip. The field covers most of the
    // panel and needs a tip of its own; a null tip gives it an empty text.
    const wxString text = tip ? tip->GetTip() : wxString();
    Panel::DoSetToolTip(tip);
    text_->SetToolTip(text);
}

void ChannelPicker::refreshText()
{
    // What the user is typing stays until it is taken or the box is left.
    if (typing_ && text_->HasFocus())
        return;
    // Without the focus the pick's label is shown, with it the plain name, which is the text that
    // takeTypedName looks up.
    showText(!text_->HasFocus());
}

bool ChannelPicker::showText(bool label)
{
    zarn::String text;
    if (Channel* pick = channel_.get())
        text = label ? pick->label() : pick->name();
    const wxString shown = zarn::gui::wx::toWx(text);
    // Equal text is not written again, which leaves caret and selection alone; the result tells
    // onFocusGained whether the caret needs putting back.
    if (text_->GetValue() == shown)
        return false;
    text_->setText(shown);
    return true;
}

void ChannelPicker::onTextEdited(const zarn::String& text)
{
    typing_ = true;
    // Opening the suggestions can move the focus and with it the caret, so the caret is read first
    // and restored last.
    const long caret = text_->GetInsertionPoint();
    completion_->updateSuggestions(text, GetScreenRect());
    text_->SetFocus();
    text_->SetInsertionPoint(caret);
}

void ChannelPicker::onFocusGained()
{
    if (typing_)
        return;
    const long caret = text_->GetInsertionPoint();
    // The name may be shorter than the label it replaces: a caret at 12 goes to 8 in a name of 8
    // characters.
    if (showText(false) && caret >= 0)
        text_->SetInsertionPoint(std::min(caret, text_->GetLastPosition()));
}

void ChannelPicker::onFocusLost()
{
    // The list itself may have taken the keyboard: without a window manager
    // the focus follows the pointer into a list that opens under it. The
    // keys typed there come back to the box, so what is typed stays until
    // the list goes away with the box left.
    if (typing_ && completion_->isPopupShown())
        return;
    // Leaving the box does not confirm anything: typed text that was not taken gives way to the
    // pick's label.
    typing_ = false;
    showText(true);
}

// Finishes what onFocusLost put off while the list was open. If the box still has the focus, the
// user is still typing and the text stays.
void ChannelPicker::onSuggestionsDismissed()
{
    if (text_->HasFocus())
        return;
    typing_ = false;
    showText(true);
}

void ChannelPicker::onSuggestionChosen(const zarn::ModelIndex& index)
{
    // The suggestions list the hiding proxy's rows; the channel sits in the
    // picker model at the bottom of the chain.
    const zarn::ModelIndex base = index.isValid() ? hideProxy_.mapToBase(index) : zarn::ModelIndex::invalid();
    const zarn::GuardedPtr<Channel> chosen = base.isValid() ? pickerModel_.channelAt(base.row()) : zarn::GuardedPtr<Channel>();
    const zarn::GuardedPtr<ChannelPicker> self(this);
    // The choice is shown, also when it is the pick already.
    typing_ = false;
    // typing_ must be false by now: for an unchanged pick setChannel only refreshes the text, and
    // that would keep the typed letters. A row without a channel clears the pick.
    setChannel(chosen);
    if (self && chosen.get())
        text_->SelectAll();
}

void ChannelPicker::onKeyDown(wxKeyEvent& event)
{
    // An open list gets the keys first, so Enter there does not reach takeTypedName.
    if (completion_->isPopupShown()) {
        completion_->onKeyDown(event);
        return;
    }
    const int key = event.GetKeyCode();
    // The buttons share this handler, so Enter counts as ending the typing only when it comes from
    // the text field.
    if (event.GetEventObject() == text_ && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && takeTypedName())
        return;
    event.Skip();
}

// Returns true when Enter was used up, which includes a refused name. With nothing typed, or an
// emptied field, it returns false and the key goes on to its usual handling.
bool ChannelPicker::takeTypedName()
{
    const zarn::String typed = text_->text();
    if (!typing_ || typed.empty())
        return false;
    // Without suggestions open the typed text is taken as it stands: a name
    // the list offers is picked, any other is refused, saying so.
    ChannelFilterModel* model = model_.get();
    Channel* named = model != nullptr ? model->findByName(typed) : nullptr;
    // The model still finds the excluded channel, since only the proxy hides it, so it is turned
    // down here.
    if (named != nullptr && named == excluded_.get())
        named = nullptr;
    typing_ = false;
    const zarn::GuardedPtr<ChannelPicker> self(this);
    if (named != nullptr) {
        setChannel(zarn::GuardedPtr<Channel>(named));
        if (self)
            text_->SelectAll();
        return true;
    }
    // The pick's text is back and selected before the message opens, as the message can take the
    // focus.
    refreshText();
    text_->SelectAll();
    zarn::gui::wx::messageBoxOrQueue(
        zarn::translate(u"No channel named \"%0\" can be chosen here.").arg(typed).str(), this);
    return true;
}

void ChannelPicker::onWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    // Fine wheels send less than a full step at a time, so the rest is carried over. With a delta
    // of 120 and three turns of 50, the sum reaches 150 at the third: one step is made and 30
    // remain. Division rounds towards zero, so turning back works alike with negative values.
    wheelRest_ += event.GetWheelRotation();
    if (std::abs(wheelRest_) < delta)
        return;
    const int steps = wheelRest_ / delta;
    wheelRest_ %= delta;
    if (!completion_->isPopupShown()) {
        onWheelSteps(steps);
        return;
    }
    zarn::gui::wx::ModelGrid* grid = completion_->grid();
    int first = 0;
    int last = 0;
    grid->visibleRows(first, last);
    const int rows = grid->model() != nullptr ? grid->model()->rowCount() : 0;
    // Steps are positive when turning up. With rows 4 to 11 visible, one step up brings row 3 into
    // view and one step down row 12; the clamp below holds the target within the list.
    const int target = steps > 0 ? first - steps : last - steps;
    if (rows > 0)
        grid->ensureCellVisible(std::clamp(target, 0, rows - 1), 0);
}

// Does nothing, so turning the wheel over a picker with its list closed does not change the pick.
void ChannelPicker::onWheelSteps(int) {}

// Reads the dropped data into channels of the model's setup. Any failure on the way gives an empty
// list, which onDrop treats as nothing dropped.
std::vector<zarn::GuardedPtr<Channel>> ChannelPicker::droppedChannels(const zarn::gui::wx::DragDropEvent& event) const
{
    wxDataObject* offered = event.dataObject();
    ChannelFilterModel* model = model_.get();
    UnifiedChannelModel* unified = model ? model->source() : nullptr;
    if (!offered || !unified || !ChannelListCopyData::isSupported(*offered))
        return {};
    // A channel list, or a name list whose names are looked up.
    const wxDataFormat format = ChannelListCopyData::dropFormat(*offered);
    if (format == wxDataFormat())
        return {};
    const size_t size = offered->GetDataSize(format);
    std::vector<char> bytes(size);
    if (size == 0 || !offered->GetDataHere(format, bytes.data()))
        return {};
    ChannelListCopyData parsed(&unified->setup());
    if (!parsed.SetData(format, size, bytes.data()))
        return {};
    return parsed.channels();
}

// Judges by the offered format alone; the data is not parsed until the drop. Returning early
// leaves the event's result as it was.
void ChannelPicker::onDragOver(zarn::gui::wx::DragDropEvent& event)
{
    wxDataObject* offered = event.dataObject();
    if (!offered || !model_.get() || !ChannelListCopyData::isSupported(*offered))
        return;
    event.setResult(wxDragCopy);
    text_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    text_->Refresh();
}

void ChannelPicker::onDrop(zarn::gui::wx::DragDropEvent& event)
{
    const std::vector<zarn::GuardedPtr<Channel>> dropped = droppedChannels(event);
    if (dropped.empty())
        return;
    event.setResult(wxDragCopy);
    const zarn::GuardedPtr<ChannelPicker> self(this);
    // Only the first dropped channel is used, as the picker holds a single pick.
    setChannel(dropped.front());
    if (self) {
        // The null colour takes back the highlight set in onDragOver; a drop needs this just as
        // leaving does.
        text_->SetForegroundColour(wxNullColour);
        text_->Refresh();
    }
}

void ChannelPicker::onDragLeave(zarn::gui::wx::DragDropEvent&)
{
    text_->SetForegroundColour(wxNullColour);
    text_->Refresh();
}

} // namespace channels
