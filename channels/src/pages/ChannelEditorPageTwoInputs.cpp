/*
 * Serves two editor pages, If and ETA, from one class: a Texts table supplies the sensor type,
 * captions, help keys and undo labels, and the class supplies the behaviour. setChannel() gives
 * both pickers the list to choose from and then passes the channel to the base class. update()
 * shows the stored sources, and a pick goes through onInputChanged() into an undo step. Inputs
 * count from 1 in the channel and in the handlers, but from 0 in pickers_ and in the table.
 */
#include <channels/pages/ChannelEditorPageTwoInputs.h>

#include "PageEdit.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/SetupChannel.h>

#include <opalite5/Identifiers.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

// The order of the entries carries meaning: the first describes source 1, the value, and the
// second source 2, the condition. Swapping them would put the wrong caption on sources already
// stored.
const ChannelEditorPageTwoInputs::Texts kIfTexts{
    TID_IF_SENSOR,
    u"If: Update channel based upon a condition (gate)",
    "ChannelEditorPageIf/divider",
    {{{u"Value", "ChannelEditorPageIf/valueLabel", "ChannelEditorPageIf/valueChannel", u"Change value input on %0"},
      {u"Condition", "ChannelEditorPageIf/conditionLabel", "ChannelEditorPageIf/conditionChannel",
       u"Change condition input on %0"}}},
};

// Here source 1 is the distance and source 2 the speed.
const ChannelEditorPageTwoInputs::Texts kEtaTexts{
    TID_ETA_SSR,
    u"ETA: Estimated Time of Arrival",
    "ChannelEditorPageETA/divider",
    {{{u"Distance", "ChannelEditorPageETA/distanceLabel", "ChannelEditorPageETA/distanceChannel",
       u"Change distance input on %0"},
      {u"Speed", "ChannelEditorPageETA/speedLabel", "ChannelEditorPageETA/speedChannel",
       u"Change speed input on %0"}}},
};

} // namespace

ChannelEditorPageTwoInputs::ChannelEditorPageTwoInputs(wxWindow* parent, const Texts& texts)
    : ChannelEditorPage(parent), texts_(texts)
{
    auto* heading = new gw::LabelDivider(this, zarn::translate(texts.heading));
    pageedit::bindHelpId(texts.headingHelpId, heading);

    const int s = gw::standardSpacing();
    auto* grid = new wxFlexGridSizer(2, s, s);
    grid->AddGrowableCol(1);
    // The table and the pickers share one index, so entry i captions picker i.
    for (size_t i = 0; i < pickers_.size(); ++i) {
        const Input& input = texts.inputs[i];
        auto* label = new gw::Label(this, zarn::translate(input.label));
        pageedit::bindHelpId(input.labelHelpId, label);
        pickers_[i] = new ChannelPicker(this, 0, wxTAB_TRAVERSAL | wxBORDER_THEME);
        pageedit::bindHelpId(input.pickerHelpId, pickers_[i]);
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(pickers_[i], 0, wxEXPAND);
    }
    pickers_[0]->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>&) { onInput1Changed(); });
    pickers_[1]->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>&) { onInput2Changed(); });

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxALL, s);
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);
}

void ChannelEditorPageTwoInputs::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    // The argument refers to a pointer of the caller's, which might change during the calls below,
    // so the method works on its own copy.
    const zarn::GuardedPtr<Channel> target = channel;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> offered;
    if (Channel* live = target.get()) {
        // The sensor type is changed only during a conversion; just showing a channel leaves it as
        // it is.
        if (converting())
            live->setSensorType(texts_.sensorTid);
        // If there is no setup, or its channel model is not a unified one, the list stays empty
        // and is still handed on, so that the pickers do not keep the list of an earlier setup.
        if (SetupModel* setup = live->setup())
            if (auto* unified = dynamic_cast<UnifiedChannelModel*>(&setup->channelModel()))
                offered = unified->getFilterModel(kDefaultInputFilterFlags);
    }
    {
        // A picker may report a change when its list is replaced. Without the guard
        // onInputChanged() would take that for a choice and write it to the channel still set from
        // before.
        const Updating updating(*this);
        for (ChannelPicker* picker : pickers_)
            picker->setChannelModel(offered);
    }
    // The guard's block has ended by now. Under it an update() would return at once and leave the
    // old inputs on display.
    ChannelEditorPage::setChannel(target);
}

void ChannelEditorPageTwoInputs::update()
{
    if (updating())
        return;
    const Updating updating(*this);
    Channel* live = channel().get();
    // Picker 0 shows source 1 and picker 1 shows source 2. Where the channel or the source is
    // missing, the empty pointer is passed on too, so that the picker does not go on showing an
    // earlier input.
    for (size_t i = 0; i < pickers_.size(); ++i) {
        const auto id = static_cast<uint16_t>(i + 1);
        zarn::GuardedPtr<Channel> input;
        // The picker shows a source through its unified channel.
        if (live)
            if (const zarn::GuardedPtr<SetupChannel> source = live->source(id))
                input = zarn::GuardedPtr<Channel>(source.get());
        pickers_[i]->setChannel(input);
    }
}

void ChannelEditorPageTwoInputs::onInputChanged(int input)
{
    if (updating())
        return;
    Channel* live = channel().get();
    if (!live)
        return;
    // The input must be 1 or 2. For 0 the index would wrap round to the largest size_t, and at()
    // throws instead of reading past the table.
    const Input& texts = texts_.inputs.at(static_cast<size_t>(input - 1));
    const zarn::GuardedPtr<SetupChannel> chosen = picker(input)->getChannelItem();
    pageedit::run(*live, pageedit::stepLabel(texts.undoLabel, live->name()), [&](SetupUndoScope&) {
        live->setSource(static_cast<uint16_t>(input), zarn::GuardedPtr<Channel>(chosen.get()));
    });
    // The inputs live on the channel item, which the page does not listen to;
    // a refused choice goes back too.
    update();
}

ChannelEditorPageIf::ChannelEditorPageIf(wxWindow* parent) : ChannelEditorPageTwoInputs(parent, kIfTexts) {}

ChannelEditorPageETA::ChannelEditorPageETA(wxWindow* parent) : ChannelEditorPageTwoInputs(parent, kEtaTexts) {}

} // namespace channels
