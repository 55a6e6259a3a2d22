/*
 * Edits the length of an ECU text channel, which is stored on the channel's sensor item. When the
 * page is opened to convert a channel, setChannel first changes the sensor type and prepares the
 * source and length, and only then binds the channel through the base class. After that, update
 * shows the stored length and onLengthChanged writes the user's, with the Updating guard keeping
 * the first from triggering the second.
 */
#include <channels/pages/ChannelEditorPageEcuText.h>

#include "PageEdit.h"

#include <channels/pages/ChannelConversionType.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/IntEdit.h"

namespace channels {

namespace gw = zarn::gui::wx;

ChannelEditorPageEcuText::ChannelEditorPageEcuText(wxWindow* parent) : ChannelEditorPage(parent)
{
    auto* divider = new gw::LabelDivider(this, zarn::translate(u"ECU Text"));
    pageedit::bindHelpId("ChannelEditorPageEcuText/divider", divider);
    auto* label = new gw::Label(this, zarn::translate(u"Length"));
    pageedit::bindHelpId("ChannelEditorPageEcuText/lengthLabel", label);
    edit_ = new gw::UIntEdit(this, 0, 10);
    pageedit::bindHelpId("ChannelEditorPageEcuText/length", edit_);
    edit_->valueChanged.connect(this, [this](uint64_t length) { onLengthChanged(length); });

    const int s = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(divider, 0, wxEXPAND | wxALL, s);
    sizer->Add(pageedit::labelledRow(label, edit_), 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);
}

// Touches the setup only while converting a channel that is not ECU text yet; in other cases it
// just binds.
void ChannelEditorPageEcuText::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    // A copy of the handle, so the target stays the same to the end even if the caller's own
    // handle changes during the edit.
    const zarn::GuardedPtr<Channel> target = channel;
    if (Channel* live = target.get();
        live && converting() && channelConversionType(*live) != ChannelSensorType::EcuText) {
        pageedit::run(*live, pageedit::stepLabel(u"Change sensor type on channel %0", live->name()),
                      [&](SetupUndoScope&) {
                          // Comes first, so that the sensor looked up further down is the one that
                          // belongs to the new type.
                          live->setSensorType(TID_COMSTR);
                          // Only a channel that carries CAN data can feed ECU text.
                          const zarn::GuardedPtr<SetupChannel> input = live->source(1);
                          if (input && (input->kindFlags() & ChannelKind::CanReceived) == 0)
                              live->setSource(1, {});
                          // An existing VID_COUNT is kept; the default length fills in only where
                          // there is none.
                          if (const zarn::RCPtr<SetupItem> sensor = live->sensor();
                              sensor && !sensor->hasValue(VID_COUNT))
                              sensor->insertValueT<uint16_t>(VID_COUNT, kDefaultLength);
                      });
    }
    ChannelEditorPage::setChannel(target);
}

// Without a sensor the edit keeps the number it last showed.
void ChannelEditorPageEcuText::update()
{
    if (updating())
        return;
    // Makes onLengthChanged ignore a signal raised by setValue below.
    const Updating updating(*this);
    if (const zarn::RCPtr<SetupItem>& sensor = sensorItem())
        edit_->setValue(length_.read(*sensor));
}

void ChannelEditorPageEcuText::onLengthChanged(uint64_t length)
{
    if (updating())
        return;
    Channel* live = channel().get();
    const zarn::RCPtr<SetupItem> sensor = sensorItem();
    if (!live || !sensor)
        return;
    // The edit delivers 64 bits but the length is stored in 16, so no more than 65535 can be kept.
    const uint16_t value = pageedit::clampToWord(length);
    pageedit::run(*live, pageedit::stepLabel(u"Change ECU text length on %0", live->name()),
                  [&](SetupUndoScope&) { length_.apply(*sensor, value); });
    // An equal or clamped length sends no notification: show what is stored.
    update();
}

} // namespace channels
