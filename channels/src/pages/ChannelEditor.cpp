/*
 * Shows one channel's name, primary input, units and conversion, and writes the user's changes
 * back to it. setChannelModel decides which document is listened to, setSelection which channel is
 * edited; both end in updateAll, which reads the capabilities and refills the controls from them.
 * Handlers pass edits to the channel through runRefusable, and updateEnded refreshes the editor
 * after document changes. While updating_ is set the handlers ignore the controls, which keeps a
 * refresh from being written back as an edit. Conversion pages come from registered factories, are
 * made when first needed and are then kept by type.
 */
#include <channels/pages/ChannelEditor.h>

#include <channels/filters/ChannelFilterListPicker.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/ChannelSensorTypeSelector.h>
#include <channels/pickers/ChannelPicker.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include "PageEdit.h"

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>


#include <qmr/units/UnitSelector.h>

#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/UpdateGuards.h"
#include "zarn/gui/wx/core/WindowTree.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/text/RichTextEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/values/ToggleButton.h"
#include "zarn/property/ShowExceptionMessage.h"

#include <algorithm>
#include <utility>

namespace channels {

namespace gw = zarn::gui::wx;
using Caps = ChannelEditorCapabilities;

namespace {

std::map<ChannelSensorType, ChannelEditor::PageFactory>& editorPageFactories()
{
    // Built on first use, so a factory can be registered at any time, even before the first editor
    // exists.
    static std::map<ChannelSensorType, ChannelEditor::PageFactory> factories;
    return factories;
}

zarn::String tr(const char16_t* text)
{
    return zarn::translate(text).str();
}

// A refusal of the document reaches the user as its message, not the event loop.
template <class Fn>
void runRefusable(Fn&& fn)
{
    // Only zarn::Exception is caught; other exceptions pass through. The caller carries on after a
    // refusal, which is why several handlers read the channel's value back into the control
    // afterwards.
    try {
        fn();
    } catch (const zarn::Exception& refusal) {
        zarn::showExceptionMessage(refusal);
    }
}

// The width of `letters` capital A in the window's font, plus the frame.
int widthOfLetters(const wxWindow* window, int letters)
{
    return window->GetTextExtent(wxString(letters, 'A')).GetWidth() + 8;
}

// The channel that presents the item's owner, when it lives.
zarn::GuardedPtr<Channel> channelOfReferrer(const zarn::RCPtr<SetupItem>& referrer)
{
    // Takes two steps: from the referrer to its parent item, then to the channel of that item. A
    // null referrer, an item without a parent and a parent without a channel all give an empty
    // pointer.
    const zarn::RCPtr<SetupItem> parent = referrer ? referrer->parentItem() : zarn::RCPtr<SetupItem>();
    SetupChannel* channel = parent ? parent->channel() : nullptr;
    return zarn::GuardedPtr<Channel>(channel);
}

} // namespace

void ChannelEditor::setPageFactory(ChannelSensorType type, PageFactory factory)
{
    // An empty factory removes the registration. An editor that has already made its page keeps
    // it, since pageFor looks in pages_ before it asks for a factory.
    if (factory)
        editorPageFactories()[type] = std::move(factory);
    else
        editorPageFactories().erase(type);
}

ChannelEditor::ChannelEditor(wxWindow* parent, int mode) : Panel(parent), mode_(mode)
{
    // The order matters: help ids and layout use the controls made here, and updateAll needs both
    // the controls and the page area. The handlers are connected last, so nothing set during
    // construction reaches them.
    buildControls();
    pageFor(ChannelSensorType::Linear);
    setHelpIds();
    buildLayout();
    updateAll();
    // A channel fed straight from a hardware input is wired on the inputs'
    // own pages: its input is not among the choices, so the picker shows it
    // greyed rather than offering a swap that would drop the wiring.
    primaryInput_->setLockedWhenNotOffered(true);
    connectHandlers();
}

ChannelEditor::~ChannelEditor()
{
    // The setup's listener list and the channel's removed signal both refer to this editor, so
    // both are released before it goes.
    detach();
    if (Channel* edited = channel_.get())
        edited->removed.disconnectReceiver(this);
}

void ChannelEditor::buildControls()
{
    top_ = new gw::Panel(this);
    nameLabel_ = new gw::Label(top_, tr(u"Channel Name"));
    name_ = new gw::TextEdit(top_, zarn::String());
    name_->SetMinSize(wxSize(widthOfLetters(this, 33), -1));
    primaryInputLabel_ = new gw::Label(top_, tr(u"Primary Input"));
    primaryInput_ = new ChannelPicker(top_);
    sharingDivider_ = new gw::LabelDivider(top_, tr(u"Conversion Sharing"));
    shareFrom_ = new gw::Button(top_, wxID_ANY, tr(u"Share From..."), pageedit::themedIcon(u"link-add.png"));
    unshare_ = new gw::Button(top_, wxID_ANY, tr(u"Un-share"), pageedit::themedIcon(u"link-break.png"));
    editShared_ = new gw::ToggleButton(top_, wxID_ANY, tr(u"Edit Shared"));
    editShared_->setIcon(pageedit::themedIcon(u"pencil.png"));

    const int unitsWidth = widthOfLetters(this, 21);
    displayUnitsLabel_ = new gw::Label(this, tr(u"Display Units"));
    displayUnits_ = new qmr::UnitSelector(this, 0, zarn::units::UnitID());
    unitsWarning_ = new wxStaticBitmap(this, wxID_ANY, pageedit::themedIcon(u"warning.png").bitmapBundle());
    // Each entry carries its mode as a value, so updateUnits and onUnitsModeChanged work with
    // modes and do not depend on the order of the entries.
    unitsMode_ = new gw::DataBoundComboBox<int>(this);
    unitsMode_->append(tr(u"Override"), Override);
    unitsMode_->append(tr(u"Match Preferences"), MatchPreferences);
    unitsMode_->append(tr(u"Match Output"), MatchOutput);
    unitPreferences_ =
        new gw::Button(this, wxID_ANY, zarn::String(), pageedit::themedIcon(u"units.png"), wxBU_EXACTFIT);
    unitPreferences_->SetToolTip(gw::toWx(tr(u"Unit Preferences")));
    outputUnitsLabel_ = new gw::Label(this, tr(u"Output Units"));
    outputUnits_ = new qmr::UnitSelector(this, 0, zarn::units::UnitID());
    inputUnitsLabel_ = new gw::Label(this, tr(u"Input Units"));
    inputUnits_ = new qmr::UnitSelector(this, 0, zarn::units::UnitID());
    cloneInputUnits_ =
        new gw::Button(this, wxID_ANY, zarn::String(), pageedit::themedIcon(u"copy.png"), wxBU_EXACTFIT);
    cloneInputUnits_->SetToolTip(gw::toWx(tr(u"Use the primary input's units")));
    for (qmr::UnitSelector* selector : {displayUnits_, outputUnits_, inputUnits_})
        selector->SetMinSize(wxSize(unitsWidth, -1));
    filterLabel_ = new gw::Label(this, tr(u"Filter"));
    filterPicker_ = new ChannelFilterListPicker(this, 0);

    // GTK's radio buttons are tall: the column scrolls rather than pushing
    // the info text below the window. What it holds lies on one panel that
    // scrolls whole: wxGTK moves each child of a scrolled window with the
    // pixels, the hidden info text too, which GTK refuses at every step.
    typeColumn_ = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    // A horizontal step of 0 leaves the column scrolling only up and down.
    typeColumn_->SetScrollRate(0, 10);
    typeContent_ = new gw::Panel(typeColumn_);
    typeSelector_ = new ChannelSensorTypeSelector(typeContent_, mode_);
    infoText_ = new gw::RichTextEdit(typeContent_, zarn::String(), wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
    infoText_->SetBackgroundColour(GetBackgroundColour());
    infoText_->SetForegroundColour(GetForegroundColour());
    sharedStatus_ = new gw::IconLabel(
        this, pageedit::infoIcon(),
        tr(u"This channel shares its conversion with other channels. Use the 'Conversion Sharing' buttons to "
           u"enable editing."));
    sharedStatus_->SetFont(sharedStatus_->GetFont().Bold());
    sharedStatus_->label()->setWrap(true);
    // A page taller than the room left below the units scrolls rather than
    // reaching past the editor's edge; its width is the editor's (the window
    // around the editor scrolls sideways), so that no scroll bar of the page
    // takes the room its last row needs.
    pageScroller_ = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    // Pixel steps: a page a few pixels taller than its room scrolls to its end.
    pageScroller_->SetScrollRate(0, 1);
    // Pages are children of this container, not of the scrolled window, so the scroller moves one
    // child whichever page is current.
    pageArea_ = new gw::PageContainer(pageScroller_);
    auto* scrolled = new wxBoxSizer(wxVERTICAL);
    scrolled->Add(pageArea_, 1, wxEXPAND);
    pageScroller_->SetSizer(scrolled);
}

void ChannelEditor::buildLayout()
{
    const int spacing = gw::standardSpacing();
    const int gap = gw::scaleByDpi(this, 10);
    const auto labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;

    auto* nameGrid = new wxFlexGridSizer(2, spacing, spacing);
    nameGrid->AddGrowableCol(1);
    nameGrid->Add(nameLabel_, 0, labelFlags);
    nameGrid->Add(name_, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    nameGrid->Add(primaryInputLabel_, 0, labelFlags);
    nameGrid->Add(primaryInput_, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    auto* sharing = new wxBoxSizer(wxHORIZONTAL);
    sharing->Add(sharingDivider_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    sharing->Add(shareFrom_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    sharing->Add(unshare_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    sharing->Add(editShared_, 0, wxALIGN_CENTER_VERTICAL);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    topSizer->Add(nameGrid, 0, wxEXPAND);
    topSizer->AddSpacer(spacing);
    topSizer->Add(sharing, 0, wxEXPAND);
    top_->SetSizer(topSizer);

    auto* unitsGrid = new wxFlexGridSizer(3, spacing, spacing);
    unitsGrid->AddGrowableCol(1);
    auto* extras = new wxBoxSizer(wxHORIZONTAL);
    extras->Add(unitsWarning_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    extras->Add(unitsMode_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    extras->Add(unitPreferences_, 0, wxEXPAND);
    unitsGrid->Add(displayUnitsLabel_, 0, labelFlags);
    unitsGrid->Add(displayUnits_, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    unitsGrid->Add(extras, 0, wxALIGN_CENTER_VERTICAL);
    unitsGrid->Add(outputUnitsLabel_, 0, labelFlags);
    unitsGrid->Add(outputUnits_, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    // The grid fills its cells in order, three to a row. The empty spacer takes the third cell;
    // without it the next label would move up into this row.
    unitsGrid->AddSpacer(0);
    unitsGrid->Add(inputUnitsLabel_, 0, labelFlags);
    unitsGrid->Add(inputUnits_, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    unitsGrid->Add(cloneInputUnits_, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    unitsGrid->Add(filterLabel_, 0, labelFlags);
    unitsGrid->Add(filterPicker_, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    unitsGrid->AddSpacer(0);

    // The info text keeps its room when hidden, so the selector never jumps.
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(typeSelector_, 0, wxEXPAND);
    left->Add(infoText_, 1, wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    // The text wraps to the column the type buttons make; its own width
    // would widen the column and push the page past a narrow window's edge.
    infoText_->SetMinSize(wxSize(1, 6 * GetCharHeight()));
    typeContent_->SetSizer(left);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(typeContent_, 1, wxEXPAND);
    typeColumn_->SetSizer(column);
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // Hidden buttons count too: the setup decides later which are shown.
    int widest = left->GetMinSize().GetWidth();
    // The sizer's minimum leaves hidden buttons out, so each button is also measured by itself.
    for (const auto& [type, radio] : typeSelector_->types())
        widest = std::max(widest, radio->GetBestSize().GetWidth());
    // Room for the scroll bar is kept from the start, so that its appearance does not cover the
    // buttons. With a widest button of 180, a bar of 15 and a spacing of 5 the column is at least
    // 200 wide. GetMetric gives -1 where the platform has no such value, hence the lower limit of
    // 0.
    typeColumn_->SetMinSize(wxSize(widest + std::max(scrollBar, 0) + spacing, -1));
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(sharedStatus_, 0, wxEXPAND | wxBOTTOM, spacing);
    right->Add(pageScroller_, 1, wxEXPAND);
    auto* conversion = new wxBoxSizer(wxHORIZONTAL);
    conversion->Add(typeColumn_, 0, wxEXPAND);
    conversion->AddSpacer(gap);
    conversion->Add(right, 1, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->AddSpacer(gap);
    sizer->Add(unitsGrid, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    sizer->AddSpacer(gap);
    sizer->Add(conversion, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);
    // The toggle's own frame asks for more height than its neighbours.
    editShared_->SetMinSize(wxSize(-1, shareFrom_->GetBestSize().GetHeight()));
    // Equal minimum and maximum heights pin the toggle to the height of its neighbour; -1 leaves
    // its width free.
    editShared_->SetMaxSize(wxSize(-1, shareFrom_->GetBestSize().GetHeight()));
    // Wide enough for its longest entry beside the drop-down arrow.
    const int modeHeight = unitsMode_->GetBestSize().GetHeight();
    // The box height stands in for the width of the arrow and the frame. A text 120 wide, a height
    // of 30 and a spacing of 5 give 120 + 60 + 10 = 190.
    unitsMode_->SetMinSize(wxSize(GetTextExtent(gw::toWx(tr(u"Match Preferences"))).GetWidth() + 2 * modeHeight +
                                      2 * spacing,
                                  modeHeight));
    // Icon buttons as tall as the box beside them, and square.
    for (gw::Button* button : {unitPreferences_, cloneInputUnits_})
        button->SetMinSize(wxSize(modeHeight, modeHeight));
}

void ChannelEditor::setHelpIds()
{
    const std::pair<const char*, wxWindow*> keys[] = {
        {"ChannelEditor/channelNameLabel", nameLabel_},
        {"ChannelEditor/channelName", name_},
        {"ChannelEditor/sharedConversionDivider", sharingDivider_},
        {"ChannelEditor/editShared", editShared_},
        {"ChannelEditor/unshare", unshare_},
        {"ChannelEditor/shareFrom", shareFrom_},
        {"ChannelEditor/displayUnitsLabel", displayUnitsLabel_},
        {"ChannelEditor/units", displayUnits_},
        {"ChannelEditor/unitsWarning", unitsWarning_},
        {"ChannelEditor/unitsMode", unitsMode_},
        {"ChannelEditor/unitPreferencesButton", unitPreferences_},
        {"ChannelEditor/baseUnitsLabel", outputUnitsLabel_},
        {"ChannelEditor/baseUnits", outputUnits_},
        {"ChannelEditor/inputUnitsLabel", inputUnitsLabel_},
        {"ChannelEditor/inputUnits", inputUnits_},
        {"ChannelEditor/cloneInputUnitsButton", cloneInputUnits_},
        {"ChannelEditor/filterLabel", filterLabel_},
        {"ChannelEditor/filterPicker", filterPicker_},
        {"ChannelEditor/primaryInputLabel", primaryInputLabel_},
        {"ChannelEditor/primaryInput", primaryInput_},
        {"ChannelEditor/channelType", typeSelector_},
        {"ChannelEditor/infoText", infoText_},
        {"ChannelEditor/sharedConversionStatus", sharedStatus_},
    };
    for (const auto& [key, window] : keys)
        pageedit::bindHelpId(key, window);
}

void ChannelEditor::connectHandlers()
{
    name_->valueChanged.connect(this, [this](const zarn::String& text) { onNameCommitted(text); });
    primaryInput_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>& picked) {
        onPrimaryInputChanged(picked);
    });
    // updating_ is tested here because selectType does not test it: updateConversion calls
    // selectType during a refresh, when the flag is set. The true asks for a conversion of the
    // channel, which a refresh must not do.
    typeSelector_->typeSelected.connect(this, [this](ChannelSensorType type) {
        if (!updating_)
            runRefusable([&] { selectType(type, true); });
    });
    displayUnits_->unitsChanged.connect(this, [this](const zarn::units::UnitID&) { onDisplayUnitsChanged(); });
    outputUnits_->unitsChanged.connect(this, [this](const zarn::units::UnitID&) { onOutputUnitsChanged(); });
    inputUnits_->unitsChanged.connect(this, [this](const zarn::units::UnitID&) { onInputUnitsChanged(); });
    unitsMode_->valueChanged.connect(this, [this](const int&) { onUnitsModeChanged(); });
    cloneInputUnits_->clicked().connect(this, [this] { onCloneInputUnits(); });
    // The editor only announces the wish; showing the preferences is left to whoever is connected.
    unitPreferences_->clicked().connect(this, [this] { unitPreferencesRequested.emit(); });
    shareFrom_->clicked().connect(this, [this] { onShareFrom(); });
    unshare_->clicked().connect(this, [this] { onUnshare(); });
    editShared_->toggled.connect(this, [this](bool pressed) { onEditSharedToggled(pressed); });
    Bind(wxEVT_CONTEXT_MENU, &ChannelEditor::onContextMenu, this);
}

// --- model, selection, setup ---

void ChannelEditor::setChannelModel(zarn::RefCountedGuardedPtr<ChannelFilterModel> model)
{
    // The old document is left before the new model is taken. If both models have the same source,
    // the listener is removed and added again, so it is not registered twice.
    detach();
    model_ = std::move(model);
    const ChannelFilterModel* live = model_.get();
    UnifiedChannelModel* source = live ? live->source() : nullptr;
    if (source) {
        // Remembered apart from model_, so that detach unsubscribes from the very source that was
        // subscribed to, whatever model_ holds by then.
        listened_ = source;
        SetupModel& setup = source->setup();
        setup.addUpdateListener(this);
        if (const std::shared_ptr<zarn::units::UnitSystem> units = setup.unitSystem())
            for (qmr::UnitSelector* selector : {displayUnits_, outputUnits_, inputUnits_})
                selector->setUnits(*units);
        // The document is always held by a shared pointer; bad_weak_ptr otherwise.
        typeSelector_->setSetup(std::static_pointer_cast<Setup>(setup.shared_from_this()));
    } else {
        typeSelector_->setSetup({});
    }
    // The selection spoke of the previous model's rows.
    if (channel_ && !(live && live->contains(channel_))) {
        // setSelection ends in updateAll itself, so the refresh below is not needed on this path.
        setSelection(zarn::ModelSelection());
        return;
    }
    updateAll();
}

void ChannelEditor::setSelection(const zarn::ModelSelection& selection)
{
    // One selected row makes a channel to edit; none or several leave channel_ empty. The
    // selection is kept even so, because updateName tells the two cases apart by its rows.
    selection_ = selection;
    primaryInput_->setFilter({});
    const zarn::GuardedPtr<Channel> previous = channel_;
    // Disconnected even if the same channel is about to be selected again; otherwise
    // onChannelRemoved would be connected to it a second time.
    if (Channel* old = previous.get())
        old->removed.disconnectReceiver(this);
    channel_.reset();
    const ChannelFilterModel* model = model_.get();
    if (const std::vector<int> rows = selection_.uniqueRows(); model && rows.size() == 1) {
        channel_ = model->item(rows.front());
        if (Channel* edited = channel_.get()) {
            edited->removed.connect(this, &ChannelEditor::onChannelRemoved);
            // The picker is told which channel is being edited; the filter was cleared above for
            // the case that no channel follows.
            primaryInput_->setFilter(channel_);
        } else {
            // A row whose channel no longer lives is treated as no selection.
            selection_ = zarn::ModelSelection();
        }
    }
    Channel* edited = channel_.get();
    // The filters belong to a setup channel: the channel itself where it is one, otherwise its
    // primary channel. Without either, the picker gets an empty item.
    const zarn::GuardedPtr<SetupChannel> raw =
        edited ? (edited->setupChannel() ? zarn::GuardedPtr<SetupChannel>(edited->setupChannel())
                                         : edited->primaryChannel())
               : zarn::GuardedPtr<SetupChannel>();
    filterPicker_->setChain({raw ? raw->item() : zarn::RCPtr<SetupItem>(), 1});
    filterPicker_->Enable(raw.get() != nullptr);
    // Edit Shared is agreed to for one channel, so moving to another releases it. Selecting the
    // same channel again keeps it pressed.
    if (channel_.get() != previous.get())
        editShared_->SetValue(false);
    updateAll();
}

void ChannelEditor::selectChannel(const zarn::GuardedPtr<Channel>& channel)
{
    const ChannelFilterModel* model = model_.get();
    if (!channel || !model)
        return;
    // A channel that the model does not list changes nothing: the present selection stays.
    if (const zarn::ModelIndex row = model->indexOf(channel); row.isValid())
        setSelection(zarn::ModelSelection(row));
}

void ChannelEditor::onChannelRemoved(Channel& channel)
{
    // The comparison makes sure that only the removal of the edited channel clears the selection.
    if (channel_.get() == &channel)
        setSelection(zarn::ModelSelection());
}

void ChannelEditor::setSetup(std::shared_ptr<Setup> setup)
{
    // This setup supplies the choices of the primary input. The document listened to is set by
    // setChannelModel instead.
    setup_ = std::move(setup);
    updatePrimaryInputModel();
}

void ChannelEditor::setPrimaryInputModel(zarn::RefCountedGuardedPtr<ChannelFilterModel> model)
{
    // Holds until updatePrimaryInputModel next runs, for instance when selectType shows a page.
    primaryInput_->setChannelModel(std::move(model));
}

void ChannelEditor::updatePrimaryInputModel()
{
    ChannelEditorPage* page = currentPage();
    auto* channels = setup_ ? dynamic_cast<UnifiedChannelModel*>(&setup_->channelModel()) : nullptr;
    // The choices depend on the current page, which names the inputs it accepts through
    // inputFilterFlags. If the setup, its unified model or the page is missing, the picker is left
    // without a model.
    if (channels && page)
        primaryInput_->setChannelModel(channels->getFilterModel(page->inputFilterFlags()));
    else
        primaryInput_->setChannelModel({});
}

void ChannelEditor::detach()
{
    // A source that has already gone gives null here, and there is then nothing to unsubscribe
    // from.
    if (UnifiedChannelModel* source = listened_.get())
        source->setup().removeUpdateListener(this);
    listened_.reset();
    // Pages outlive the change of model, so each lets go of its channel here; selectType hands the
    // current page a channel again.
    for (const auto& [type, page] : pages_)
        page->setChannel({});
}

void ChannelEditor::updateEnded()
{
    // The setup calls this when a batch of changes ends, so changes made outside the editor show
    // up here too.
    updateAll();
}

bool ChannelEditor::Show(bool show)
{
    const bool changed = Panel::Show(show);
    if (!show) {
        // Hiding the editor ends the editing of a shared conversion; the refresh then greys the
        // page, so that showing the editor again starts with the conversion locked.
        editShared_->SetValue(false);
        updateAll();
    }
    return changed;
}

// --- refresh ---

void ChannelEditor::updateAll()
{
    // A page's conversion ends a batch, which comes back here.
    if (updating_)
        return;
    // Set for the whole refresh, so that signals from the controls being filled are ignored by the
    // handlers.
    const zarn::ScopedFlag updating(updating_);
    const gw::ThawGuard frozen(this);
    // Comes first, since the steps below decide what to show and enable by capabilities_.
    updateCapabilities();
    updateName();
    updatePrimaryInput();
    updateUnits();
    updateConversion();
    updateSharedStatus();
    // Parts enabled or shown for this channel join the keyboard's order.
    gw::refreshKeyboardOrder(*this);
}

void ChannelEditor::updateCapabilities()
{
    capabilities_ = Caps::fromChannel(channel_);
}

bool ChannelEditor::showsEmptyState() const
{
    // True only when there is no channel and neither the page area nor the display units are
    // shown; an empty channel alone is not enough.
    return !channel_.get() && !pageArea_->IsShown() && !displayUnits_->IsShown();
}

bool ChannelEditor::isConversionEditable() const
{
    // A library sensor needs no Edit Shared, and updateConversion keeps that toggle disabled for
    // it. Otherwise a shared conversion is editable only while the toggle is pressed, and an
    // unshared one without it.
    if (capabilities_.has(Caps::LibrarySensor))
        return true;
    return !capabilities_.has(Caps::ConversionShared) || editShared_->GetValue();
}

void ChannelEditor::updateName()
{
    if (const Channel* edited = channel_.get()) {
        name_->setText(gw::toWx(edited->name()));
        name_->Enable(capabilities_.has(Caps::NameEditable));
        return;
    }
    // Without a channel the field is locked. It is empty for fewer than two selected rows and
    // shows the placeholder for two or more.
    if (selection_.uniqueRows().size() < 2)
        name_->setText(wxString());
    else
        name_->setText(gw::toWx(tr(u"{Multiple}")));
    name_->Enable(false);
}

void ChannelEditor::updatePrimaryInput()
{
    if (Channel* edited = channel_.get()) {
        // The primary input is source 1 of the channel. The picker is set even when it is about to
        // be hidden, so that it holds no input of an earlier channel.
        primaryInput_->setChannel(zarn::GuardedPtr<Channel>(edited->source(1).get()));
        primaryInput_->Enable(capabilities_.has(Caps::PrimaryInputEditable));
        const bool shown = capabilities_.has(Caps::PrimaryInputShown);
        primaryInput_->Show(shown);
        primaryInputLabel_->Show(shown);
    } else {
        primaryInput_->clearChannel();
        primaryInput_->Enable(false);
        // With no channel the row stays visible but locked, also after a channel that had it
        // hidden.
        primaryInput_->Show();
        primaryInputLabel_->Show();
    }
    // The row may have appeared or gone, which changes the height needed inside top_.
    top_->Layout();
}

void ChannelEditor::updateUnits()
{
    bool showUnits = capabilities_.has(Caps::UnitsShown);
    bool warning = false;
    zarn::String warningText;
    bool preferencesButton = false;
    bool filterRow = false;
    if (Channel* edited = channel_.get()) {
        const int mode = edited->unitsMode();
        // Both must agree: the capability may allow units while the channel's mode is NoUnitsMode,
        // and the units rows are then hidden.
        showUnits = showUnits && mode != NoUnitsMode;
        inputUnits_->changeUnits(edited->inputUnits());
        const zarn::units::UnitID output = edited->units();
        outputUnits_->changeUnits(output);
        // The choice is narrowed to the quantity of the output units before the display units are
        // set, so that the selector receives them with the filter of this channel and not of the
        // previous one.
        displayUnits_->setQuantityFilter(output.prefix);
        displayUnits_->changeUnits(edited->effectiveUnits());
        unitsMode_->setValue(mode);
        filterRow = true;
        // The button goes with the mode, the warning with the setup. Under MatchPreferences with
        // automatic preferences only the button shows; with automatic off the warning joins it;
        // under Override neither does.
        if (showUnits && mode == MatchPreferences) {
            preferencesButton = true;
            const SetupModel* setup = edited->setup();
            if (setup && !setup->unitPreferencesAutomatic()) {
                warning = true;
                warningText = tr(u"Unit Preferences 'Auto Apply' mode is not set");
            }
        }
    }
    unitPreferences_->Show(preferencesButton);
    const bool unitsEnabled = capabilities_.has(Caps::UnitsEnabled);
    displayUnits_->Enable(unitsEnabled);
    unitsMode_->Enable(unitsEnabled);
    displayUnits_->Show(showUnits);
    unitsMode_->Show(showUnits);
    displayUnitsLabel_->Show(showUnits);
    unitsWarning_->Show(warning);
    unitsWarning_->SetToolTip(gw::toWx(warningText));

    // Output and input units are part of the conversion and lock with it when it is shared. The
    // display units above depend on UnitsEnabled alone, so they can stay editable while the
    // conversion is locked.
    const bool editable = isConversionEditable();
    outputUnits_->Enable(capabilities_.has(Caps::OutputUnitsEditable) && editable);
    outputUnits_->Show(showUnits);
    outputUnitsLabel_->Show(showUnits);
    outputUnitsLabel_->Enable(outputUnits_->IsEnabled());
    const bool inputEditable = capabilities_.has(Caps::InputUnitsEditable);
    inputUnits_->Enable(inputEditable && editable);
    inputUnits_->Show(showUnits);
    inputUnitsLabel_->Show(showUnits);
    inputUnitsLabel_->Enable(inputUnits_->IsEnabled());
    cloneInputUnits_->Enable(inputEditable && editable);
    cloneInputUnits_->Show(inputEditable && showUnits);

    filterPicker_->Enable(filterRow);
    filterPicker_->Show(filterRow);
    filterLabel_->Show(filterRow);
}

void ChannelEditor::updateConversion()
{
    // A library sensor does not count as shared here, so Un-share and Edit Shared stay disabled
    // for it.
    const bool shared = capabilities_.has(Caps::ConversionShared) && !capabilities_.has(Caps::LibrarySensor);
    const bool typeEditable = capabilities_.has(Caps::ConversionTypeEditable);
    unshare_->Enable(shared && typeEditable);
    editShared_->Enable(shared && typeEditable);
    // Without this the toggle would stay pressed and unlock the conversion if it became shared
    // later.
    if (!shared)
        editShared_->SetValue(false);
    const bool shown = capabilities_.has(Caps::ConversionShown);
    for (wxWindow* window : {static_cast<wxWindow*>(sharingDivider_), static_cast<wxWindow*>(shareFrom_),
                             static_cast<wxWindow*>(unshare_), static_cast<wxWindow*>(editShared_)})
        window->Show(shown);
    sharingDivider_->Enable(typeEditable);
    shareFrom_->Enable(typeEditable);

    typeSelector_->setCapabilities(capabilities_);
    // The second argument is left out, so the page shows the channel and does not convert it.
    selectType(capabilities_.conversionType);

    typeSelector_->Show(shown);
    typeSelector_->Enable(typeEditable);
    typeColumn_->Show(shown);
    // The selector may have gained or lost buttons; the scrolled area is measured again to match.
    typeColumn_->FitInside();
    pageArea_->Show(shown);
    pageScroller_->Show(shown);
    // The capability says whether the conversion may be edited at all, isConversionEditable
    // whether sharing holds it back. Either one locks the whole page.
    pageArea_->Enable(capabilities_.has(Caps::ConversionEditable) && isConversionEditable());
    top_->Layout();
    Layout();
}

std::vector<zarn::GuardedPtr<Channel>> ChannelEditor::conversionSharers() const
{
    std::vector<zarn::GuardedPtr<Channel>> sharers;
    const Channel* edited = channel_.get();
    // Sharing is found backwards: every item that refers to the conversion is followed to the
    // channel that owns it. The edited channel can therefore be in the result, and a caller that
    // wants only the others must skip it.
    const zarn::RCPtr<SetupItem> conversion = edited ? edited->sensor() : zarn::RCPtr<SetupItem>();
    if (!conversion)
        return sharers;
    for (const zarn::RCPtr<SetupItem>& referrer : conversion->getReferrers())
        if (zarn::GuardedPtr<Channel> channel = channelOfReferrer(referrer))
            sharers.push_back(std::move(channel));
    return sharers;
}

void ChannelEditor::updateSharedStatus()
{
    zarn::String text;
    Channel* edited = channel_.get();
    // A channel with a fixed input gets no list, though the status line below can still appear for
    // it.
    if (capabilities_.has(Caps::ConversionShared) && edited &&
        (edited->kindFlags() & ChannelKind::FixedInput) == 0) {
        // The holder is the setup channel that carries the conversion.
        const SetupChannel* holder = edited->setupChannel() ? edited->setupChannel() : edited->primaryChannel().get();
        if (holder) {
            zarn::String lines = tr(u"Conversion shared with:");
            for (const zarn::GuardedPtr<Channel>& sharer : conversionSharers()) {
                // The holder is left out of its own list. If A, B and C share a conversion and A
                // is the holder, the text names B and C under the heading.
                if (sharer.get() == holder)
                    continue;
                lines += u'\n';
                lines += sharer->name();
            }
            text = lines;
        }
    }
    // SetValue would count as the user's edit.
    infoText_->ChangeValue(gw::toWx(text));
    infoText_->Show(!text.empty());
    typeColumn_->FitInside();
    const bool status = capabilities_.has(Caps::ConversionShared) && !capabilities_.has(Caps::LibrarySensor);
    // The editor is laid out again only when the status line appears or goes, not at every
    // refresh.
    if (sharedStatus_->IsShown() != status) {
        sharedStatus_->Show(status);
        Layout();
    }
}

// --- pages ---

ChannelEditorPage* ChannelEditor::createPage(ChannelSensorType type)
{
    // These types give no page even if a factory is registered for them. For the others a missing
    // factory has the same result.
    switch (type) {
    case ChannelSensorType::None:
    case ChannelSensorType::TimeOfDay:
    case ChannelSensorType::CountdownTimer:
    case ChannelSensorType::HistoryString:
        return nullptr;
    default:
        break;
    }
    const auto factory = editorPageFactories().find(type);
    return factory != editorPageFactories().end() ? factory->second(pageArea_) : nullptr;
}

ChannelEditorPage* ChannelEditor::pageFor(ChannelSensorType type)
{
    if (const auto made = pages_.find(type); made != pages_.end())
        return made->second;
    ChannelEditorPage* page = createPage(type);
    // A missing page is not recorded in pages_, so a factory registered later is found at the next
    // request.
    if (!page)
        return nullptr;
    pages_.emplace(type, page);
    pageArea_->addPage(page);
    // GTK measures a text field wider and taller once it is on the screen
    // than while hidden: a page laid out smaller than it now needs is fitted
    // again, so that the scrolled area reaches its last row.
    page->Bind(wxEVT_SIZE, [this, page](wxSizeEvent& event) {
        // Skipped first, so that the page's own layout still handles the event. A page that is
        // hidden or no longer current is not fitted.
        event.Skip();
        wxSizer* sizer = page->GetSizer();
        if (page == currentPage() && page->IsShownOnScreen() && sizer != nullptr) {
            const wxSize needed = sizer->CalcMin();
            const wxSize has = page->GetClientSize();
            // At another width the rows that wrap take another height.
            if (needed.x > has.x || needed.y > has.y || pageArea_->GetClientSize().x != fittedWidth_)
                fitPage();
        }
    });
    return page;
}

ChannelEditorPage* ChannelEditor::currentPage() const
{
    // Gives null when the container has no current page, so callers must test the result.
    return dynamic_cast<ChannelEditorPage*>(pageArea_->currentPage());
}

void ChannelEditor::selectType(ChannelSensorType type, bool convert)
{
    ChannelEditorPage* page = pageFor(type);
    // A type without a page leaves the previous page and the input choices as they are.
    if (!page)
        return;
    // Made current first: updatePrimaryInputModel and fitPage both work on the page that
    // currentPage returns.
    pageArea_->setCurrentPage(page);
    updatePrimaryInputModel();
    // Only the user's choice converts the channel to the page's type (one
    // undo step); showing a channel leaves it as it is.
    if (convert)
        page->setChannel(channel_);
    else
        page->showChannel(channel_);
    fitPage();
}

void ChannelEditor::fitPage()
{
    ChannelEditorPage* page = currentPage();
    // The page's own size event, while it takes the size fitted here, asks again.
    if (!page || fitting_)
        return;
    const zarn::ScopedFlag fitting(fitting_);
    // The shown page's size with the texts it now holds, not that of the
    // widest page made so far: as narrow as its rows that wrap let it be
    // (a row wrapped to a wide window would keep the page that wide), as
    // tall as they are at the width it has.
    page->InvalidateBestSize();
    wxSize wanted = page->GetBestSize();
    if (wxSizer* sizer = page->GetSizer()) {
        // An offered width of 0 makes the wrapping rows report how narrow they can get.
        sizer->InformFirstDirection(wxHORIZONTAL, 0, -1);
        const int narrowest = sizer->CalcMin().x;
        // The height is then measured at the width the page will really have. If the page can
        // shrink to 300 and the area is 500 wide, the rows wrap at 500 and the wanted size is 300
        // by the height found there. In an area of 200 they are measured at 300.
        sizer->InformFirstDirection(wxHORIZONTAL, std::max(narrowest, pageArea_->GetClientSize().x), -1);
        wanted = wxSize(narrowest, sizer->CalcMin().y);
    }
    wanted.IncTo(page->GetMinSize());
    // The size handler compares this with the area's width, so a later change of width leads to a
    // new fit even when the page still has room enough.
    fittedWidth_ = pageArea_->GetClientSize().x;
    pageArea_->SetMinSize(wanted);
    const int scrollBar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 0);
    // The bar's width is added so that a vertical scroll bar does not cover the page. The height
    // stays free, since the page may scroll.
    pageScroller_->SetMinSize(wxSize(wanted.x + scrollBar, -1));
    // The cached best size was worked out for the former page; the parent would otherwise be laid
    // out with it.
    InvalidateBestSize();
    pageScroller_->FitInside();
    // The window the editor lies in takes its new width; a scrolled pane
    // grows the area it scrolls through.
    if (wxWindow* parent = GetParent(); parent != nullptr && !IsTopLevel()) {
        if (dynamic_cast<wxScrolledWindow*>(parent) != nullptr)
            parent->FitInside();
        parent->Layout();
    }
}

// --- handlers ---

void ChannelEditor::onNameCommitted(const zarn::String& text)
{
    Channel* edited = channel_.get();
    if (updating_ || !edited)
        return;
    // An unchanged name is not sent to the document, so leaving the field without an edit changes
    // nothing there.
    if (text != edited->name())
        runRefusable([&] { edited->setName(text); });
    // The name is read back from the channel, so a refused text does not stay in the field. The
    // flag keeps this from being taken for another edit.
    const zarn::ScopedFlag updating(updating_);
    updateName();
}

void ChannelEditor::onPrimaryInputChanged(const zarn::GuardedPtr<Channel>& picked)
{
    Channel* edited = channel_.get();
    if (updating_ || !edited)
        return;
    const ChannelFilterModel* inputs = primaryInput_->channelModel().get();
    // The change goes through the model that supplied the choices. If the picker has none, nothing
    // is sent and the refill below restores the real input.
    if (UnifiedChannelModel* channels = inputs ? inputs->source() : nullptr)
        runRefusable([&] { channels->setPrimarySource(channel_, picked); });
    const zarn::ScopedFlag updating(updating_);
    updatePrimaryInput();
}

void ChannelEditor::onDisplayUnitsChanged()
{
    Channel* edited = channel_.get();
    // A change reported while the selector is not visible is not the user's, so it must not reach
    // the channel. The output and input units follow the same rule.
    if (updating_ || !edited || !displayUnits_->IsShownOnScreen())
        return;
    runRefusable([&] { edited->setUnitsIfAny(displayUnits_->selection()); });
    const zarn::ScopedFlag updating(updating_);
    // The mode is read back, so that the box agrees with the channel after its units were set.
    unitsMode_->setValue(edited->unitsMode());
}

void ChannelEditor::onOutputUnitsChanged()
{
    Channel* edited = channel_.get();
    if (updating_ || !edited || !outputUnits_->IsShownOnScreen())
        return;
    runRefusable([&] { edited->setUnits(outputUnits_->selection()); });
}

void ChannelEditor::onInputUnitsChanged()
{
    Channel* edited = channel_.get();
    if (updating_ || !edited || !inputUnits_->IsShownOnScreen())
        return;
    runRefusable([&] { edited->setInputUnits(inputUnits_->selection()); });
}

void ChannelEditor::onUnitsModeChanged()
{
    Channel* edited = channel_.get();
    if (updating_ || !edited)
        return;
    // An empty value leaves the channel's mode alone; the refill then shows the mode it really
    // has.
    if (const std::optional<int> mode = unitsMode_->value())
        runRefusable([&] { edited->setUnitsMode(*mode); });
    const zarn::ScopedFlag updating(updating_);
    // The whole units area is refilled, since the mode decides about the button, the warning and
    // whether units are shown.
    updateUnits();
}

void ChannelEditor::onCloneInputUnits()
{
    Channel* edited = channel_.get();
    if (updating_ || !edited)
        return;
    SetupChannel* source = edited->source(1).get();
    SetupModel* setup = edited->setup();
    // Nothing to copy without a primary input, and no undo step can be opened without a setup.
    if (!source || !setup)
        return;
    runRefusable([&] {
        // The scope is opened inside runRefusable, so it is closed before a refusal is shown to
        // the user.
        SetupUndoScope scope(*setup, zarn::translate(u"Clone input units on \"%0\"").arg(edited->name()).str());
        edited->setInputUnits(source->effectiveUnits());
    });
}

void ChannelEditor::onShareFrom()
{
    Channel* edited = channel_.get();
    if (updating_ || !edited)
        return;
    {
        ChannelSelectionDialog dialog(this, model_, 0);
        dialog.setExcluded(channel_);
        if (dialog.ShowModal() == wxID_OK) {
            const zarn::GuardedPtr<Channel> chosen = dialog.getChannel();
            // Read again after the dialog: the channel can be removed while it is open, and the
            // pointer taken at the top would then be stale.
            Channel* target = channel_.get();
            // One step, "Set shared sensor on channel %0".
            if (chosen && target)
                runRefusable([&] { target->shareSensorOf(chosen); });
        }
    }
    // Runs after the dialog has been destroyed at the end of the block, and also when it was
    // cancelled.
    updateAll();
}

void ChannelEditor::onUnshare()
{
    Channel* edited = channel_.get();
    if (updating_ || !edited)
        return;
    // The same choice of holder as in updateSharedStatus: the channel itself if it is a setup
    // channel, otherwise its primary channel.
    SetupChannel* holder = edited->setupChannel() ? edited->setupChannel() : edited->primaryChannel().get();
    if (holder)
        runRefusable([&] { holder->unshareSensor(); });
}

void ChannelEditor::onEditSharedToggled(bool pressed)
{
    if (updating_)
        return;
    bool predefinedSharer = false;
    if (pressed && capabilities_.has(Caps::ConversionShared) && channel_) {
        // An edit would reach every channel that uses the conversion, so one sharer with a fixed
        // input is enough to refuse the toggle. Releasing the toggle needs no such test.
        for (const zarn::GuardedPtr<Channel>& sharer : conversionSharers()) {
            if (sharer->kindFlags() & ChannelKind::FixedInput) {
                predefinedSharer = true;
                break;
            }
        }
    }
    if (predefinedSharer) {
        editShared_->SetValue(false);
        report(tr(u"Cannot edit conversion that is shared with a predefined channel."));
    }
    // The refresh unlocks or locks the page and the units to match the toggle, also after it was
    // released above.
    updateAll();
}

void ChannelEditor::report(const zarn::String& message)
{
    // While message boxes are suppressed the text goes to the log, so that no modal box waits for
    // an answer.
    if (gw::messageBoxSuppressCount() != 0) {
        zarn::logging::warning("ChannelEditor: ", message);
        return;
    }
    gw::AppMessageBox(message, wxOK | wxICON_EXCLAMATION, this);
}

// --- clipboard ---

bool ChannelEditor::copySensor()
{
    return copySensorToClipboard(channel_);
}

SensorPasteRights ChannelEditor::pasteRights() const
{
    // Taken from the capabilities of the last refresh, so the menu and the paste itself judge by
    // the same rights.
    return SensorPasteRights{capabilities_.has(Caps::ConversionEditable),
                             capabilities_.has(Caps::ConversionTypeEditable)};
}

bool ChannelEditor::pasteSensor()
{
    zarn::String refusal;
    bool pasted = false;
    runRefusable([&] {
        // A paste can fail in two ways. A returned text is reported below; an exception is shown
        // by runRefusable and leaves the text empty and pasted false. Either way the user gets one
        // message and the caller false.
        refusal = pasteSensorFromClipboard(channel_, pasteRights());
        pasted = refusal.empty();
    });
    if (!refusal.empty())
        report(refusal);
    return pasted;
}

bool ChannelEditor::canPasteSensor()
{
    return canPasteSensorFromClipboard(channel_, pasteRights());
}

std::unique_ptr<wxMenu> ChannelEditor::createContextMenu()
{
    // The menu is only built here and shown by onContextMenu, so its entries can be examined
    // without opening it.
    auto menu = std::make_unique<wxMenu>();
    menu->Append(wxID_COPY, gw::toWx(tr(u"&Copy")));
    menu->Append(wxID_PASTE, gw::toWx(tr(u"&Paste")));
    menu->Enable(wxID_COPY, channel_.get() != nullptr);
    menu->Enable(wxID_PASTE, canPasteSensor());
    return menu;
}

bool ChannelEditor::runContextCommand(int id)
{
    if (id == wxID_COPY)
        return copySensor();
    if (id == wxID_PASTE)
        return pasteSensor();
    // Any other id does nothing, including the wxID_NONE that comes back when the menu is
    // dismissed without a choice.
    return false;
}

void ChannelEditor::onContextMenu(wxContextMenuEvent&)
{
    const std::unique_ptr<wxMenu> menu = createContextMenu();
    runContextCommand(GetPopupMenuSelectionFromUser(*menu));
}

} // namespace channels
