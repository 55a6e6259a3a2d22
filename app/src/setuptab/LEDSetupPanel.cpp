/*
 * Builds the LED page, fills it from a setup and writes the user's edits back. setSetup binds a
 * new leds::LEDModel to the grid, pickers and form, then calls refresh, which copies the stored
 * values into the controls. Edits travel the other way through the on... handlers, and most of
 * those return at once while updating_ is set, so filling a control is not mistaken for an edit.
 * The grid and the property form hold plain pointers to objects this panel owns, so releaseModel
 * has to detach them before model_ or merged_ is destroyed. A check box chooses between two pages,
 * the LED list and the rules page, and also decides whose brightness levels are shown.
 */
#include "setuptab/LEDSetupPanel.h"

#include "setuptab/LEDRulesSetup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/LEDSetup.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <channels/pickers/ChannelPropertyEditors.h>

#include <leds/model/LEDModel.h>

#include <opalite5/Identifiers.h>

#include <setup/channels/Channel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/tabs/PageContainerSizer.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/property/PropertyMerger.h"
#include "zarn/property/PropertyModel.h"

namespace vantic::setuptab {

namespace gw = zarn::gui::wx;

namespace {

// What can drive the brightness and the shift lights: numeric outputs.
constexpr uint32_t kLedChannelMask = 1024;
// These two bounds limit the Min and Max boxes as well as the levels read from or written to the
// setup.
constexpr int kLowestLevel = 0;
constexpr int kHighestLevel = 11;
// Start and step that the fields show when the model reports no limits of its own; setSetup puts
// them back for each new setup.
constexpr double kDefaultShiftStart = 8000.0;
constexpr double kDefaultShiftStep = 100.0;
// Rows the grid is high before a setup gives it its LEDs.
constexpr int kInitialGridRows = 10;
constexpr int kMinimumColumnWidth = 48;
// The two sample texts are only measured, never displayed: their widths size the grid and the
// form.
const char16_t* const kGridSample = u"1 - YELLOW XXXXXXXXXXX: 999999999999999999";
const char16_t* const kFormSample = u"Flash Channel: 9999999";
// Splitter positions are saved under this key, so changing the string loses the ones users already
// have.
const char16_t* const kSplitterKey = u"LEDSetupPanel/ledsGridSplitter";

zarn::String tr(const char16_t* text)
{
    return zarn::translate(text);
}

// The text's width in the default GUI font, as a screen draws it.
int sampleWidth(const char16_t* text)
{
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return dc.GetTextExtent(gw::toWx(zarn::String(text))).x;
}

// Turns a level stored as a double into a whole one by dropping the fraction and then limiting it:
// 7.9 gives 7, 12.4 gives 11 and -3.0 gives 0.
int clampLevel(double level)
{
    // NaN and both infinities become 0, so positive infinity does not end up at the highest level.
    if (!std::isfinite(level))
        return 0;
    // The limit is applied while the value is still a double, because converting a double outside
    // int's range to int is undefined behaviour.
    return static_cast<int>(std::clamp(std::trunc(level), double(kLowestLevel), double(kHighestLevel)));
}

// The window bound to its help id.
template <typename Window>
Window* helped(const char* id, Window* window)
{
    gw::setHelpId(id, window);
    return window;
}

void showWithChildren(wxWindow* window, bool shown)
{
    // A null window is skipped, so callers can pass a control without testing it first.
    if (window != nullptr)
        window->Show(shown);
}

} // namespace

// The order of the steps matters: layoutControls uses the windows from makeControls and creates
// splitter_, which settings() dereferences when the saved state is loaded at the end.
LEDSetupPanel::LEDSetupPanel(wxWindow* parent) : SetupPanel(parent, "LEDSetupPanel")
{
    // The LED form's texts and channel pickers.
    gw::registerCorePolicyEditors();
    // Editors are registered before makeControls creates the property form that relies on them.
    channels::registerChannelPropertyEditors();
    makeControls();
    layoutControls();
    connectHandlers();
    settings().loadFromApp();
}

// Members are destroyed before the base window deletes its child windows, so the grid and form
// would outlive model_ and merged_ with pointers to them. Releasing the model here prevents that,
// and the splitter state is saved while splitter_ still exists.
LEDSetupPanel::~LEDSetupPanel()
{
    unwatch(watchedRoot_);
    settings().saveToApp();
    releaseModel();
}

void LEDSetupPanel::makeControls()
{
    brightnessDiv_ = helped("LEDSetupPanel/brightnessDiv", new gw::LabelDivider(this, tr(u"Brightness")));
    brightnessChannelLabel_ = helped("LEDSetupPanel/brightnessChannelLabel", new gw::Label(this, tr(u"Channel [%%]")));
    brightnessChannel_ = helped("LEDSetupPanel/brightnessChannel", new channels::ChannelPicker(this));
    minimumLabel_ = helped("LEDSetupPanel/brightnessMinLabel", new gw::Label(this, tr(u"Min")));
    minimum_ = helped("LEDSetupPanel/brightnessMin", new gw::SpinBox(this, kLowestLevel, kHighestLevel, 1));
    maximumLabel_ = helped("LEDSetupPanel/brightnessMaxLabel", new gw::Label(this, tr(u"Max")));
    maximum_ = helped("LEDSetupPanel/brightnessMax", new gw::SpinBox(this, kLowestLevel, kHighestLevel, 7));
    ledsDiv_ = helped("LEDSetupPanel/ledsDiv", new gw::LabelDivider(this, tr(u"LEDs")));
    ruleBased_ = new gw::CheckBox(this, tr(u"Use Rule Based Setup"));

    // The grid, form, flash and shift-light controls are children of this inner panel, not of the
    // page itself, so they appear and disappear together when the rules page takes over.
    listPage_ = new gw::Panel(this);
    listPage_->SetName("ledListPage");
    grid_ = new gw::ModelGridAuto(listPage_);
    gw::GridHeader::create(*grid_);
    // Extended selection lets the user pick several LEDs at once, which updatePropertyForm answers
    // with one merged form.
    grid_->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    grid_->columnAxis().setMinSize(static_cast<float>(FromDIP(kMinimumColumnWidth)));
    gw::setHelpId("LEDSetupPanel/ledsGrid", grid_);
    form_ = helped("LEDSetupPanel/ledProperties", new gw::PropertyForm(listPage_));
    flashDiv_ = helped("LEDSetupPanel/flashDiv", new gw::LabelDivider(listPage_, tr(u"Flash")));
    flashLabel_ = helped("LEDSetupPanel/flashChannelLabel", new gw::Label(listPage_, tr(u"Flash Rate")));
    flashRate_ = helped("LEDSetupPanel/flashChannel", new gw::UIntEdit(listPage_, 0, 10));
    shiftLightsDiv_ = helped("LEDSetupPanel/shiftLightsDiv", new gw::LabelDivider(listPage_, tr(u"Shift Lights")));
    shiftChannelLabel_ = helped("LEDSetupPanel/channelLabel", new gw::Label(listPage_, tr(u"Channel")));
    shiftChannel_ = helped("LEDSetupPanel/channel", new channels::ChannelPicker(listPage_));
    startLabel_ = helped("LEDSetupPanel/startLabel", new gw::Label(listPage_, tr(u"Start")));
    start_ = helped("LEDSetupPanel/startValue", new gw::DoubleEdit(listPage_));
    incrementLabel_ = helped("LEDSetupPanel/incrementLabel", new gw::Label(listPage_, tr(u"Increment")));
    increment_ = helped("LEDSetupPanel/incrementValue", new gw::DoubleEdit(listPage_));
    calculate_ = helped("LEDSetupPanel/calculateButton", new gw::Button(listPage_, tr(u"Calculate")));

    rulesPage_ = helped("LEDSetupPanel/ledRulesSetup", new LEDRulesSetup(this));
}

void LEDSetupPanel::layoutControls()
{
    const int spacing = gw::standardSpacing();
    // Two columns, labels then controls; the growable index counts from zero, so it is the control
    // column that takes the extra width.
    const auto twoColumns = [spacing] {
        auto* grid = new wxFlexGridSizer(2, spacing, spacing);
        grid->AddGrowableCol(1, 1);
        return grid;
    };
    // The sizer fills its cells from left to right, so a row without a label needs a spacer in the
    // first cell; otherwise the Calculate button would land in the label column.
    const auto addRow = [](wxFlexGridSizer* grid, wxWindow* label, wxWindow* control) {
        if (label != nullptr)
            grid->Add(label, 0, wxALIGN_CENTRE_VERTICAL);
        else
            grid->AddStretchSpacer();
        grid->Add(control, 0, wxEXPAND);
    };

    // The LED list page: grid and form side by side, then flash and shift lights.
    splitter_ = new gw::SplitterLayout(listPage_);
    splitter_->split(grid_, form_);
    const int gridWidth = sampleWidth(kGridSample);
    // The row height is held to at least one pixel so the minimum height cannot collapse to zero.
    // With rows of 20 pixels the grid starts 10 * 20 = 200 pixels high.
    grid_->SetMinSize(wxSize(gridWidth, kInitialGridRows * std::max(1, static_cast<int>(grid_->rowAxis().defaultSize()))));
    form_->SetMinSize(wxSize(sampleWidth(kFormSample), -1));
    // The grid's pane gets a tenth more than the sample text: 300 pixels of text make a pane of
    // 330.
    splitter_->setPaneSizes(gridWidth + gridWidth / 10, -1);

    auto* flash = twoColumns();
    addRow(flash, flashLabel_, flashRate_);
    auto* shift = twoColumns();
    addRow(shift, shiftChannelLabel_, shiftChannel_);
    addRow(shift, startLabel_, start_);
    addRow(shift, incrementLabel_, increment_);
    addRow(shift, nullptr, calculate_);

    auto* list = new wxBoxSizer(wxVERTICAL);
    list->Add(splitter_, 1, wxEXPAND | wxBOTTOM, spacing);
    list->Add(flashDiv_, 0, wxEXPAND | wxBOTTOM, spacing);
    list->Add(flash, 0, wxEXPAND | wxBOTTOM, spacing);
    list->Add(shiftLightsDiv_, 0, wxEXPAND | wxBOTTOM, spacing);
    list->Add(shift, 0, wxEXPAND);
    listPage_->SetSizer(list);

    // The panel: brightness, the switch, then the page on show.
    auto* brightness = twoColumns();
    addRow(brightness, brightnessChannelLabel_, brightnessChannel_);
    addRow(brightness, minimumLabel_, minimum_);
    addRow(brightness, maximumLabel_, maximum_);

    // Both pages share one place in the layout, and the list page is shown until refreshSetupType
    // or a click on the check box picks the other.
    pages_ = new gw::PageContainerSizer();
    pages_->addPage(listPage_);
    pages_->addPage(rulesPage_);
    pages_->setCurrentPage(listPage_);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(brightnessDiv_, 0, wxEXPAND | wxBOTTOM, spacing);
    sizer->Add(brightness, 0, wxEXPAND | wxBOTTOM, spacing);
    sizer->Add(ledsDiv_, 0, wxEXPAND | wxBOTTOM, spacing);
    sizer->Add(ruleBased_, 0, wxBOTTOM, spacing);
    sizer->Add(pages_, 1, wxEXPAND);
    SetSizer(sizer);
}

void LEDSetupPanel::connectHandlers()
{
    ruleBased_->clicked.connect(this, [this](bool ticked) { onRuleBasedChanged(ticked); });
    brightnessChannel_->channelChanged.connect(
        this, [this](const zarn::GuardedPtr<Channel>& channel) { onBrightnessChannel(channel); });
    // The new value in the signal is ignored, since onBrightnessLevel reads it from the box; the
    // flag tells it which of the two levels is meant.
    minimum_->valueChanged.connect(this, [this](int) { onBrightnessLevel(minimum_, false); });
    maximum_->valueChanged.connect(this, [this](int) { onBrightnessLevel(maximum_, true); });
    flashRate_->valueChanged.connect(this, [this](uint64_t value) { onFlashRate(value); });
    shiftChannel_->channelChanged.connect(
        this, [this](const zarn::GuardedPtr<Channel>& channel) { onShiftLightChannel(channel); });
    calculate_->clicked().connect(this, [this] { onCalculate(); });
    // The form follows the grid's selection through this signal; setSetup also calls
    // updatePropertyForm directly for a freshly bound model.
    grid_->baseSelectionChanged().connect(this, [this](const zarn::ModelSelection&) { updatePropertyForm(); });
}

// The list is built anew on each call, for loading in the constructor and saving in the
// destructor. It needs splitter_, so it cannot be called before layoutControls.
zarn::SettingsPropertyList LEDSetupPanel::settings()
{
    zarn::SettingsPropertyList list;
    list.add(splitter_->stateSetting(kSplitterKey));
    return list;
}

// Null without a setup and also when the setup's LED object is of another type, so callers have to
// test the result.
channels::LEDSetup* LEDSetupPanel::ledSetup() const
{
    SetupModel* setup = setupModel();
    return setup ? dynamic_cast<channels::LEDSetup*>(&setup->ledSetup()) : nullptr;
}

// A missing LED setup, a missing gauge and an invalid gauge all come back as null, which leaves
// callers a single test to make.
zarn::RCPtr<SetupItem> LEDSetupPanel::rulesGauge() const
{
    channels::LEDSetup* leds = ledSetup();
    const zarn::RCPtr<SetupItem> gauge = leds ? leds->ruleSetupItem() : nullptr;
    return gauge && gauge->isValid() ? gauge : nullptr;
}

wxWindow* LEDSetupPanel::currentPage() const
{
    // Null when no page is current or when the current item holds something other than a window.
    wxSizerItem* item = pages_->currentItem();
    return item ? item->GetWindow() : nullptr;
}

wxWindow* LEDSetupPanel::brightnessDivider() const { return brightnessDiv_; }
wxWindow* LEDSetupPanel::brightnessChannelLabel() const { return brightnessChannelLabel_; }
wxWindow* LEDSetupPanel::minimumLabel() const { return minimumLabel_; }
wxWindow* LEDSetupPanel::maximumLabel() const { return maximumLabel_; }
wxWindow* LEDSetupPanel::flashDivider() const { return flashDiv_; }
wxWindow* LEDSetupPanel::shiftLightsDivider() const { return shiftLightsDiv_; }

// Sets the smallest size from a row count, keeping the width of the sample text: 16 rows of 20
// pixels ask for 320 pixels of height.
void LEDSetupPanel::setGridMinimumSize(int rows)
{
    const int rowHeight = std::max(1, static_cast<int>(grid_->rowAxis().defaultSize()));
    grid_->SetMinSize(wxSize(sampleWidth(kGridSample), rows * rowHeight));
}

// The grid and form let go of the LED model before it goes.
void LEDSetupPanel::releaseModel()
{
    // The form may be showing merged_ or a property model handed out by model_, so it lets go
    // first. The grid follows, including its editor factory, which is model_ itself, and only then
    // is model_ destroyed.
    form_->setModel(nullptr);
    merged_.reset();
    grid_->detachModel();
    grid_->setEditorFactory(nullptr);
    grid_->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>());
    model_.reset();
}

// Replaces the setup; a null one leaves the page without a model, and the handlers that need one
// then do nothing.
void LEDSetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    // Held to the end of the function, because the setters below can emit change signals that the
    // handlers would otherwise write into the new setup.
    const Updating updating(*this);
    // The old root is dropped before setup_ changes; a new one is watched further down only if
    // there is a document.
    unwatch(watchedRoot_);
    setup_ = std::move(setup);
    rulesPage_->setSetup(setup_);

    releaseModel();
    // Clears what the previous setup left behind. Start and increment need this because refresh
    // leaves them alone when the model has no limit or step to report.
    shiftChannel_->setChannelModel({});
    start_->setValue(kDefaultShiftStart);
    increment_->setValue(kDefaultShiftStep);

    SetupModel* document = setupModel();
    if (document == nullptr) {
        brightnessChannel_->setChannelModel({});
        return;
    }
    // From here on a document exists. The list of channels on offer stays empty if its channel
    // model is not a UnifiedChannelModel, and both pickers then receive that empty list.
    watch(watchedRoot_, document->storeRootItem());
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> offered;
    if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&document->channelModel()))
        offered = unified->getFilterModel(kLedChannelMask);
    brightnessChannel_->setChannelModel(offered);
    shiftChannel_->setChannelModel(offered);

    model_ = std::make_unique<leds::LEDModel>(std::dynamic_pointer_cast<SetupModel>(setup_));
    grid_->setModel(model_.get());
    // Wide enough for every title and the longest names.
    gw::applyDefaultColumnWidths(*grid_, model_->traits());
    // The model doubles as the grid's editor factory, which is why releaseModel has to clear this
    // pointer too.
    grid_->setEditorFactory(model_.get());
    grid_->setCellRenderer(model_->createRenderer());
    // Replaces the provisional height with one row per LED plus two: 14 LEDs reserve 16 rows.
    setGridMinimumSize(model_->rowCount(zarn::ModelIndex::invalid()) + 2);

    // The flash and shift-light groups are shown or hidden as a whole, divider and labels
    // included, according to what the model says the display supports.
    const bool flash = model_->hasFlashRate();
    for (wxWindow* window : {static_cast<wxWindow*>(flashDiv_), static_cast<wxWindow*>(flashLabel_),
                             static_cast<wxWindow*>(flashRate_)})
        showWithChildren(window, flash);
    const bool shift = model_->canCalculateShiftLights();
    for (wxWindow* window : {static_cast<wxWindow*>(shiftLightsDiv_), static_cast<wxWindow*>(shiftChannelLabel_),
                             static_cast<wxWindow*>(shiftChannel_), static_cast<wxWindow*>(startLabel_),
                             static_cast<wxWindow*>(start_), static_cast<wxWindow*>(incrementLabel_),
                             static_cast<wxWindow*>(increment_), static_cast<wxWindow*>(calculate_)})
        showWithChildren(window, shift);
    showBrightness(setup_->displayTypeInfo());

    refresh();
    // The first call places the list page as a single item; the second arranges its contents,
    // where controls have just been shown or hidden.
    Layout();
    listPage_->Layout();
    // releaseModel emptied the form, so it is filled again from whatever is selected in the newly
    // bound grid.
    updatePropertyForm();
}

// Chooses at most one way to set the brightness. A non-zero variableLEDBrightnessRID shows the
// channel picker; zero together with night mode shows Min and Max; zero without night mode hides
// both and the divider with them.
void LEDSetupPanel::showBrightness(const DisplayTypeInfo& info)
{
    const bool channel = info.variableLEDBrightnessRID != 0;
    const bool levels = info.variableLEDBrightnessRID == 0 && info.hasNightMode;
    showWithChildren(brightnessChannelLabel_, channel);
    showWithChildren(brightnessChannel_, channel);
    for (wxWindow* window : {static_cast<wxWindow*>(minimumLabel_), static_cast<wxWindow*>(minimum_),
                             static_cast<wxWindow*>(maximumLabel_), static_cast<wxWindow*>(maximum_)})
        showWithChildren(window, levels);
    showWithChildren(brightnessDiv_, channel || levels);

    // A display whose brightness travels on its own CAN signal keeps fixed levels.
    const bool editable = info.usesBrightnessChannel();
    for (wxWindow* window : {static_cast<wxWindow*>(brightnessChannelLabel_), static_cast<wxWindow*>(brightnessChannel_),
                             static_cast<wxWindow*>(minimumLabel_), static_cast<wxWindow*>(minimum_),
                             static_cast<wxWindow*>(maximumLabel_), static_cast<wxWindow*>(maximum_)})
        window->Enable(editable);
}

// Copies the setup's current state into the controls and can be called repeatedly; without a model
// it does nothing.
void LEDSetupPanel::refresh()
{
    if (!model_)
        return;
    const FrozenRefresh frozen(*this);
    const Updating updating(*this);
    refreshBrightness();
    flashRate_->setValue(static_cast<uint64_t>(model_->flashRate()));

    // Has to run before shiftLightSource is read below, so that the picker gets the source as it
    // is now.
    model_->refreshShiftLightSource();
    if (const zarn::RCPtr<SetupItem>& source = model_->shiftLightSource())
        shiftChannel_->setChannelItem(source);
    else
        shiftChannel_->clearChannel();
    // NaN stands for no value here, and the field then keeps its content: the defaults from
    // setSetup, or what the user has typed but not yet calculated with.
    if (const double first = model_->firstShiftLightLimit(); !std::isnan(first))
        start_->setValue(first);
    if (const double step = model_->shiftLightStep(); !std::isnan(step))
        increment_->setValue(step);
    model_->notifySelectionReset();
    // The form reads its rows again as the grid does: a limit gives the LED
    // its shift-light channel, an undo another one.
    if (form_->model() != nullptr)
        form_->refreshValues();

    const DisplayTypeInfo& info = setup_->displayTypeInfo();
    // Zero means the display has no brightness reference to look up, so the picker is cleared.
    // Otherwise a missing event manager output shows as an empty picker.
    if (info.variableLEDBrightnessRID != 0) {
        const zarn::RCPtr<SetupItem> manager = setupModel()->findEventManagerOutput();
        brightnessChannel_->setChannelItem(manager ? manager->getReference(info.variableLEDBrightnessRID) : nullptr);
    } else {
        brightnessChannel_->clearChannel();
    }
    refreshSetupType(info);
}

// Picks the page from the two gauge types the display offers, where zero means that kind is not
// available. Without LED information the check box and page stay as they are.
void LEDSetupPanel::refreshSetupType(const DisplayTypeInfo& info)
{
    if (!info.leds)
        return;
    const uint16_t plain = info.leds->ledGaugeType;
    const uint16_t rules = info.leds->rulesGaugeType;
    // There is a choice to offer only when both types exist. With plain = 5 and rules = 0 the box
    // is hidden and the list page shown; with plain = 0 and rules = 5 it is hidden and the rules
    // page shown.
    ruleBased_->Show(plain != 0 && rules != 0);
    bool ticked = false;
    if (plain != 0 && rules != 0) {
        // With both kinds available the rules gauge's enabled flag decides. If the gauge is
        // missing or the flag cannot be read, the box stays unticked.
        uint8_t enabled = 0;
        if (const zarn::RCPtr<SetupItem> gauge = rulesGauge(); gauge && gauge->getValueTP<uint8_t>(VID_ENABLED, &enabled))
            ticked = enabled != 0;
    } else {
        ticked = plain == 0;
    }
    // The value is set even on a hidden check box, because refreshBrightness reads it to decide
    // which levels to show.
    ruleBased_->SetValue(ticked);
    showRulesPage(ticked);
}

void LEDSetupPanel::showRulesPage(bool rules)
{
    wxWindow* page = rules ? static_cast<wxWindow*>(rulesPage_) : listPage_;
    // Returning early when the page is already showing spares a layout on each refresh.
    if (currentPage() == page)
        return;
    pages_->setCurrentPage(page);
    Layout();
}

void LEDSetupPanel::refreshBrightness()
{
    if (!model_)
        return;
    // refresh already holds this guard, but onRuleBasedChanged calls here without one, and setting
    // the boxes must not run onBrightnessLevel.
    const Updating updating(*this);
    int minimum = model_->minBrightness();
    int maximum = model_->maxBrightness();
    if (ruleBased_->GetValue()) {
        if (const zarn::RCPtr<SetupItem> gauge = rulesGauge()) {
            // The rules gauge stores its levels as doubles; one that cannot be read counts as 0.
            // If there is no gauge, the model's levels read above remain.
            double high = 0.0;
            double low = 0.0;
            if (!gauge->getValueTP<double>(VID_MAX, &high))
                high = 0.0;
            if (!gauge->getValueTP<double>(VID_MIN, &low))
                low = 0.0;
            maximum = clampLevel(high);
            minimum = clampLevel(low);
        }
    }
    // Levels from the model have not been limited yet, so a stored 15 is shown as 11.
    minimum_->setValue(std::clamp(minimum, kLowestLevel, kHighestLevel));
    maximum_->setValue(std::clamp(maximum, kLowestLevel, kHighestLevel));
}

// Switches the setup to the other LED gauge type as one undo step, then shows the matching page
// and its levels.
void LEDSetupPanel::onRuleBasedChanged(bool ticked)
{
    if (updating_ || !setup_)
        return;
    channels::LEDSetup* leds = ledSetup();
    const DisplayTypeInfo& info = setup_->displayTypeInfo();
    if (leds != nullptr && info.leds) {
        // refreshSetupType offers the check box only when both types are non-zero, so either
        // choice names an existing type.
        const uint16_t kind = ticked ? info.leds->rulesGaugeType : info.leds->ledGaugeType;
        SetupUndoStep::run(*setup_, tr(ticked ? u"Use Rule Based LED Setup" : u"Use Non-Rule Based LED Setup"),
                           [&](SetupUndoScope&) { leds->changeSetupType(kind); });
    }
    showRulesPage(ticked);
    refreshBrightness();
}

void LEDSetupPanel::onBrightnessChannel(const zarn::GuardedPtr<Channel>& channel)
{
    if (updating_ || !setup_)
        return;
    const DisplayTypeInfo& info = setup_->displayTypeInfo();
    if (!info.usesBrightnessChannel())
        return;
    // Covers the write and the repair in the catch block: putting the old channel back into the
    // picker must not start another edit.
    const Updating updating(*this);
    const uint16_t reference = info.variableLEDBrightnessRID;
    try {
        // A refused reference takes the whole step back with it.
        SetupUndoStep::run(*setup_, tr(u"Set Brightness Channel"), [&](SetupUndoScope&) {
            // Without an event manager output the step ends with nothing written.
            const zarn::RCPtr<SetupItem> manager = setupModel()->findEventManagerOutput();
            if (!manager)
                return;
            // An empty channel, or one with no item behind it, removes the reference instead of
            // setting one.
            if (const zarn::RCPtr<SetupItem> target = channel ? brightnessChannel_->getChannelItemRef() : nullptr)
                manager->setReference(reference, VID_NAME, target);
            else
                manager->removeReference(reference);
        });
    } catch (const std::exception& error) {
        // The picker still shows the refused channel, so the stored reference is looked up again
        // and displayed before the message appears.
        const zarn::RCPtr<SetupItem> manager = setupModel()->findEventManagerOutput();
        brightnessChannel_->setChannelItem(manager ? manager->getReference(reference) : nullptr);
        gw::messageBoxOrQueue(zarn::fromUtf8(error.what()), this);
    }
}

void LEDSetupPanel::onBrightnessLevel(gw::SpinBox* box, bool maximum)
{
    if (updating_ || !model_)
        return;
    const Updating updating(*this);
    const int value = box->value();
    const uint8_t level = static_cast<uint8_t>(std::clamp(value, kLowestLevel, kHighestLevel));
    // The model and the rules gauge are written in the same step, so a single undo restores both
    // and they do not drift apart. Without a rules gauge only the model is written.
    SetupUndoStep::run(*setup_, tr(maximum ? u"Set Brightness Max" : u"Set Brightness Min"), [&](SetupUndoScope&) {
        if (maximum)
            model_->setMaxBrightness(level);
        else
            model_->setMinBrightness(level);
        // Both LED setups carry the same levels.
        if (const zarn::RCPtr<SetupItem> gauge = rulesGauge())
            gauge->setValueT<double>(maximum ? VID_MAX : VID_MIN, static_cast<double>(value));
    });
}

void LEDSetupPanel::onFlashRate(uint64_t value)
{
    if (updating_ || !model_)
        return;
    // The model takes 16 bits, so larger input stops at the maximum: 70000 becomes 65535, where a
    // plain cast would wrap to 4464.
    model_->setFlashRate(static_cast<uint16_t>(std::min<uint64_t>(value, std::numeric_limits<uint16_t>::max())));
}

void LEDSetupPanel::onShiftLightChannel(const zarn::GuardedPtr<Channel>& channel)
{
    if (updating_ || !model_)
        return;
    model_->setShiftLightSource(channel);
}

void LEDSetupPanel::onCalculate()
{
    if (!model_)
        return;
    // Start and increment have no change handlers of their own; what the user typed reaches the
    // model only here.
    model_->calculateShiftLights(start_->getValue(), increment_->getValue());
}

void LEDSetupPanel::updatePropertyForm()
{
    // The form has to drop its pointer before merged_ is reset, since merged_ may be the model it
    // is showing. An empty selection leaves the form empty.
    form_->setModel(nullptr);
    merged_.reset();
    if (!model_)
        return;
    const zarn::ModelSelection selection = grid_->selectionIn(model_.get());
    if (selection.isEmpty())
        return;
    // Several selected cells in the same row count as one LED, so the choice between single and
    // merged form depends on rows, not cells.
    const std::vector<int> rows = selection.uniqueRows();
    const int count = model_->rowCount(zarn::ModelIndex::invalid());
    // Guards model_->item against rows outside the model: of the rows 2, 3 and 40 with 14 LEDs,
    // only 2 and 3 are merged.
    const auto valid = [count](int row) { return row >= 0 && row < count; };
    if (rows.size() == 1) {
        // A single LED is edited directly through its own property model, which the panel does not
        // own, so merged_ stays empty.
        if (valid(rows.front()))
            form_->setModel(&model_->defineProperties(model_->item(rows.front())));
        return;
    }
    // Commits a cell that is still being edited before the merger reads the LEDs, so the form does
    // not start from the old value.
    grid_->closeEditor(zarn::CloseEditorAction::Commit);
    zarn::PropertyMerger merger;
    for (const int row : rows)
        if (valid(row))
            merger.add(model_->defineProperties(model_->item(row)));
    // The merger is local but the form keeps a pointer, so the result goes into a member that
    // lives until the next update or releaseModel.
    merged_ = std::make_unique<zarn::PropertyModel>();
    merger.writeTo(*merged_);
    form_->setModel(merged_.get());
}

// Walks up from the focused window through its parents, so focus in a control deep inside the
// rules page counts too. With no focused window the loop does not run and the answer is false.
bool LEDSetupPanel::forwardsToRules() const
{
    for (wxWindow* window = wxWindow::FindFocus(); window != nullptr; window = window->GetParent())
        if (window == rulesPage_)
            return true;
    return false;
}

SetupPanel* LEDSetupPanel::commandTarget() const
{
    return forwardsToRules() ? rulesPage_ : nullptr;
}

// The target is worked out again for each command, so a can... answer holds only while the focus
// stays where it is.
void LEDSetupPanel::selectAll() { forwardToPanel(commandTarget(), &SetupPanel::selectAll); }
void LEDSetupPanel::selectNone() { forwardToPanel(commandTarget(), &SetupPanel::selectNone); }
void LEDSetupPanel::cut() { forwardToPanel(commandTarget(), &SetupPanel::cut); }
void LEDSetupPanel::copy() { forwardToPanel(commandTarget(), &SetupPanel::copy); }
void LEDSetupPanel::paste() { forwardToPanel(commandTarget(), &SetupPanel::paste); }
bool LEDSetupPanel::deleteSelection() { return forwardToPanel(commandTarget(), &SetupPanel::deleteSelection); }
bool LEDSetupPanel::canCut() { return forwardToPanel(commandTarget(), &SetupPanel::canCut); }
bool LEDSetupPanel::canCopy() { return forwardToPanel(commandTarget(), &SetupPanel::canCopy); }
bool LEDSetupPanel::canPaste() { return forwardToPanel(commandTarget(), &SetupPanel::canPaste); }
bool LEDSetupPanel::canDelete() { return forwardToPanel(commandTarget(), &SetupPanel::canDelete); }
bool LEDSetupPanel::canSelectAll() { return forwardToPanel(commandTarget(), &SetupPanel::canSelectAll); }
bool LEDSetupPanel::canSelectNone() { return forwardToPanel(commandTarget(), &SetupPanel::canSelectNone); }

} // namespace vantic::setuptab
