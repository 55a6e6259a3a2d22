/*
 * The panel for the settings that belong to a whole CAN port: status ID, port mode, M800 data set
 * and address mask. Choosing a setup or port loads the controls from the store, and each edit by
 * the user is written back as an undo step. The updating_ flag makes the edit handlers return at
 * once while code, not the user, changes the controls. OBDII mode disables both the M800 and the
 * mask controls; outside it, an enabled mask disables the M800 ones.
 */
#include "can/CanReceivePortSection.h"

#include <can/import/MotecM800.h>
#include <can/records/CanPortSettings.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/values/CanIdEdit.h"

namespace vantic::cantab {

namespace gw = zarn::gui::wx;

namespace {

// Shown while the port has no mask: all 18 upper bits of an extended identifier.
constexpr zarn::CanId kDefaultMask = zarn::kCanIdExtended | 0x1FFFF800u;
// Default base identifiers in decimal: 1520 is 0x5F0 and 232 is 0x0E8, both within the 11 bits of
// a standard identifier.
constexpr int kM800DefaultSet1 = 1520;
constexpr int kM800DefaultSet3 = 232;
// 0x7FF, the largest 11-bit identifier.
constexpr uint32_t kM800IdLimit = 2047;

void help(const char* name, wxWindow* window)
{
    zarn::AssignHelpId(gw::helpId(name), window);
}

wxString tr(const char16_t* text) { return gw::toWx(zarn::translate(text).str()); }

// Reads a value only if its stored size is exactly that of T. Anything else counts as not stored,
// so callers start from a default of their own.
template <class T>
bool stored(const SetupItem& port, uint16_t vid, T& value)
{
    return port.valueSize(vid) == sizeof(T) && port.getValue(vid, &value, sizeof(T));
}

// Does nothing for a value that is not there, so callers can drop either width of the mask without
// asking first.
void drop(SetupItem& port, uint16_t vid)
{
    if (port.hasValue(vid))
        port.deleteValue(vid);
}

} // namespace

CanReceivePortSection::CanReceivePortSection(wxWindow* parent) : Panel(parent, wxS("CanReceivePortSection"))
{
    const gw::CanIdEdit::Options options = gw::CanIdEdit::Options::fromUserSettings();
    statusLabel_ = new wxStaticText(this, wxID_ANY, tr(u"Status Tx ID"));
    statusId_ = new gw::CanIdEdit(this, 0, options);
    // An empty field is a valid entry here: it arrives as kCanIdNone and removes the stored status
    // ID.
    statusId_->allowNone();
    modeHeading_ = new gw::LabelDivider(this, zarn::translate(u"Port Mode"));
    modeText_ = new wxStaticText(this, wxID_ANY, tr(u"Normal Mode"));
    modeText_->SetFont(modeText_->GetFont().Bold());
    m800Heading_ = new gw::LabelDivider(this, zarn::translate(u"MoTeC M800 Support"));
    // wxRB_GROUP starts a group that the next two radio buttons join, so the three must be created
    // one after another in this order.
    m800Off_ = new wxRadioButton(this, wxID_ANY, tr(u"Off"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m800Set1_ = new wxRadioButton(this, wxID_ANY, tr(u"Set 1"));
    m800Set3_ = new wxRadioButton(this, wxID_ANY, tr(u"Set 3"));
    m800IdLabel_ = new wxStaticText(this, wxID_ANY, tr(u"ID"));
    m800Id_ = new gw::CanIdEdit(this, 0x100, options);
    m800Id_->disallowExtended();
    maskHeading_ = new gw::LabelDivider(this, zarn::translate(u"Address Mask"));
    maskBox_ = new wxCheckBox(this, wxID_ANY, tr(u"Enabled"));
    maskLabel_ = new wxStaticText(this, wxID_ANY, tr(u"Mask"));
    mask_ = new gw::CanIdEdit(this, zarn::kCanIdExtended | zarn::kCanIdMask, options);

    help("CanReceiveTab/portModeBox", modeHeading_);
    help("CanReceiveTab/portModeLabel", modeText_);
    help("CanReceiveTab/txStatusIdLabel", statusLabel_);
    help("CanReceiveTab/txStatusId", statusId_);
    help("CanReceiveTab/motecM800/box", m800Heading_);
    help("CanReceiveTab/motecM800/optionOff", m800Off_);
    help("CanReceiveTab/motecM800/optionSet1", m800Set1_);
    help("CanReceiveTab/motecM800/optionSet3", m800Set3_);
    help("CanReceiveTab/motecM800/idLabel", m800IdLabel_);
    help("CanReceiveTab/motecM800/idEdit", m800Id_);
    help("CanReceiveTab/addressMask/box", maskHeading_);
    help("CanReceiveTab/addressMask/enabled", maskBox_);
    help("CanReceiveTab/addressMask/label", maskLabel_);
    help("CanReceiveTab/addressMask/edit", mask_);

    const int gap = gw::standardSpacing();
    auto* status = new wxBoxSizer(wxHORIZONTAL);
    status->Add(statusLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    status->Add(statusId_, 0, wxALIGN_CENTER_VERTICAL);
    status->AddStretchSpacer();
    auto* m800 = new wxBoxSizer(wxHORIZONTAL);
    for (wxRadioButton* button : {m800Off_, m800Set1_, m800Set3_})
        m800->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    // The id row keeps its place while the set is off, so the block does not jump.
    m800->Add(m800IdLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, gap);
    m800->Add(m800Id_, 0, wxALIGN_CENTER_VERTICAL | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    m800->AddStretchSpacer();
    auto* mask = new wxBoxSizer(wxHORIZONTAL);
    mask->Add(maskBox_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    mask->Add(maskLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    mask->Add(mask_, 0, wxALIGN_CENTER_VERTICAL);
    mask->AddStretchSpacer();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(status, 0, wxEXPAND | wxBOTTOM, gap);
    sizer->Add(modeHeading_, 0, wxEXPAND | wxBOTTOM, gap);
    // Full width, so that neither text is ever cut.
    sizer->Add(modeText_, 0, wxEXPAND | wxBOTTOM, gap);
    sizer->Add(m800Heading_, 0, wxEXPAND | wxBOTTOM, gap);
    sizer->Add(m800, 0, wxEXPAND | wxBOTTOM, gap);
    sizer->Add(maskHeading_, 0, wxEXPAND | wxBOTTOM, gap);
    sizer->Add(mask, 0, wxEXPAND);
    SetSizer(sizer);

    // Hidden until a setup tells what the display has.
    for (wxWindow* window : std::initializer_list<wxWindow*>{statusLabel_, statusId_, m800Heading_, m800Off_,
                                                             m800Set1_, m800Set3_, m800IdLabel_, m800Id_,
                                                             maskHeading_, maskBox_, maskLabel_, mask_})
        window->Hide();

    report_ = [this](const zarn::String& text) { gw::messageBoxOrQueue(text, this); };
    maskQuestion_ = [this](const zarn::String& text) { return ask(text, wxICON_WARNING, this); };
    // Removing the OBDII channels has No as its default button, so a hasty Enter keeps them.
    obdiiQuestion_ = [this](const zarn::String& text) { return ask(text, wxICON_QUESTION | wxNO_DEFAULT, this); };

    // The handlers run inside guard(), so a zarn exception from a store write ends in a message
    // and a reload. The data sets are numbered 0 for off, 1 and 3; there is no 2.
    statusId_->valueChanged.connect(this, [this](zarn::CanId id) { guard([&] { onStatusIdEdited(id); }); });
    m800Id_->valueChanged.connect(this, [this](zarn::CanId id) { guard([&] { onM800IdEdited(id); }); });
    mask_->valueChanged.connect(this, [this](zarn::CanId) { guard([&] { onMaskEdited(); }); });
    m800Off_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { guard([&] { onM800Chosen(0); }); });
    m800Set1_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { guard([&] { onM800Chosen(1); }); });
    m800Set3_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { guard([&] { onM800Chosen(3); }); });
    maskBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { guard([&] { onMaskToggled(); }); });
}

CanReceivePortSection::~CanReceivePortSection() = default;

// Only zarn::Exception is handled here; other exceptions pass on to the caller.
void CanReceivePortSection::guard(const std::function<void()>& change)
{
    try {
        change();
    } catch (const zarn::Exception& e) {
        // The step was taken back; the controls show the store again.
        report_(e.message());
        refreshPortSection();
    }
}

bool CanReceivePortSection::ask(const zarn::String& text, long icon, wxWindow* parent)
{
    // With message boxes suppressed nobody can answer: the text goes to the log and the answer is
    // No, so nothing is removed without consent.
    if (gw::messageBoxSuppressCount() != 0) {
        zarn::logging::info(text);
        return false;
    }
    return gw::AppMessageBox(text, wxYES_NO | icon, parent) == wxID_YES;
}

void CanReceivePortSection::setSetupModel(const std::shared_ptr<SetupModel>& model)
{
    // The M800 object was made for the previous model, so it goes before the model is replaced.
    m800_.reset();
    setup_ = model;
    // Without a model all three features count as missing and their controls are hidden.
    const DisplayTypeInfo* info = model ? &model->displayTypeInfo() : nullptr;
    const bool m800 = info && info->hasMotecCAN;
    const bool mask = info && info->hasCANAddressMask;
    const bool status = info && info->hasCanStatusTxId;
    for (wxWindow* window : std::initializer_list<wxWindow*>{m800Heading_, m800Off_, m800Set1_, m800Set3_,
                                                             m800IdLabel_, m800Id_})
        window->Show(m800);
    for (wxWindow* window : std::initializer_list<wxWindow*>{maskHeading_, maskBox_, maskLabel_, mask_})
        window->Show(mask);
    statusLabel_->Show(status);
    statusId_->Show(status);
    if (m800) {
        // m800_ exists only for displays with hasMotecCAN; the other methods test the pointer
        // instead of asking the display type again.
        m800_ = std::make_unique<can::MotecM800>(*model);
        m800_->setPort(portIndex_);
    }
    m800Heading_->Enable(m800_ != nullptr);
    refreshPortSection();
    // Showing or hiding whole groups changes the space the panel needs, so its parents are laid
    // out too. A mere change of port needs only the panel's own Layout().
    relayout();
}

void CanReceivePortSection::setPortIndex(int index)
{
    portIndex_ = index;
    if (m800_)
        m800_->setPort(index);
    refreshPortSection();
}

// Empty without a setup or with a negative port index; callers must test it before use.
zarn::RCPtr<SetupItem> CanReceivePortSection::portItem() const
{
    std::shared_ptr<SetupModel> model = setup();
    return model && portIndex_ >= 0 ? can::CanPortSettings::portItem(*model, portIndex_) : zarn::RCPtr<SetupItem>();
}

bool CanReceivePortSection::isObdiiMode() const
{
    const zarn::RCPtr<SetupItem> port = portItem();
    // The mode has no switch of its own: a port is in OBDII mode exactly while it holds
    // VID_OBDII_PID.
    return port && port->hasValue(VID_OBDII_PID);
}

wxRadioButton* CanReceivePortSection::m800Button(int dataSet) const noexcept
{
    return dataSet == 1 ? m800Set1_ : dataSet == 3 ? m800Set3_ : m800Off_;
}

// The inverse of writeMask. The 32-bit form holds the mask shifted left by 3, so 0xFFFFC000 reads
// as 0x1FFFF800; the 16-bit form is shifted by 5, so 0xE000 reads as 0x700. The 32-bit value wins
// if both are stored, and the extended flag in the result tells which form it was.
zarn::CanId CanReceivePortSection::maskOf(const SetupItem& port)
{
    uint32_t wide = 0;
    if (stored(port, VID_ADDRESS_MASK_32, wide))
        return zarn::kCanIdExtended | ((wide >> 3) & zarn::kCanIdMask);
    uint16_t narrow = 0;
    if (stored(port, VID_ADDRESS_MASK_16, narrow))
        return static_cast<zarn::CanId>(narrow >> 5) & zarn::kCanIdStandardMask;
    return kDefaultMask;
}

void CanReceivePortSection::refreshPortSection()
{
    // Restored at the end rather than cleared, so a refresh from within a blocked section does not
    // lift the caller's block.
    const bool previous = updating_;
    updating_ = true;
    const bool obdii = isObdiiMode();
    modeText_->SetLabel(obdii ? tr(u"OBDII Mode") : tr(u"Normal Mode"));
    for (wxWindow* window : std::initializer_list<wxWindow*>{m800Heading_, m800Off_, m800Set1_, m800Set3_,
                                                             m800IdLabel_, m800Id_, maskHeading_, maskBox_,
                                                             maskLabel_, mask_})
        window->Enable(!obdii);
    const zarn::RCPtr<SetupItem> port = portItem();
    if (setup())
        statusId_->setValue(can::CanPortSettings(port).statusTxId());
    if (port) {
        mask_->setValue(maskOf(*port));
        // A mask of either width ticks the box; without one, the field shows the default mask.
        maskBox_->SetValue(port->hasValue(VID_ADDRESS_MASK_32) || port->hasValue(VID_ADDRESS_MASK_16));
    } else {
        mask_->setValue(kDefaultMask);
        maskBox_->SetValue(false);
    }
    if (m800_) {
        const int dataSet = m800_->dataSet();
        m800Id_->setValue(static_cast<zarn::CanId>(m800_->baseId()));
        // Setting one button of the group clears the others and sends no event in wxWidgets.
        m800Button(dataSet)->SetValue(true);
        m800IdLabel_->Show(dataSet != 0);
        m800Id_->Show(dataSet != 0);
    }
    // Skipped in OBDII mode, since it could enable controls that were disabled above.
    if (!obdii)
        applyExclusion();
    Layout();
    updating_ = previous;
}

// Goes by the checkbox and not by the store, so the box must be up to date before this is called.
void CanReceivePortSection::applyExclusion()
{
    const bool masked = maskBox_->GetValue();
    maskLabel_->Enable(masked);
    mask_->Enable(masked);
    for (wxWindow* window : std::initializer_list<wxWindow*>{m800Heading_, m800Off_, m800Set1_, m800Set3_,
                                                             m800IdLabel_, m800Id_})
        window->Enable(!masked && (window != m800Heading_ || m800_));
}

// Does not ask the user; confirmObdiiRemoval holds that question. Returns false when there is no
// setup or port to change.
bool CanReceivePortSection::unsetObdiiMode()
{
    std::shared_ptr<SetupModel> model = setup();
    const zarn::RCPtr<SetupItem> port = portItem();
    if (!model || !port)
        return false;
    const zarn::String label = zarn::translate(u"Unset OBDII mode on %0").arg(portText_).str();
    // The mode's value and the port's received channels go in one step, so a single undo brings
    // both back.
    SetupUndoStep::run(*model, label, [&](SetupUndoScope&) {
        drop(*port, VID_OBDII_PID);
        model->clearCanReceive(portIndex_);
    });
    refreshPortSection();
    return true;
}

bool CanReceivePortSection::confirmObdiiRemoval()
{
    return obdiiQuestion_(zarn::translate(u"This will remove all OBDII channels from this CAN port.\n\nContinue?").str());
}

void CanReceivePortSection::onStatusIdEdited(zarn::CanId id)
{
    std::shared_ptr<SetupModel> model = setup();
    const zarn::RCPtr<SetupItem> port = portItem();
    if (updating_ || !model || !port)
        return;
    // An edit that changes nothing leaves no step behind.
    uint32_t held = 0;
    const bool has = stored(*port, VID_CAN_STATUS_TX_ID, held);
    const uint32_t word = id == zarn::kCanIdNone ? 0 : can::CanPortSettings::statusWordOf(id);
    // Clearing counts as a change only if an ID is stored, and setting one only if its word
    // differs from the stored word.
    if (id == zarn::kCanIdNone ? !has : has && held == word)
        return;
    const zarn::String label = zarn::translate(u"Change CAN status Tx ID on %1").arg(portText_).str();
    SetupUndoStep::run(*model, label, [&](SetupUndoScope&) {
        if (id == zarn::kCanIdNone)
            drop(*port, VID_CAN_STATUS_TX_ID);
        else
            port->setValueT<uint32_t>(VID_CAN_STATUS_TX_ID, word);
    });
}

void CanReceivePortSection::onM800Chosen(int dataSet)
{
    std::shared_ptr<SetupModel> model = setup();
    if (updating_ || !m800_ || !model)
        return;
    const int current = m800_->dataSet();
    if (dataSet == current)
        return;
    const bool previous = updating_;
    // While this is set onM800IdEdited returns at once, so the default ID put into the field below
    // cannot start a step of its own.
    updating_ = true;
    const zarn::String label =
        dataSet != 0 ? zarn::translate(u"Change to M800 Data Set %0 on %1").arg(dataSet).arg(portText_).str()
                     : zarn::translate(u"Remove M800 Data Set %0 from %1").arg(current).arg(portText_).str();
    try {
        SetupUndoStep::run(*model, label, [&](SetupUndoScope&) {
            // A set always starts from its own default identifier.
            if (dataSet == 1 || dataSet == 3)
                m800Id_->setValue(static_cast<zarn::CanId>(dataSet == 1 ? kM800DefaultSet1 : kM800DefaultSet3));
            // Switching off passes the ID still in the field along with set 0.
            m800_->setDataSet(dataSet, static_cast<int>(m800Id_->getValue() & zarn::kCanIdMask));
        });
    } catch (...) {
        // The flag must be restored before the exception leaves, or the panel would ignore all
        // later edits. The refresh puts the radio buttons back to the stored set, also for
        // exceptions that guard() does not catch.
        updating_ = previous;
        refreshPortSection();
        throw;
    }
    updating_ = previous;
    refreshPortSection();
}

void CanReceivePortSection::onM800IdEdited(zarn::CanId id)
{
    std::shared_ptr<SetupModel> model = setup();
    if (updating_ || !m800_ || !model || id == zarn::kCanIdNone)
        return;
    const bool previous = updating_;
    updating_ = true;
    // Too large a value is taken as the largest standard identifier, not refused.
    if ((id & zarn::kCanIdMask) > kM800IdLimit) {
        // An entry of 3000 becomes 2047 in the field as well as in the store. The field is changed
        // with updating_ set, so this does not come back here as another edit.
        id = kM800IdLimit;
        m800Id_->setValue(id);
    }
    const zarn::String label = zarn::translate(u"Change M800 CAN ID on %1").arg(portText_).str();
    try {
        SetupUndoStep::run(*model, label,
                           [&](SetupUndoScope&) { m800_->setBaseId(static_cast<int>(id & zarn::kCanIdMask)); });
    } catch (...) {
        updating_ = previous;
        throw;
    }
    updating_ = previous;
}

void CanReceivePortSection::onMaskToggled()
{
    std::shared_ptr<SetupModel> model = setup();
    const zarn::RCPtr<SetupItem> port = portItem();
    if (updating_ || !model || !port)
        return;
    if (maskBox_->GetValue()) {
        if (m800_ && !m800Off_->GetValue()) {
            // Asked before anything is written: on No the box is unticked again and the store has
            // not been touched.
            if (!maskQuestion_(
                    zarn::translate(u"Enabling address masking will remove Motec M800 support.\nContinue?").str())) {
                maskBox_->SetValue(false);
                applyExclusion();
                return;
            }
            const zarn::String label = zarn::translate(u"Remove M800 Data Set on %1").arg(portText_).str();
            // The removal is a step of its own; the mask written further down makes a second one,
            // so going back fully takes two undos.
            SetupUndoStep::run(*model, label, [&](SetupUndoScope&) {
                m800Off_->SetValue(true);
                m800_->removeDataSet();
            });
            refreshPortSection();
            // The refresh took the box from the store, where no mask exists yet. It has to be
            // ticked again, because writeMask does nothing while it is clear.
            maskBox_->SetValue(true);
        }
        writeMask(*model, port);
    } else {
        const zarn::String label = zarn::translate(u"Change CAN Address Mask on %1").arg(portText_).str();
        SetupUndoStep::run(*model, label, [&](SetupUndoScope&) {
            drop(*port, VID_ADDRESS_MASK_16);
            drop(*port, VID_ADDRESS_MASK_32);
        });
    }
    // Comes last, when the box has its final state, to enable either the mask field or the M800
    // controls.
    applyExclusion();
}

void CanReceivePortSection::onMaskEdited()
{
    std::shared_ptr<SetupModel> model = setup();
    const zarn::RCPtr<SetupItem> port = portItem();
    if (updating_ || !model || !port)
        return;
    writeMask(*model, port);
}

// Stores the mask in the width its extended flag asks for and drops the other width, so that at
// most one is held. A 32-bit value left behind would hide a new 16-bit one, because maskOf looks
// for it first.
void CanReceivePortSection::writeMask(SetupModel& model, const zarn::RCPtr<SetupItem>& port)
{
    if (!maskBox_->GetValue())
        return;
    const zarn::CanId value = mask_->getValue();
    if (value == zarn::kCanIdNone)
        return;
    const zarn::String label = zarn::translate(u"Change CAN Address Mask on %1").arg(portText_).str();
    SetupUndoStep::run(model, label, [&](SetupUndoScope&) {
        if ((value & zarn::kCanIdExtended) != 0) {
            // An extended mask of 0x1FFFF800 times 8 is stored as 0xFFFFC000.
            port->setValueT<uint32_t>(VID_ADDRESS_MASK_32, (value & zarn::kCanIdMask) * 8u);
            drop(*port, VID_ADDRESS_MASK_16);
        } else {
            // A standard mask of 0x700 times 32 is stored as 0xE000, which still fits 16 bits.
            port->setValueT<uint16_t>(VID_ADDRESS_MASK_16,
                                      static_cast<uint16_t>((value & zarn::kCanIdStandardMask) * 32u));
            drop(*port, VID_ADDRESS_MASK_32);
        }
    });
}

void CanReceivePortSection::relayout()
{
    // Goes outwards from the panel and stops after the first top-level window, so a dialog's owner
    // is not laid out.
    for (wxWindow* window = this; window; window = window->GetParent()) {
        window->Layout();
        if (window->IsTopLevel())
            break;
    }
}

} // namespace vantic::cantab
