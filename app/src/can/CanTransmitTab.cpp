/*
 * Builds and runs the page that edits the messages a display sends on one CAN port: a grid of
 * messages, the signals of the selected message and a drawing of its layout. The setup tree fills
 * the message rows, and the selected row fills both the signals model and a one-frame DBC database
 * that the drawing reads. Commands write to the tree and then call refresh, so that the rows match
 * it before a row is looked up or selected. Events from the tree are merely noted and worked off
 * at the next idle update.
 */
#include "can/CanTransmitTab.h"

#include "can/CanPageSupport.h"

#include "frame/HexCanIdsSetting.h"

#include <can/records/CanPortSettings.h>
#include <can/view/AddCanTransmitSignalDialog.h>
#include <can/view/CanMessageView.h>
#include <can/view/CanPortPanel.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <span>

#include <wx/settings.h>
#include <wx/sizer.h>

#include "frame/ActionTable.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/resource/AppObject.h"
#include "zarn/settings/ISettings.h"
#include "zarn/units/UnitID.h"
#include "zarn/value/Variant.h"

namespace vantic::cantab {

namespace gw = zarn::gui::wx;

namespace {

// The users' saved column layouts are filed under these texts, so changing one makes the grid
// start from its defaults again.
constexpr char16_t kMessagesStateKey[] = u"CanTransmitTab/items";
constexpr char16_t kTransmitSignalsStateKey[] = u"CanTransmitTab/signals";
// Smallest start widths before DPI scaling: the outer one covers messages and signals together,
// the other the messages alone. fitPanesToColumns() goes above them when the columns need more.
constexpr int kTransmitOuterPane = 1200;
constexpr int kMessagePane = 580;
// Add and Remove below the grid, a sortable header, resizable columns and
// typing that starts an edit.
constexpr int kEditorOptions = gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                               gw::GenericModelEditor::kColumnHeader | gw::GenericModelEditor::kSortProxy |
                               gw::GenericModelEditor::kResizableColumns | gw::GenericModelEditor::kTypingEdits |
                               gw::GenericModelEditor::kButtonsBelow;
// The saved state and the look of both grids hang on this set of options, so a change to one of
// the flags stops the build here.
static_assert(kEditorOptions == 0x1C63);
// The channels a special type takes its source from, and their first choices.
constexpr uint32_t kSpecialSourceKinds = 0x500;
// The order is the preference: insertSignal() takes the first of these names that the channel list
// knows.
constexpr const char16_t* kSpecialSourceNames[] = {u"Time", u"A0 Raw", u"A00 Raw"};
// The DBC frame format attribute as the layout view reads it.
constexpr char kFrameFormat[] = "VFrameFormat";
// The choice between the two depends on the message being CAN FD alone; the width of its id plays
// no part.
constexpr int64_t kFrameFormatCanFd = 15;
constexpr int64_t kFrameFormatClassic = 1;

// Port index counted from 0. An item without the value answers 0, so revealing it turns the page
// to the first port.
uint8_t storedPort(const SetupItem& item)
{
    uint8_t port = 0;
    return item.getValue(VID_CAN_PORT, &port, sizeof port) ? port : 0;
}

// The DBC value type the layout draws a transmit type as.
uint8_t layoutValueType(uint16_t code)
{
    // DBC marks a 32 bit float as 1, a double as 2 and integers as 0. Code 34 therefore gives 1,
    // code 33 gives 2, and an integer code such as 6 falls through to 0. Byte order is dropped
    // here because buildLayoutFrame() passes it on separately.
    constexpr uint16_t kDoubleLe = 0, kFloatLe = 1, kDoubleBe = 33, kFloatBe = 34;
    if (code == kDoubleLe || code == kDoubleBe)
        return 2;
    if (code == kFloatLe || code == kFloatBe)
        return 1;
    return 0;
}

} // namespace

// The steps depend on each other. The sections come first, since the splitters need their panes;
// the models follow, since pane widths are taken from the grids' columns; the connections come
// after that, so the set-up itself starts no refresh through them. The saved layout is loaded near
// the end and thereby wins over the computed widths.
CanTransmitTab::CanTransmitTab(wxWindow* parent)
    : AppPanel(parent, 0, wxS("CanTransmitTab")), layoutDb_(std::make_unique<sdb::database>()),
      changes_(messagesEditor_, [this] { rebuildMessageList(); },
               [this] {
                   // Signals go first: updateMessageLayout() finishes by marking the selected
                   // signal, and that row is read from the signals grid, which must already show
                   // the current message.
                   refreshSignals();
                   updateMessageLayout();
               })
{
    resetLayoutDatabase();
    outer_ = new gw::SplitterLayout(this);
    message_ = new gw::SplitterLayout(this);
    signalsSplit_ = new gw::SplitterLayout(this);
    buildPortSection(this);
    buildLayoutSection(this);
    buildSignalsSection(this);
    // What is right of the page's work stays empty.
    rest_ = new gw::Panel(this, wxS("rest"));
    // Nothing there to use: Tab passes it by.
    rest_->setFocusPolicy(1);

    auto* layoutBox = new wxBoxSizer(wxVERTICAL);
    layoutBox->Add(layoutPane_, 1, wxEXPAND);
    // Three nested splitters: the layout drawing with the signals grid, that pair beside the port
    // section, and all of it beside the empty rest. The sizes given to the outer two are widths.
    signalsSplit_->split(layoutBox, signalsPane_, false);
    message_->split(portPane_, signalsSplit_, true);
    outer_->split(message_, rest_, true);
    outer_->setPaneSizes(gw::scaleByDpi(this, kTransmitOuterPane), -1);
    message_->setPaneSizes(gw::scaleByDpi(this, kMessagePane), -1);
    signalsSplit_->relayout();
    message_->relayout();
    outer_->relayout();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(outer_, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(sizer);
    bindHelpIds();

    messages_.traits().owner = this;
    messagesRenderer_ = messages_.createRenderer<can::CanTransmitModel>();
    messagesEditor_.setCellRenderer(messagesRenderer_);
    messagesEditor_.setEditorFactory(&messages_);
    messagesEditor_.setModel(&messages_);
    signalsRenderer_ = signals_.createRenderer<can::CanTransmitSignalsModel>();
    signalsEditor_.setCellRenderer(signalsRenderer_);
    signalsEditor_.setEditorFactory(&signals_);
    signalsEditor_.setModel(&signals_);
    signals_.traits().setDefaultColumnWidths(*signalsGrid());
    fitPanesToColumns();

    // insertSignal() asks through this function, so the answer can be supplied without a modal
    // loop by putting another function here.
    runDialog_ = [](can::AddCanTransmitSignalDialog& dialog) { return dialog.ShowModal(); };

    portPanel_->portChanged.connect(this, [this](int) { onPortChanged(); });
    messagesGrid()->selectionChanged().connect(this,
                                               [this](const zarn::ModelSelection&) { onMessagesSelectionChanged(); });
    signalsGrid()->selectionChanged().connect(this,
                                              [this](const zarn::ModelSelection&) { onSignalsSelectionChanged(); });
    // An open cell editor commits before a button acts.
    removeMessageButton()->clicked().connect(this, [this] {
        messagesEditor_.closeEditor(zarn::CloseEditorAction::Commit);
        deleteMessages();
    });
    addMessageButton()->clicked().connect(this, [this] {
        messagesEditor_.closeEditor(zarn::CloseEditorAction::Commit);
        insertMessage();
    });
    clear_->clicked().connect(this, [this] {
        messagesEditor_.closeEditor(zarn::CloseEditorAction::Commit);
        clearPort();
    });
    removeSignalButton()->clicked().connect(this, [this] {
        signalsEditor_.closeEditor(zarn::CloseEditorAction::Commit);
        deleteSignals();
    });
    addSignalButton()->clicked().connect(this, [this] {
        signalsEditor_.closeEditor(zarn::CloseEditorAction::Commit);
        insertSignal();
    });
    // onAddGpsi() lets its exceptions out, unlike insertMessage() and insertSignal(), which report
    // their own. They have to be caught here, before they reach the event loop.
    gpsi_->clicked().connect(this, [this] {
        messagesEditor_.closeEditor(zarn::CloseEditorAction::Commit);
        gw::reportExceptions(this, [this] { onAddGpsi(); });
    });
    hexBox_->clicked.connect(this, [this](bool) { onHexClicked(); });
    frame::hexCanIdsChanged().connect(this, [this](bool) { applyHexSetting(); });

    Layout();
    // Runs after fitPanesToColumns(), so widths the user saved replace the computed ones; the
    // other way round they would be lost at each start.
    layoutSettings().loadFromApp();
    applyHexSetting();
    // With wxWidgets set to send update events only to windows that ask for them, the page would
    // get none without this style, and noted changes would wait until a command runs refresh().
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &CanTransmitTab::onUpdateUi, this);
}

CanTransmitTab::~CanTransmitTab()
{
    // Listening ends first, so no event can reach a page that is half taken down. The layout is
    // saved next, while the grids still have their models and columns.
    detach();
    layoutSettings().saveToApp();
    // The view points at a frame inside layoutDb_. Members are destroyed before the child windows,
    // so the view would outlive the frame it draws.
    messageView_->setFrame(nullptr);
    // The grids are windows that go after the models: they let go first.
    messagesGrid()->detachModel();
    signalsGrid()->detachModel();
    messagesEditor_.setCellRenderer({});
    signalsEditor_.setCellRenderer({});
    signals_.setMessage({});
}

// --- construction ---

void CanTransmitTab::buildPortSection(wxWindow* parent)
{
    portPane_ = new gw::Panel(parent, wxS("portSection"));
    portPanel_ = new can::CanPortPanel(portPane_);
    hexBox_ = new gw::CheckBox(portPane_, zarn::translate(u"Show CAN IDs in Hexadecimal"));
    hexBox_->SetValue(true);
    wxBoxSizer* grid = messagesEditor_.createGrid(portPane_, kEditorOptions);
    setUpCanGrid(*messagesGrid(), true);
    clear_ = new gw::Button(portPane_, wxID_ANY, zarn::translate(u"Clear Port").str(), canPageIcon(u"cross.png"));
    gpsi_ = new gw::Button(portPane_, wxID_ANY, zarn::translate(u"Add GPSi").str(), canPageIcon(u"navigate.png"));
    // Shown once a setup of a display with the GPS receiver arrives.
    gpsi_->Disable();
    gpsi_->Hide();
    const int gap = gw::standardSpacing();
    // Inserting at 0, 1 and 2 puts Clear Port, a gap and Add GPSi ahead of the buttons the editor
    // made itself.
    if (wxSizer* buttons = messagesEditor_.buttonSizer()) {
        buttons->Insert(0, clear_, 0, wxALIGN_CENTER_VERTICAL);
        buttons->Insert(1, gap, 0);
        buttons->Insert(2, gpsi_, 0, wxALIGN_CENTER_VERTICAL);
    }
    // The keyboard takes the section as it reads: the grid, its row of
    // buttons from the left, then the check box below them.
    if (wxWindow* first = messagesEditor_.button(gw::GenericModelEditor::Add)) {
        clear_->MoveBeforeInTabOrder(first);
        gpsi_->MoveBeforeInTabOrder(first);
    }
    if (wxWindow* last = messagesEditor_.button(gw::GenericModelEditor::Remove))
        hexBox_->MoveAfterInTabOrder(last);
    auto* hexRow = new wxBoxSizer(wxHORIZONTAL);
    hexRow->AddSpacer(gap);
    hexRow->Add(hexBox_, 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(portPanel_, 0, wxEXPAND);
    sizer->Add(grid, 1, wxEXPAND | wxTOP, gap);
    sizer->Add(hexRow, 0, wxEXPAND | wxTOP, gap);
    portPane_->SetSizer(sizer);
}

void CanTransmitTab::buildLayoutSection(wxWindow* parent)
{
    layoutPane_ = new gw::Panel(parent, wxS("messageLayout"));
    layoutHeading_ = new gw::LabelDivider(layoutPane_, zarn::translate(u"Message Layout"));
    messageView_ = new can::CanMessageView(layoutPane_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(layoutHeading_, 0, wxEXPAND);
    sizer->Add(messageView_, 1, wxEXPAND | wxTOP, gw::standardSpacing());
    layoutPane_->SetSizer(sizer);
}

void CanTransmitTab::buildSignalsSection(wxWindow* parent)
{
    signalsPane_ = new gw::Panel(parent, wxS("signals"));
    signalsHeading_ = new gw::LabelDivider(signalsPane_, zarn::translate(u"Signals"));
    wxBoxSizer* grid = signalsEditor_.createGrid(signalsPane_, kEditorOptions);
    setUpCanGrid(*signalsGrid(), true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(signalsHeading_, 0, wxEXPAND);
    sizer->Add(grid, 1, wxEXPAND | wxTOP, gw::standardSpacing());
    signalsPane_->SetSizer(sizer);
}

void CanTransmitTab::bindHelpIds()
{
    bindCanHelp("CanTransmitTab/hexadecimalIds", hexBox_);
    bindCanHelp("CanTransmitTab/messagesGrid", messagesGrid());
    // These two keys say signal but belong to the buttons of the messages grid; the help is looked
    // up by this exact text.
    bindCanHelp("CanTransmitTab/deleteSignalButton", removeMessageButton());
    bindCanHelp("CanTransmitTab/insertSignalButton", addMessageButton());
    bindCanHelp("CanTransmitTab/clearButton", clear_);
    bindCanHelp("CanTransmitTab/addGPSiButton", gpsi_);
    bindCanHelp("CanTransmitTab/frameDiv", layoutHeading_);
    bindCanHelp("CanTransmitTab/frameView", messageView_);
    bindCanHelp("CanTransmitTab/signalsDiv", signalsHeading_);
    bindCanHelp("CanTransmitTab/signalsGrid", signalsGrid());
}

// Loading in the constructor and saving in the destructor both use this list, so an entry added
// here is covered both ways.
zarn::SettingsPropertyList CanTransmitTab::layoutSettings()
{
    zarn::SettingsPropertyList list;
    list.add(outer_->stateSetting(u"CanTransmitTab/splitter/outer"));
    list.add(message_->stateSetting(u"CanTransmitTab/splitter/message"));
    list.add(signalsSplit_->stateSetting(u"CanTransmitTab/splitter/signals"));
    list.add(messagesEditor_.stateSetting(kMessagesStateKey));
    list.add(signalsEditor_.stateSetting(kTransmitSignalsStateKey));
    return list;
}

// The database gets one network with one empty frame. buildLayoutFrame() takes network 0 without a
// check, so the network has to exist from the start and must never be removed.
void CanTransmitTab::resetLayoutDatabase()
{
    layoutDb_ = std::make_unique<sdb::database>();
    layoutDb_->add_network()->add_frame();
}

// --- the setup ---

std::shared_ptr<SetupModel> CanTransmitTab::setupModel() const
{
    return std::dynamic_pointer_cast<SetupModel>(setup());
}

int CanTransmitTab::portIndex() const { return portPanel_->portIndex(); }

// Can be called again without harm: after the first call there is no item left to leave. The
// counted pointer keeps the old root alive until the listener is off it.
void CanTransmitTab::detach()
{
    if (listened_)
        listened_->removeListener(this);
    listened_.reset();
}

// Open editors commit while the models still hold the rows being edited. Then everything tied to
// the old setup is let go before the new one is attached, so no model mixes the two. Forgetting
// shownMessage_ makes refreshSignals() load the signals afresh instead of only repainting. Rows
// are cleared by hand because rebuildMessageList() returns early without a setup and would leave
// the old ones standing.
void CanTransmitTab::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(setup);
    messagesEditor_.closeEditor(zarn::CloseEditorAction::Commit);
    signalsEditor_.closeEditor(zarn::CloseEditorAction::Commit);
    portPanel_->setSetupModel(nullptr);
    signals_.setMessage({});
    signals_.setSetup(nullptr);
    detach();
    messages_.clear();
    shownMessage_.reset();

    const std::shared_ptr<SetupModel> model = setupModel();
    if (model) {
        portPanel_->setSetupModel(model);
        signals_.setSetup(model.get());
        listened_ = model->rootItem();
        if (listened_)
            listened_->addListener(this);
    }
    // Without a setup this is false as well, which hides the button. onAddGpsi() tests the display
    // again for itself.
    const bool gps = model && model->displayTypeInfo().hasUbloxGPS;
    gpsi_->Enable(gps);
    gpsi_->Show(gps);
    rebuildMessageList();
    refreshSignals();
    updateMessageLayout();
    Layout();
}

// --- change tracking and the deferred refresh ---

// A signal coming or going inside a message leaves the list of messages as
// it is: the signals model follows its message's children by itself.
bool CanTransmitTab::withinMessage(const SetupNodeEvent& event)
{
    // Only a group directly below an output item counts as a signal. A removal answers false even
    // there, so it is noted like any other change and not passed off as one inside a message.
    if (!event.node() || event.tid() != TID_GROUP || event.isItemRemoved())
        return false;
    const zarn::RCPtr<SetupItem> owner = event.node()->parentItem();
    return owner && owner->tid() == TID_OUTPUT;
}

// Nothing is read from the tree here. A command may send many events in a row, and the work for
// all of them is done once by refresh().
void CanTransmitTab::onSetupNodeEvent(const SetupNodeEvent& event)
{
    changes_.note(event, withinMessage(event), messages_.traits().inUpdate);
}

void CanTransmitTab::onUpdateUi(wxUpdateUIEvent& event)
{
    // Skipping lets the other handlers of the same update event run too.
    event.Skip();
    refresh();
}

void CanTransmitTab::refresh() { changes_.run(); }

void CanTransmitTab::rebuildMessageList()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model)
        return;
    // Taken before the rows are replaced, since currentMessage() looks the selected row up in the
    // present list. The new list may have the same message at another row, so the message is
    // remembered and not its number.
    const can::CanTransmitMsg remembered = currentMessage();
    const std::vector<can::CanTransmitMsg> collected = collectPortRows<can::CanTransmitMsg>(
        *model, portIndex(), &can::CanTransmitMsg::fromChannel,
        [](const can::CanTransmitMsg& message) { return message.isValid(); });
    showGridRows(
        messagesEditor_, messages_.rows(), collected, remembered,
        [](const can::CanTransmitMsg& a, const can::CanTransmitMsg& b) { return a.sameMessage(b); },
        [this](const std::vector<can::CanTransmitMsg>& rows) { messages_.setMessages(rows); },
        [this](const can::CanTransmitMsg& message) { return messages_.rowOf(message); });
}

void CanTransmitTab::applyColumnSetForPort()
{
    if (!setupModel())
        return;
    // An OBD-II port leaves the columns as the last other port had them, and an unchanged kind
    // costs nothing. For a real switch the state text is read before the columns change and put
    // back after the defaults, because the defaults would otherwise overwrite it.
    const int kind = portPanel_->portKind();
    if (kind == can::kCanPortObdii || kind == messages_.portMode())
        return;
    // The user's widths and sort survive the switch.
    const zarn::String state = messagesEditor_.stateText();
    messages_.setPortKind(uint16_t(kind));
    messages_.traits().setDefaultColumnWidths(*messagesGrid());
    messagesEditor_.setStateText(state);
    fitPanesToColumns();
}

// The panes start wide enough for their grids' columns where the window
// has the room: the empty area right of them gives way first.
void CanTransmitTab::fitPanesToColumns()
{
    // Room for the scroll bar and the spacing on both sides. With a 17 pixel bar and a spacing of
    // 5 that is 27. At normal scale, message columns of 600 then need 627, more than the 580
    // minimum, so the pane gets 627. Signal columns of 500 need 527, and 627 + 5 + 527 = 1159
    // stays below 1200, so the outer pane gets 1200.
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + 2 * gw::standardSpacing();
    const int messages = static_cast<int>(messagesGrid()->columnAxis().totalSize()) + bar;
    const int signalsWidth = static_cast<int>(signalsGrid()->columnAxis().totalSize()) + bar;
    const int messagePane = std::max(gw::scaleByDpi(this, kMessagePane), messages);
    const int outerPane =
        std::max(gw::scaleByDpi(this, kTransmitOuterPane), messagePane + gw::standardSpacing() + signalsWidth);
    message_->setPaneSizes(messagePane, -1);
    outer_->setPaneSizes(outerPane, -1);
    message_->relayout();
    outer_->relayout();
}

void CanTransmitTab::refreshSignals()
{
    // The column set is settled first, as this runs after each port change and the kind may
    // differ.
    applyColumnSetForPort();
    const can::CanTransmitMsg message = currentMessage();
    const zarn::RCPtr<SetupItem> item = message.item();
    // The same message as before needs only a repaint, which keeps the signal selection and an
    // open editor. With no message selected the test fails on purpose, and the signals model is
    // set to an empty message.
    if (item == shownMessage_ && item) {
        signalsGrid()->refreshAll();
        return;
    }
    signalsEditor_.closeEditor(zarn::CloseEditorAction::Commit);
    shownMessage_ = item;
    signals_.setMessage(message);
}

void CanTransmitTab::onPortChanged()
{
    rebuildMessageList();
    refreshSignals();
    updateMessageLayout();
}

void CanTransmitTab::onMessagesSelectionChanged()
{
    refreshSignals();
    updateMessageLayout();
}

// --- layout ---

const sdb::frame* CanTransmitTab::buildLayoutFrame()
{
    // The returned frame belongs to layoutDb_ and lives until the next call that finds a message.
    // Without a selected message null comes back and the database keeps its last frame.
    const can::CanTransmitMsg message = currentMessage();
    if (!message.item())
        return nullptr;
    // The definition belongs to the database and not to the frame, so it is added once and found
    // again on later calls.
    if (layoutDb_->find_attribute_definition(kFrameFormat) == nullptr) {
        auto definition = std::make_unique<sdb::attribute_definition>();
        definition->name = kFrameFormat;
        definition->object_type = sdb::object_type::frame;
        definition->default_value = sdb::value::make_integer(0);
        layoutDb_->add_attribute_definition(std::move(definition));
    }
    sdb::network* network = layoutDb_->network_at(0);
    // Taking frame 0 until none is left avoids counting over a list that shrinks. Afterwards the
    // new frame is the only one, which is why others can ask for frame 0.
    while (network->frame_count() > 0)
        network->remove_frame(network->frame_at(0));
    sdb::frame* frame = network->add_frame();
    const uint32_t id = uint32_t(message.canId());
    // The setup marks an extended id in bit 29, DBC in bit 31. So 0x200A0000 is cut to its 29 id
    // bits, 0x000A0000, and becomes 0x800A0000; a standard id such as 0x123 passes through
    // unchanged.
    frame->set_id((id & 0x1FFFFFFFu) | ((id & 0x20000000u) != 0 ? 0x80000000u : 0u));
    frame->set_dlc(message.dlc());
    frame->attributes().set(layoutDb_->find_attribute_definition(kFrameFormat),
                            sdb::value::make_integer(message.isCanFd() ? kFrameFormatCanFd : kFrameFormatClassic));
    // Every signal is added, in message order, so a signal's index in the frame equals its row in
    // the signals model. onSignalsSelectionChanged() relies on that.
    for (uint16_t i = 0, count = message.signalCount(); i < count; ++i) {
        const can::CanTransmitSignal signal(message.signalAt(i));
        sdb::signal_info info;
        info.name = zarn::toUtf8(signal.channelText());
        info.length = uint16_t(8 * signal.width());
        info.big_endian = signal.isBigEndian();
        info.value_type = layoutValueType(signal.type());
        const int byte = signal.bytePosition();
        // DBC names the top bit of the first byte for big endian and the lowest bit for little
        // endian. A signal at byte 2 starts at bit 8 * 2 + 7 = 23 or at bit 16. Its width counts
        // bytes, so 4 gives a length of 32 bits.
        info.start_bit = uint16_t(info.big_endian ? 8 * byte + 7 : 8 * byte);
        frame->add_signal()->set_info(info);
    }
    return frame;
}

void CanTransmitTab::updateMessageLayout()
{
    // The view lets go first because building the next frame deletes the one it is showing.
    messageView_->setFrame(nullptr);
    messageView_->setFrame(buildLayoutFrame());
    onSignalsSelectionChanged();
}

void CanTransmitTab::onSignalsSelectionChanged()
{
    const int row = currentSignalRow();
    const sdb::network* network = layoutDb_->network_count() > 0 ? layoutDb_->network_at(0) : nullptr;
    const sdb::frame* frame = network != nullptr && network->frame_count() > 0 ? network->frame_at(0) : nullptr;
    // The message is tested as well as the frame, since the database still holds the previous
    // frame when no message is selected. The row can also lie past the frame's signals while grid
    // and drawing are being brought up to date one after the other.
    if (frame == nullptr || row < 0 || size_t(row) >= frame->signal_count() || !currentMessage().item())
        messageView_->setSelectedDbcSignal(nullptr);
    else
        messageView_->setSelectedDbcSignal(frame->signal_at(size_t(row)));
}

// --- commands ---

void CanTransmitTab::insertMessage()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    const int port = portIndex();
    if (!model || port < 0)
        return;
    can::CanTransmitMsg made;
    // A true answer means that an exception was reported, so there is no new message to look for.
    if (gw::reportExceptions(this, [&] { made = can::CanTransmitMsg::createOnPort(*model, currentMessage(), port); }))
        return;
    // The new message gets its row only in this rebuild; before it, rowOf() could not find it.
    refresh();
    const int row = messages_.rowOf(made);
    if (row >= 0)
        selectGridRow(*messagesGrid(), row);
    else
        messagesGrid()->clearSelection();
}

void CanTransmitTab::deleteMessages()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model)
        return;
    // The row number is kept, not the message, so the selection stays in place. With rows 0 to 4
    // and row 2 deleted, row 2 is selected again and shows what was row 3. If the last row goes,
    // the number is past the end and this method selects nothing.
    const int remembered = firstSelectedRow(messagesEditor_.baseSelection());
    const std::vector<can::CanTransmitMsg> selected = selectedMessages();
    if (!selected.empty()) {
        SetupUndoScope scope(*model, zarn::translate(u"Delete CAN transmit messages"));
        for (can::CanTransmitMsg message : selected)
            if (!message.isPredefined()) {
                // Marked before the removal, so the refresh below rebuilds the list whatever the
                // events that follow are taken for. Predefined messages are passed over and stay.
                changes_.markRebuild();
                message.remove();
            }
    }
    refresh();
    if (remembered >= 0 && remembered < messages_.rowCount())
        selectGridRow(*messagesGrid(), remembered);
}

void CanTransmitTab::clearPort()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model || portIndex() < 0)
        return;
    const int remembered = firstSelectedRow(messagesEditor_.baseSelection());
    {
        SetupUndoScope scope(*model, zarn::translate(u"Clear CAN transmit items on %0").arg(portPanel_->portText()).str());
        // A copy, so the loop does not depend on the model's own list while messages leave the
        // setup.
        const std::vector<can::CanTransmitMsg> rows = messages_.rows();
        for (can::CanTransmitMsg message : rows) {
            changes_.markRebuild();
            if (!message.isPredefined())
                message.remove();
        }
    }
    refresh();
    // A predefined message that stays keeps its row selected.
    if (remembered >= 0 && remembered < messages_.rowCount())
        selectGridRow(*messagesGrid(), remembered);
}

void CanTransmitTab::insertSignal()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    can::CanTransmitMsg message = currentMessage();
    if (!model || !message.item())
        return;
    auto* dialog = new can::AddCanTransmitSignalDialog(this, model.get());
    // Centred on the Add button's bottom right corner, inside the screen's work area.
    dialog->centreOn(addSignalButton()->GetScreenRect().GetBottomRight());
    // The choice is read between the answer and Destroy(), while the dialog is still there. It has
    // been copied by the time the answer is tested, so cancelling needs no cleanup of its own.
    const int answer = runDialog_(*dialog);
    const can::AddCanTransmitSignalChoice choice = dialog->choice();
    dialog->Destroy();
    if (answer != wxID_OK)
        return;

    // Minus one when no signal is selected. The row selected afterwards is one further on: after
    // row 2 that is row 3, and without a selection row 0.
    const int after = currentSignalRow();
    gw::reportExceptions(this, [&] {
        SetupUndoScope scope(*model, zarn::translate(u"Add CAN transmit signal on %0").arg(portPanel_->portText()).str());
        can::CanTransmitSignal signal(message.insertSignal(after));
        zarn::GuardedPtr<Channel> source = choice.channel;
        if (choice.special) {
            // The type is written before the source. A special type ignores the channel from the
            // dialog and looks for one of its own.
            signal.setType(choice.type);
            source = nullptr;
            if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel())) {
                const zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> list =
                    unified->getFilterModel(kSpecialSourceKinds);
                if (const channels::ChannelFilterModel* channels = list.get()) {
                    // Once a source is set, later names no longer replace it. When none of the
                    // names exists, the first channel of the filtered list serves; with an empty
                    // list the signal keeps the source it was created with.
                    for (const char16_t* name : kSpecialSourceNames)
                        if (Channel* found = channels->findByName(zarn::String(name)); found && !source)
                            source = zarn::GuardedPtr<Channel>(found);
                    if (!source && channels->rowCount() > 0)
                        source = channels->item(0);
                }
            }
        }
        if (source)
            signal.setSourceChannel(source);
    });
    // Needed before the row count is read, as the signals model may not have the new row yet.
    refresh();
    const int row = after + 1;
    if (row < signals_.rowCount())
        selectGridRow(*signalsGrid(), row);
    updateMessageLayout();
}

void CanTransmitTab::deleteSignals()
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model)
        return;
    const int remembered = firstSelectedRow(messagesEditor_.baseSelection());
    // Items are collected before anything is removed, because row numbers shift. With rows 1 and 2
    // selected, removing row 1 would turn the old row 2 into row 1. The counted pointers also keep
    // the items alive through the loop.
    const std::vector<zarn::RCPtr<SetupItem>> selected = selectedSignals();
    if (!selected.empty()) {
        SetupUndoScope scope(*model, zarn::translate(u"Delete CAN transmit signals"));
        for (const zarn::RCPtr<SetupItem>& item : selected) {
            can::CanTransmitSignal signal(item);
            // Predefined signals survive even when they are part of the selection; the others are
            // still removed.
            if (can::isPredefinedSignal(signal))
                continue;
            changes_.markRebuild();
            signal.remove();
        }
    }
    refresh();
    if (remembered >= 0 && remembered < messages_.rowCount())
        selectGridRow(*messagesGrid(), remembered);
}

// --- the GPSi templates ---

namespace {

// One row of a template. The position is a byte offset within the message, the channel's value is
// the sent number times the multiplier plus the offset, and null units leave the signal's units
// untouched.
struct GpsiSignal {
    const char16_t* channel;
    uint16_t type;
    uint16_t position;
    double multiplier;
    double offset;
    const char* units;
};

// The name is a stem that gets the port number appended. The id is used as it stands, so each port
// sends these messages under the same ids.
struct GpsiMessage {
    const char16_t* name;
    zarn::CanId id;
    std::span<const GpsiSignal> signals;
};

// Type codes as CanTransmitSignal stores them; layoutValueType() reads the same numbering, where
// 34 is also a big endian float.
constexpr uint16_t kFloatBe = 34, kUnsigned16Be = 6, kSigned16Be = 8, kUnsigned8 = 11;

// Two 4 byte floats at bytes 0 and 4 fill the 8 bytes exactly.
constexpr GpsiSignal kPositionSignals[] = {
    {u"GPSi_Latitude", kFloatBe, 0, 1.0, 0.0, "angle:deg"},
    {u"GPSi_Longitude", kFloatBe, 4, 1.0, 0.0, "angle:deg"},
};
// Speed and course go in hundredths: a course of 359.99 degrees is sent as 35999, which fits 16
// unsigned bits. Altitude is signed so that heights below sea level can be sent. The last signal
// sits in byte 6, and byte 7 stays free.
constexpr GpsiSignal kOrientationSignals[] = {
    {u"GPSi_Speed", kUnsigned16Be, 0, 0.01, 0.0, "speed:mph"},
    {u"GPSi_Altitude", kSigned16Be, 2, 1.0, 0.0, "distance:ft"},
    {u"GPSi_Course", kUnsigned16Be, 4, 0.01, 0.0, "angle:deg"},
    {u"GPSi_SatelliteCount", kUnsigned8, 6, 1.0, 0.0, nullptr},
};
// Byte 4 stays free; the year goes as years since 2000.
constexpr GpsiSignal kDateTimeSignals[] = {
    {u"GPSi_Valid", kUnsigned8, 0, 1.0, 0.0, nullptr},
    {u"GPSi_YearUTC", kUnsigned8, 1, 1.0, 2000.0, nullptr},
    {u"GPSi_MonthUTC", kUnsigned8, 2, 1.0, 0.0, nullptr},
    {u"GPSi_DayUTC", kUnsigned8, 3, 1.0, 0.0, "time:day"},
    {u"GPSi_HoursUTC", kUnsigned8, 5, 1.0, 0.0, "time:hours"},
    {u"GPSi_MinutesUTC", kUnsigned8, 6, 1.0, 0.0, "time:min"},
    {u"GPSi_SecondsUTC", kUnsigned8, 7, 1.0, 0.0, "time:s"},
};
// onAddGpsi() pairs its names with these entries by index, so both follow this order.
const GpsiMessage kGpsiMessages[] = {
    {u"GPSi Position Tx", 0x0A0000 | zarn::kCanIdExtended, kPositionSignals},
    {u"GPSi Orientation Tx", 0x0A0001 | zarn::kCanIdExtended, kOrientationSignals},
    {u"GPSi Date Time Tx", 0x0A0002 | zarn::kCanIdExtended, kDateTimeSignals},
};
// The kind the GPS channels are looked up as.
constexpr uint32_t kGpsiChannelKind = 1024;
constexpr uint8_t kGpsiRate = 8;
// In bytes. Every template above has to end within it.
constexpr int kGpsiLength = 8;

} // namespace

bool CanTransmitTab::hasMessageNamed(const zarn::String& name) const
{
    // Looks at the rows of the shown port as they were last built, not at the whole setup;
    // onAddGpsi() checks the other channels separately.
    return std::any_of(messages_.rows().begin(), messages_.rows().end(),
                       [&](const can::CanTransmitMsg& message) { return message.name() == name; });
}

can::CanTransmitMsg CanTransmitTab::createGpsiMessage(const zarn::String& name, zarn::CanId id)
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model)
        return {};
    // An empty message is passed instead of the current one, so the template does not depend on
    // which row happens to be selected. What creation leaves at its defaults is then overwritten
    // below.
    can::CanTransmitMsg message = can::CanTransmitMsg::createOnPort(*model, {}, portIndex());
    message.setName(name);
    message.setRate(kGpsiRate);
    message.setCanId(id);
    message.setDlc(kGpsiLength);
    return message;
}

zarn::RCPtr<SetupItem> CanTransmitTab::addGpsiSignal(can::CanTransmitMsg& message, const zarn::String& channelName,
                                                     uint16_t type, uint16_t position, double multiplier,
                                                     double offset, const char* units)
{
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model)
        return {};
    // A display without that channel simply goes without the signal.
    const zarn::GuardedPtr<Channel> source = model->findChannelAs(channelName, kGpsiChannelKind);
    // Tested before the signal is inserted, so a missing channel leaves no signal without a source
    // behind.
    if (!source)
        return {};
    zarn::RCPtr<SetupItem> item = message.insertSignal(-1);
    if (!item)
        return {};
    can::CanTransmitSignal signal(item);
    // The source goes first, while the scaling is plain: the later scaling
    // writes then put the scaling channel in between.
    signal.setSourceChannel(source);
    // The template's values replace whatever type and position the new signal was given on
    // insertion.
    signal.setType(type);
    signal.setBytePosition(position);
    signal.setMultiplier(multiplier);
    signal.setOffset(offset);
    if (units != nullptr)
        signal.setUnits(zarn::units::UnitID(zarn::String(units)));
    return item;
}

void CanTransmitTab::onAddGpsi()
{
    // The setup stays with the command even if the page lets go of it.
    const std::shared_ptr<SetupModel> model = setupModel();
    if (!model || !model->displayTypeInfo().hasUbloxGPS || portIndex() < 0)
        return;
    // Ports count from 0 inside and from 1 in names, so port index 0 makes "GPSi Position Tx1".
    const zarn::String number = zarn::String::number(portIndex() + 1);
    std::vector<zarn::String> names;
    for (const GpsiMessage& templ : kGpsiMessages)
        names.push_back(zarn::String(templ.name) + number);
    // One existing name is enough to refuse all three messages, so a set is never half added
    // beside older ones. The first name found is the one reported.
    for (const zarn::String& name : names) {
        if (!hasMessageNamed(name))
            continue;
        const zarn::String text = zarn::translate(u"\"%0\" already exists").arg(name).str();
        // While message boxes are suppressed nobody could close one, so the text is stored for the
        // caller to fetch.
        if (gw::messageBoxSuppressCount() != 0)
            gw::msgbox::setAutomationLastError(text);
        else
            gw::AppMessageBox(text, wxOK | wxICON_WARNING, this);
        return;
    }
    // Channel names are the setup's: a name another port's message (or any
    // channel) has would be refused half-way, leaving a message under its
    // generated name. Nothing is made then.
    if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel()))
        for (const zarn::String& name : names)
            if (unified->findByName(name) != nullptr || unified->master().findByName(name) != nullptr)
                throw zarn::Exception(zarn::translate(u"A channel already exists called \"%0\"").arg(name).str());
    // Set before the first write, so both refreshes below, after success and after failure, build
    // the list anew.
    changes_.markRebuild();
    // A write the store refuses takes the whole step back.
    try {
        SetupUndoStep::run(*model,
                           zarn::translate(u"Add GPSi to CAN transmit on %0").arg(portPanel_->portText()).str(),
                           [&](SetupUndoScope&) {
                               for (size_t i = 0; i < names.size(); ++i) {
                                   can::CanTransmitMsg message = createGpsiMessage(names[i], kGpsiMessages[i].id);
                                   for (const GpsiSignal& signal : kGpsiMessages[i].signals)
                                       addGpsiSignal(message, zarn::String(signal.channel), signal.type,
                                                     signal.position, signal.multiplier, signal.offset, signal.units);
                               }
                           });
    } catch (...) {
        // The list is brought in line with the restored setup before the exception goes on to the
        // button's handler, which reports it.
        refresh();
        throw;
    }
    refresh();
}

// --- reveal ---

bool CanTransmitTab::selectMessage(const can::CanTransmitMsg& message)
{
    if (!message.item())
        return false;
    // The item's own port decides, so a reveal can switch the page to another port.
    const int port = storedPort(*message.item());
    if (port != portIndex()) {
        portPanel_->setPortIndex(port);
        // Called directly so that the rows are surely those of the new port before rowOf()
        // searches them.
        onPortChanged();
    }
    const int row = messages_.rowOf(message);
    if (row < 0)
        return false;
    selectGridRow(*messagesGrid(), row);
    return true;
}

bool CanTransmitTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    if (!item || !setupModel())
        return false;
    // An output item is a message itself. A group is taken as a signal and found through its
    // parent: the message is selected first, then the signal within it. Other kinds are refused,
    // which lets the tab control's owner try its next page.
    if (item->tid() == TID_OUTPUT)
        return selectMessage(can::CanTransmitMsg::fromItem(item, storedPort(*item)));
    if (item->tid() != TID_GROUP)
        return false;
    const zarn::RCPtr<SetupItem> parent = item->parentItem();
    if (!parent || !selectMessage(can::CanTransmitMsg::fromItem(parent, storedPort(*parent))))
        return false;
    // The signals model must hold this message before the signal is searched in it. If the
    // selection change has already loaded it, this only repaints.
    refreshSignals();
    const int row = signals_.rowOf(can::CanTransmitSignal(item));
    if (row < 0)
        return false;
    selectGridRow(*signalsGrid(), row);
    return true;
}

// --- the hexadecimal setting ---

void CanTransmitTab::applyHexSetting()
{
    const bool hex = frame::hexCanIdsShown();
    hexBox_->SetValue(hex);
    // The ids are stored as numbers either way and only their text changes, so the rows stay and
    // the grid is just redrawn.
    messages_.setCanIdFlags(hex ? 0 : 2);
    messages_.notifySelectionReset();
    messagesGrid()->refreshAll();
}

void CanTransmitTab::onHexClicked()
{
    // The main window keeps the setting and tells every window; without its
    // command the box goes back to what the setting says.
    toggleHexCanIds();
    applyHexSetting();
}

// --- grids ---

gw::AbstractModelGrid* CanTransmitTab::messagesGrid() const { return messagesEditor_.grid(); }
gw::AbstractModelGrid* CanTransmitTab::signalsGrid() const { return signalsEditor_.grid(); }
gw::Button* CanTransmitTab::addMessageButton() const { return messagesEditor_.button(gw::GenericModelEditor::Add); }
gw::Button* CanTransmitTab::removeMessageButton() const
{
    return messagesEditor_.button(gw::GenericModelEditor::Remove);
}
gw::Button* CanTransmitTab::addSignalButton() const { return signalsEditor_.button(gw::GenericModelEditor::Add); }
gw::Button* CanTransmitTab::removeSignalButton() const
{
    return signalsEditor_.button(gw::GenericModelEditor::Remove);
}

can::CanTransmitMsg CanTransmitTab::currentMessage() const
{
    // The first selected row counts as the current one when several are selected. The upper bound
    // matters while rows are being replaced, as the selection may still name a row that is gone.
    // Callers recognise the empty answer by its missing item.
    const int row = firstSelectedRow(messagesEditor_.baseSelection());
    if (row < 0 || row >= messages_.rowCount())
        return {};
    return messages_.rows()[size_t(row)];
}

std::vector<can::CanTransmitMsg> CanTransmitTab::selectedMessages() const
{
    std::vector<can::CanTransmitMsg> found;
    // Each row counts once, however many of its cells are selected. Rows outside the list are left
    // out, so the result can be shorter than the selection.
    for (const int row : messagesEditor_.baseSelection().uniqueRows())
        if (row >= 0 && row < messages_.rowCount())
            found.push_back(messages_.rows()[size_t(row)]);
    return found;
}

std::vector<zarn::RCPtr<SetupItem>> CanTransmitTab::selectedSignals() const
{
    std::vector<zarn::RCPtr<SetupItem>> found;
    // A row without an item is skipped, so callers get no null pointers.
    for (const int row : signalsEditor_.baseSelection().uniqueRows())
        if (zarn::RCPtr<SetupItem> item = signals_.itemAt(row))
            found.push_back(std::move(item));
    return found;
}

// Minus one without a selection. The row is one of the model, not of the sorted view, which is
// what makes it usable as an index into the message's signals.
int CanTransmitTab::currentSignalRow() const { return firstSelectedRow(signalsEditor_.baseSelection()); }


} // namespace vantic::cantab
