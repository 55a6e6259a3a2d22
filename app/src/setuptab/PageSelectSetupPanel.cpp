#include "setuptab/PageSelectSetupPanel.h"

#include <wx/sizer.h>

#include <algorithm>
#include <initializer_list>

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <opalite5/Identifiers.h>

#include <setup/channels/CanIdPair.h>
#include <setup/channels/Channel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "setuptab/SetupInputs.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/RadioButton.h"

namespace vantic::setuptab {

namespace gw = zarn::gui::wx;

namespace {

// The CAN port byte: 1 and 2 name the ports, a missing value is port 1.
constexpr uint8_t kPageSelectCan1 = 1;
constexpr uint8_t kPageSelectCan2 = 2;
// A cleared identifier edit answers what the pair writer takes as none.
static_assert(canid::kNone == zarn::kCanIdNone);

uint8_t storedCanPort(const SetupItem& item)
{
    uint8_t port = kPageSelectCan1;
    if (item.valueSize(VID_CAN_PORT) != sizeof port || !item.getValue(VID_CAN_PORT, &port, sizeof port))
        return kPageSelectCan1;
    return port;
}

} // namespace

PageSelectSetupPanel::PageSelectSetupPanel(wxWindow* parent) : SetupPanel(parent, "PageSelectSetupPanel")
{
    createControls();
    layoutControls();
    setHelpIds();

    picker_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>& channel) { onChannelChanged(channel); });
    canId_->valueChanged.connect(this, [this](uint32_t) { onCanIdChanged(); });
    buttonCanId_->valueChanged.connect(this, [this](uint32_t) { onButtonCanIdChanged(); });
    for (gw::RadioButton* radio : {analogue_, useChannel_, useCanId_, digitalInput_, buttonUseCanId_, can1_, can2_})
        radio->clicked.connect(this, [this, radio] { onRadioButton(radio); });
}

PageSelectSetupPanel::~PageSelectSetupPanel()
{
    detachItem();
}

void PageSelectSetupPanel::createControls()
{
    const auto tr = [](const char16_t* text) { return zarn::translate(text); };
    const gw::CanIdEdit::Options canOptions = gw::CanIdEdit::Options::fromUserSettings();
    const auto canIdEdit = [&] {
        auto* edit = new gw::CanIdEdit(this, 0, canOptions);
        // Its clear button reports no identifier: the source then has none.
        edit->allowNone();
        return edit;
    };

    sourceDivider_ = new gw::LabelDivider(this, tr(u"Page-select source"));
    info_ = new gw::Label(this, tr(u"Select a channel to be used for page selection.\nThe value matches the page number."));
    analogue_ = new gw::RadioButton(this, tr(u"Analogue input"), wxRB_GROUP);
    useChannel_ = new gw::RadioButton(this, tr(u"Channel"));
    picker_ = new channels::ChannelPicker(this);
    useCanId_ = new gw::RadioButton(this, tr(u"CAN ID"));
    canId_ = canIdEdit();

    buttonDivider_ = new gw::LabelDivider(this, tr(u"Button source"));
    digitalInput_ = new gw::RadioButton(this, tr(u"Digital input"), wxRB_GROUP);
    buttonUseCanId_ = new gw::RadioButton(this, tr(u"CAN ID"));
    buttonCanId_ = canIdEdit();

    portDivider_ = new gw::LabelDivider(this, tr(u"CAN Port"));
    can1_ = new gw::RadioButton(this, tr(u"CAN 1"), wxRB_GROUP);
    can2_ = new gw::RadioButton(this, tr(u"CAN 2"));
}

void PageSelectSetupPanel::layoutControls()
{
    const int spacing = gw::standardSpacing();
    const auto twoColumns = [spacing] {
        auto* grid = new wxFlexGridSizer(2, spacing, spacing);
        grid->AddGrowableCol(1, 1);
        return grid;
    };
    const auto addRow = [](wxFlexGridSizer* grid, wxWindow* radio, wxWindow* control) {
        grid->Add(radio, 0, wxALIGN_CENTRE_VERTICAL);
        if (control != nullptr)
            grid->Add(control, 0, wxEXPAND);
        else
            grid->AddSpacer(0);
    };

    // Both sections' edits start at one column.
    int radioWidth = 0;
    for (wxWindow* radio : std::initializer_list<wxWindow*>{analogue_, useChannel_, useCanId_, digitalInput_, buttonUseCanId_})
        radioWidth = std::max(radioWidth, radio->GetBestSize().x);
    for (wxWindow* radio : std::initializer_list<wxWindow*>{analogue_, useChannel_, useCanId_, digitalInput_, buttonUseCanId_})
        radio->SetMinSize(wxSize(radioWidth, -1));

    auto* source = twoColumns();
    addRow(source, analogue_, nullptr);
    addRow(source, useChannel_, picker_);
    addRow(source, useCanId_, canId_);
    auto* buttons = twoColumns();
    addRow(buttons, digitalInput_, nullptr);
    addRow(buttons, buttonUseCanId_, buttonCanId_);
    auto* ports = new wxBoxSizer(wxVERTICAL);
    ports->Add(can1_, 0, wxBOTTOM, spacing);
    ports->Add(can2_, 0);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int sides = wxLEFT | wxRIGHT | wxTOP;
    sizer->Add(sourceDivider_, 0, wxEXPAND | sides, spacing);
    sizer->Add(info_, 0, wxEXPAND | sides, spacing);
    sizer->Add(source, 0, wxEXPAND | sides, spacing);
    sizer->Add(buttonDivider_, 0, wxEXPAND | sides, spacing);
    sizer->Add(buttons, 0, wxEXPAND | sides, spacing);
    sizer->Add(portDivider_, 0, wxEXPAND | sides, spacing);
    sizer->Add(ports, 0, wxEXPAND | sides, spacing);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);
}

void PageSelectSetupPanel::setHelpIds()
{
    gw::setHelpId("PageSelectSetupPanel/labelInfo", info_);
    gw::setHelpId("PageSelectSetupPanel/pageSelectUseAnalogue", analogue_);
    gw::setHelpId("PageSelectSetupPanel/pageSelectUseChannel", useChannel_);
    gw::setHelpId("PageSelectSetupPanel/channelPageSelect", picker_);
    gw::setHelpId("PageSelectSetupPanel/pageSelectUseCanID", useCanId_);
    gw::setHelpId("PageSelectSetupPanel/pageSelectCanID", canId_);
    gw::setHelpId("PageSelectSetupPanel/buttonSourceDivider", buttonDivider_);
    gw::setHelpId("PageSelectSetupPanel/buttonSourceUseCanID", buttonUseCanId_);
    gw::setHelpId("PageSelectSetupPanel/buttonSourceCanID", buttonCanId_);
    gw::setHelpId("PageSelectSetupPanel/canChannelDivider", portDivider_);
    gw::setHelpId("PageSelectSetupPanel/useCan1", can1_);
    gw::setHelpId("PageSelectSetupPanel/useCan2", can2_);
}

zarn::RCPtr<SetupItem> PageSelectSetupPanel::eventManagerItem()
{
    return eventManager_.item(setupModel());
}

void PageSelectSetupPanel::detachItem()
{
    eventManager_.release();
}

void PageSelectSetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    const Updating updating(*this);
    detachItem();
    setup_ = std::move(setup);
    picker_->clearChannel();
    picker_->setChannelModel(inputChannels(setupModel()));
    if (setup_)
        applyCapabilities();
    refresh();
}

void PageSelectSetupPanel::applyCapabilities()
{
    if (!setup_)
        return;
    const DisplayTypeInfo& info = setup_->displayTypeInfo();
    const bool legacyCan = info.hasPageSelectLegacyCAN;
    const bool buttonCan = info.hasButtonSourceCAN;
    analogue_->Show(info.hasPageSelectA2D);
    useChannel_->Show(info.hasPageSelectA2D || legacyCan);
    useCanId_->Show(legacyCan);
    canId_->Show(legacyCan);
    for (wxWindow* window : std::initializer_list<wxWindow*>{buttonDivider_, digitalInput_, buttonUseCanId_, buttonCanId_})
        window->Show(buttonCan);
    for (wxWindow* window : std::initializer_list<wxWindow*>{portDivider_, can1_, can2_})
        window->Show(legacyCan || buttonCan);
    Layout();
}

void PageSelectSetupPanel::refresh()
{
    if (!setup_)
        return;
    const FrozenRefresh frozen(*this);
    const Updating updating(*this);
    const zarn::RCPtr<SetupItem> item = eventManagerItem();
    if (!item)
        return;
    const zarn::RCPtr<SetupItem> channel = item->getReference(kPageSelectInput);
    CanIdRead page;
    if (useCanId_->IsShown())
        page = readCanIdPair(*item, VID_CANCODE, VID_EXT_CAN_CODE);
    if (page.found)
        canId_->setValue(page.id);
    // Selecting one radio clears the others of its group; a hidden analogue
    // radio so stands for "neither of the shown ones".
    gw::RadioButton* source = page.found ? useCanId_ : channel ? useChannel_ : analogue_;
    source->SetValue(true);
    picker_->setChannelItem(channel);

    const CanIdRead buttons = readCanIdPair(*item, VID_EXTERNAL_BUTTONS, VID_EXT_EXTERNAL_BUTTONS);
    (buttons.found ? buttonUseCanId_ : digitalInput_)->SetValue(true);
    if (buttons.found)
        buttonCanId_->setValue(buttons.id);

    const uint8_t port = storedCanPort(*item);
    if (port == kPageSelectCan1)
        can1_->SetValue(true);
    else if (port == kPageSelectCan2)
        can2_->SetValue(true);
}

void PageSelectSetupPanel::applyChanges()
{
    if (updating_ || !setup_)
        return;
    const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Change page select setup");
    const zarn::RCPtr<SetupItem> item = eventManagerItem();
    if (!item)
        return;
    zarn::RCPtr<SetupItem> channel;
    if (!useChannel_->IsShown() || useChannel_->GetValue())
        channel = picker_->getChannelItemRef();
    setSetupInput(*item, kPageSelectInput, channel);
    setSetupInput(*item, kPageSelectMirrorInput, channel);

    if (useCanId_->IsShown())
        writeCanIdPair(*item, useCanId_->GetValue() ? canId_->getValue() : canid::kNone, VID_CANCODE,
                       VID_EXT_CAN_CODE);
    if (buttonUseCanId_->IsShown())
        writeCanIdPair(*item, buttonUseCanId_->GetValue() ? buttonCanId_->getValue() : canid::kNone,
                       VID_EXTERNAL_BUTTONS, VID_EXT_EXTERNAL_BUTTONS);

    if (can1_->IsShown() && can1_->GetValue())
        item->setValueT<uint8_t>(VID_CAN_PORT, kPageSelectCan1);
    else if (can2_->IsShown() && can2_->GetValue())
        item->setValueT<uint8_t>(VID_CAN_PORT, kPageSelectCan2);
}

void PageSelectSetupPanel::selectPageSource(gw::RadioButton* source)
{
    if (!useChannel_->IsShown())
        return;
    const Updating updating(*this);
    source->SetValue(true);
}

void PageSelectSetupPanel::selectButtonSource(gw::RadioButton* source)
{
    const Updating updating(*this);
    source->SetValue(true);
}

void PageSelectSetupPanel::onChannelChanged(const zarn::GuardedPtr<Channel>& channel)
{
    if (updating_)
        return;
    if (channel)
        selectPageSource(useChannel_);
    applyChanges();
}

void PageSelectSetupPanel::onCanIdChanged()
{
    if (updating_)
        return;
    selectPageSource(useCanId_);
    applyChanges();
}

void PageSelectSetupPanel::onButtonCanIdChanged()
{
    if (updating_)
        return;
    selectButtonSource(buttonUseCanId_);
    applyChanges();
}

void PageSelectSetupPanel::onRadioButton(gw::RadioButton* clicked)
{
    if (updating_)
        return;
    if (clicked == useChannel_ && useChannel_->GetValue() && !picker_->getChannel()) {
        // The channel source needs a channel: offer the list at once.
        const Updating updating(*this);
        picker_->showSelectionDialog();
    }
    applyChanges();
}

} // namespace vantic::setuptab
