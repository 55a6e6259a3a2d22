/*
 * Edits the control type and repeat rate of an audio control channel. Values travel in both
 * directions: update() loads them from the setup channel item into the widgets, and
 * onOptionsChanged() writes the widgets back inside pageedit::run. The updating() flag separates
 * the two, so that loading the widgets is not taken for an edit. Binding goes through
 * setChannel(), which first changes the sensor type when the page is converting.
 */
#include <channels/pages/ChannelEditorPageAudioControl.h>

#include "PageEdit.h"

#include <setup/document/SetupNode.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/values/DragValueController.h"

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

zarn::String informationText()
{
    const char16_t* lines[] = {
        u"Maximum absolute volume is 15.",
        u"For Up/Down control, an input of 1 will decrease the value, 2 will increase.",
        u"An input value of 255 will mute the audio, any other value will unmute.",
        u"This channel will output the current volume or 255 if muted.",
        u"For a text based indicator, use the predefined \"Audio Volume Text\" channel.",
    };
    zarn::String text;
    for (const char16_t* line : lines) {
        // The newline goes in front of each line but the first, so the text neither starts nor
        // ends with an empty one.
        if (!text.empty())
            text += u"\n";
        text += zarn::translate(line).str();
    }
    return text;
}

} // namespace

ChannelEditorPageAudioControl::ChannelEditorPageAudioControl(wxWindow* parent) : ChannelEditorPage(parent)
{
    auto* dividerInfo = new gw::LabelDivider(this, zarn::translate(u"Audio Control"));
    pageedit::bindHelpId("ChannelEditorPageAudioControl/dividerInfo", dividerInfo);
    auto* information = new gw::IconLabel(this, pageedit::infoIcon(), informationText());
    // Its longest line is wider than the page beside the type column of a small window.
    information->label()->setWrap(true);
    pageedit::bindHelpId("ChannelEditorPageAudioControl/infoLabel", information);
    auto* dividerOptions = new gw::LabelDivider(this, zarn::translate(u"Options"));
    pageedit::bindHelpId("ChannelEditorPageAudioControl/dividerOptions", dividerOptions);

    auto* typeLabel = new gw::Label(this, zarn::translate(u"Type"));
    pageedit::bindHelpId("ChannelEditorPageAudioControl/typeLabel", typeLabel);
    typeList_ = new TypeList(this);
    typeList_->append(zarn::translate(u"Up/Down").str(), UpDown);
    typeList_->append(zarn::translate(u"Absolute").str(), Absolute);
    typeList_->setValue(UpDown);
    pageedit::bindHelpId("ChannelEditorPageAudioControl/type", typeList_);

    repeatRateLabel_ = new gw::Label(this, zarn::translate(u"Repeat Rate [ms]"));
    pageedit::bindHelpId("ChannelEditorPageAudioControl/repeatRateLabel", repeatRateLabel_);
    repeatRate_ = new gw::UIntEdit(this, kDefaultRepeatRateMs, 10);
    pageedit::bindHelpId("ChannelEditorPageAudioControl/repeatRate", repeatRate_);
    gw::DragValueController::attach(repeatRateLabel_, repeatRate_);

    // Connected after the list got its initial value, so building the page does not run the
    // handler. The list passes no rate, while the rate field passes the number just typed.
    typeList_->valueChanged.connect(this, [this](const unsigned int&) { onOptionsChanged(); });
    repeatRate_->valueChanged.connect(this, [this](uint64_t typed) { onOptionsChanged(typed); });

    const int s = gw::standardSpacing();
    auto* grid = new wxFlexGridSizer(2, s, s);
    grid->AddGrowableCol(1);
    grid->Add(typeLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(typeList_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(repeatRateLabel_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(repeatRate_, 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(dividerInfo, 0, wxEXPAND | wxALL, s);
    sizer->Add(information, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    sizer->Add(dividerOptions, 0, wxEXPAND | wxALL, s);
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);
}

void ChannelEditorPageAudioControl::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    // A copy, because the argument may refer to the page's own binding, which the base
    // setChannel() replaces; target is still needed after that.
    const zarn::GuardedPtr<Channel> target = channel;
    Channel* live = target.get();
    // The type change, the binding and the first values share one run. With no live channel, with
    // a page that is not converting, or when run returns false, the plain binding below is used
    // instead.
    const bool converted =
        live && converting() && pageedit::run(*live, zarn::translate(u"Set Channel type to Audio Control").str(), [&](SetupUndoScope&) {
            live->setSensorType(TID_AUDIO_CONTROL);
            // Binding must come before onOptionsChanged(), which takes its item and channel from
            // the page and would otherwise write to the previously bound channel. The base call
            // also runs update(), so the widgets already show this item's values.
            ChannelEditorPage::setChannel(target);
            // A new audio control channel takes the values shown: the defaults.
            onOptionsChanged();
        });
    if (!converted)
        ChannelEditorPage::setChannel(target);
}

void ChannelEditorPageAudioControl::update()
{
    // Stops a nested call while the widgets are being loaded. The guard object below lasts to the
    // end of the method, so a valueChanged signal raised by setValue() returns early from
    // onOptionsChanged().
    if (updating())
        return;
    const Updating updating(*this);
    const zarn::RCPtr<SetupItem> item = getSetupChannelItem();
    if (!item)
        return;
    const int32_t type = type_.read(*item);
    const uint16_t repeatRate = repeatRateMs_.read(*item);
    typeList_->setValue(static_cast<unsigned int>(type));
    repeatRate_->setValue(repeatRate);
    // The repeat rate applies to Up/Down only. For Absolute the stored rate is still shown, but
    // disabled.
    const bool upDown = type == UpDown;
    repeatRateLabel_->Enable(upDown);
    repeatRate_->Enable(upDown);
}

// Writes both options, whichever of them changed, and then reloads the page from the item. Typing
// 70000, for example, stores 65535, and the closing update() puts that number in the field.
void ChannelEditorPageAudioControl::onOptionsChanged(std::optional<uint64_t> typedRepeatRate)
{
    if (updating())
        return;
    const zarn::RCPtr<SetupItem> item = getSetupChannelItem();
    Channel* live = channel().get();
    if (!item || !live)
        return;
    // The edit commits numbers only; without one from it, its committed text.
    std::optional<uint64_t> typed = typedRepeatRate;
    // Reached when the type changes or a new channel is set up. A committed text of 250 gives 250;
    // unreadable text leaves typed empty, and the stored rate is kept.
    if (!typed) {
        bool readable = false;
        const uint64_t shown = repeatRate_->committedText().toUInt64(&readable, 10);
        if (readable)
            typed = shown;
    }
    // A list without a selection counts as Up/Down.
    const int32_t type = static_cast<int32_t>(typeList_->value().value_or(UpDown));
    pageedit::run(*live, pageedit::stepLabel(u"Configure Audio Control: %0", live->name()), [&](SetupUndoScope&) {
        type_.apply(*item, type);
        // A large rate stops at the top of its 16 bits; an unreadable one is not written.
        if (typed)
            repeatRateMs_.apply(*item, pageedit::clampToWord(*typed));
    });
    // The values live on the channel item, which the page does not listen to.
    update();
}

} // namespace channels
