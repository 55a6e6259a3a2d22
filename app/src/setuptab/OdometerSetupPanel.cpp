#include "setuptab/OdometerSetupPanel.h"

#include <wx/gbsizer.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/ChannelConversionType.h>
#include <channels/pages/ChannelEditorPageCounter.h>
#include <channels/pages/ChannelEditorPageMath.h>
#include <channels/pages/TimerEditor.h>
#include <channels/pickers/ChannelPicker.h>

#include <opalite5/Identifiers.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/gui/wx/tabs/PageContainerSizer.h"

namespace vantic::setuptab {

namespace {

// What the fixed channels take as their input, and what feeds them.
constexpr uint16_t kOdometerInputReference = 1;
constexpr uint32_t kOdometerSourceMask = 1024;
constexpr uint32_t kOdometerFixedMask = 1;
// One step of the page's scroll bar, in pixels at 100 %.
constexpr int kScrollStep = 10;

// The item a pick becomes as a channel's source: its numeric output, else its input.
zarn::RCPtr<SetupItem> sourceTargetOf(const zarn::GuardedPtr<Channel>& picked)
{
    Channel* given = picked.get();
    if (given == nullptr)
        return nullptr;
    zarn::GuardedPtr<Channel> target = given->asKind(ChannelKind::NumericOutput);
    if (!target.isValid())
        target = given->asKind(ChannelKind::Input);
    return target ? target->item() : nullptr;
}

zarn::RCPtr<SetupItem> odometerInputOf(const Channel& channel)
{
    const zarn::GuardedPtr<SetupChannel> input = channel.source(kOdometerInputReference);
    return input ? input->item() : nullptr;
}

bool odometerInputIs(const Channel& channel, const zarn::GuardedPtr<Channel>& picked)
{
    return odometerInputOf(channel).get() == sourceTargetOf(picked).get();
}

channels::ChannelEditorPage* makeTripPage(ChannelSensorType type, wxWindow* parent)
{
    switch (type) {
    case ChannelSensorType::Maths:
        return new channels::ChannelEditorPageMath(parent);
    case ChannelSensorType::CalibrationFactor:
        return new channels::ChannelEditorPageCalibrationFactor(parent);
    case ChannelSensorType::DistanceCountdown:
        return new channels::ChannelEditorPageDistanceCountdown(parent);
    case ChannelSensorType::DistanceTrip:
        return new channels::ChannelEditorPageDistanceTrip(parent);
    case ChannelSensorType::Fuel:
        return new channels::ChannelEditorPageFuel(parent);
    case ChannelSensorType::CountdownTimer:
        return new channels::TimerEditor(parent);
    default:
        return nullptr;
    }
}

} // namespace

OdometerSetupPanel::OdometerSetupPanel(wxWindow* parent) : SetupPanel(parent, "OdometerSetupPanel")
{
    namespace gw = zarn::gui::wx;
    const auto named = [](const char* key, auto* window) {
        gw::setHelpId(key, window);
        return window;
    };
    // A trip channel's page reaches below a short window (1024x700): the
    // page scrolls to it. What scrolls lies on one panel in the theme's
    // colours, as the channel editor's pages do, and the room past its end
    // takes the page's: the scrolled window's own would be the toolkit's
    // light background, whatever the theme.
    scroller_ = new gw::ScrolledWindow(this, wxVSCROLL, wxS("scrolled"));
    scroller_->SetBackgroundColour(GetBackgroundColour());
    scroller_->SetForegroundColour(GetForegroundColour());
    scroller_->SetScrollRate(0, gw::scaleByDpi(this, kScrollStep));
    body_ = new gw::Panel(scroller_, wxS("body"));
    const auto label = [&](const char* key, const char16_t* text) {
        return named(key, new gw::Label(body_, zarn::translate(text).str()));
    };
    const auto divider = [&](const char* key, const char16_t* text) {
        return named(key, new gw::LabelDivider(body_, zarn::translate(text).str()));
    };
    const auto picker = [&](const char* key) { return named(key, new channels::ChannelPicker(body_)); };

    auto* speedDivider = divider("OdometerSetupPanel/speedDivider", u"Speed Setup");
    auto* speedLabel = label("OdometerSetupPanel/labelSpeedInput", u"Speed Input");
    speed_ = picker("OdometerSetupPanel/speedInput");
    auto* odometerDivider = divider("OdometerSetupPanel/odometerDivider", u"Odometer Setup");
    auto* odometerLabel = label("OdometerSetupPanel/labelOdometerSpeed", u"Odometer Speed Input");
    odometer_ = picker("OdometerSetupPanel/odometerSpeed");
    tripDivider_ = divider("OdometerSetupPanel/tripDivider", u"Trip Setup");
    fuelLabel_ = label("OdometerSetupPanel/tripFuelInputLabel", u"Fuel Input");
    fuel_ = picker("OdometerSetupPanel/tripFuelInput");
    distanceLabel_ = label("OdometerSetupPanel/tripDistanceLabel", u"Distance Input");
    distance_ = picker("OdometerSetupPanel/tripDistanceInput");
    tripOptionsDivider_ = divider("OdometerSetupPanel/tripOptionsDivider", u"Trip Options");
    tripOptions_ = named("OdometerSetupPanel/tripOption", new gw::ModelComboBox(body_, wxCB_READONLY));
    tripOptions_->setModel(&trips_);
    pageArea_ = new gw::PageContainerSizer;

    const int gap = gw::scaleByDpi(this, 5);
    auto* grid = new wxGridBagSizer(gap, gap);
    const auto across = [&](int row, wxObject* item, int flags) {
        if (auto* window = dynamic_cast<wxWindow*>(item))
            grid->Add(window, wxGBPosition(row, 0), wxGBSpan(1, 2), flags);
        else
            grid->Add(static_cast<wxSizer*>(item), wxGBPosition(row, 0), wxGBSpan(1, 2), flags);
    };
    const auto labelled = [&](int row, wxWindow* text, wxWindow* control) {
        grid->Add(text, wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, wxGBPosition(row, 1), wxDefaultSpan, wxEXPAND);
    };
    across(0, speedDivider, wxEXPAND);
    labelled(1, speedLabel, speed_);
    across(3, odometerDivider, wxEXPAND);
    labelled(4, odometerLabel, odometer_);
    across(8, tripDivider_, wxEXPAND);
    labelled(9, fuelLabel_, fuel_);
    labelled(10, distanceLabel_, distance_);
    across(11, tripOptionsDivider_, wxEXPAND);
    across(12, tripOptions_, wxEXPAND);
    across(13, pageArea_, wxEXPAND);
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(13);
    auto* spaced = new wxBoxSizer(wxVERTICAL);
    spaced->Add(grid, 1, wxEXPAND | wxALL, gw::standardSpacing());
    body_->SetSizer(spaced);
    auto* scrolled = new wxBoxSizer(wxVERTICAL);
    scrolled->Add(body_, 1, wxEXPAND);
    scroller_->SetSizer(scrolled);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(scroller_, 1, wxEXPAND);
    SetSizer(sizer);

    for (channels::ChannelPicker* fixed : {speed_, odometer_})
        fixed->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>&) { onSpeedOrOdometerChanged(); });
    fuel_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>&) { onFuelChanged(); });
    distance_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>&) { onDistanceChanged(); });
    tripOptions_->currentChanged().connect(this, [this](zarn::ModelIndex) { onTripOptionChanged(); });
}

OdometerSetupPanel::~OdometerSetupPanel()
{
    unwatchOutputs();
    // The pages are child windows; they go with the panel, unbound first.
    for (const auto& [type, page] : pages_)
        page->setChannel({});
    tripOptions_->setModel(nullptr);
}

bool OdometerSetupPanel::hasOdometer() const
{
    return setup_ && setup_->displayTypeInfo().hasOdometer;
}

void OdometerSetupPanel::unwatchOutputs()
{
    if (outputs_)
        outputs_->removeListener(this);
    outputs_.reset();
}

void OdometerSetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    const Updating updating(*this);
    const int remembered = tripOptions_->currentIndex().row();
    trips_.clear();
    unwatchOutputs();
    odometerChannel_.reset();
    speedChannel_.reset();
    for (const auto& [type, page] : pages_)
        page->setChannel({});

    setup_ = std::move(setup);
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> filter;
    SetupModel* model = setupModel();
    if (model != nullptr && hasOdometer()) {
        if (const zarn::RCPtr<SetupItem> root = model->rootItem()) {
            outputs_ = root->group(TID_OUTPUT, 1);
            if (outputs_)
                outputs_->addListener(this);
        }
        if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel()))
            filter = unified->getFilterModel(kOdometerSourceMask);
    }
    if (model != nullptr) {
        trips_.fill(model);
        const int rows = trips_.rowCount(zarn::ModelIndex::invalid());
        if (rows > 0)
            tripOptions_->setCurrentIndex(zarn::ModelIndex(remembered >= 0 && remembered < rows ? remembered : 0, 0));
    }
    for (channels::ChannelPicker* picker : {speed_, odometer_, fuel_, distance_})
        picker->setChannelModel(filter);

    const bool trips = trips_.rowCount(zarn::ModelIndex::invalid()) > 0;
    for (wxWindow* window : std::initializer_list<wxWindow*>{tripDivider_, fuelLabel_, fuel_, distanceLabel_, distance_,
                                                             tripOptionsDivider_, tripOptions_})
        window->Show(trips);
    pageArea_->ShowItems(trips);
    refresh();
    // The list's current row was set while updating: its page comes now.
    if (trips)
        onTripOptionChanged();
    fitBody();
}

bool OdometerSetupPanel::tripSectionShown() const
{
    return tripOptions_->IsShown();
}

channels::ChannelEditorPage* OdometerSetupPanel::shownTripPage() const
{
    wxSizerItem* item = pageArea_->currentItem();
    return item != nullptr ? dynamic_cast<channels::ChannelEditorPage*>(item->GetWindow()) : nullptr;
}

Channel* OdometerSetupPanel::findFixedChannel(zarn::GuardedPtr<Channel>& cache, const char16_t* name)
{
    SetupModel* model = setupModel();
    if (!cache && model != nullptr)
        cache = model->findChannelAs(zarn::String(name), kOdometerFixedMask);
    return cache.get();
}

Channel& OdometerSetupPanel::fixedChannel(zarn::GuardedPtr<Channel>& cache, const char16_t* name,
                                          const char16_t* missing)
{
    Channel* found = findFixedChannel(cache, name);
    if (found == nullptr)
        throw zarn::InternalException(zarn::String(missing));
    return *found;
}

Channel& OdometerSetupPanel::speedChannel()
{
    return fixedChannel(speedChannel_, u"Speed Input", u"Expected Speed Input channel to already exist");
}

Channel& OdometerSetupPanel::odometerChannel()
{
    return fixedChannel(odometerChannel_, u"Odometer", u"Expected Odometer channel to already exist");
}

void OdometerSetupPanel::refresh()
{
    SetupModel* model = setupModel();
    if (model == nullptr || !hasOdometer())
        return;
    const FrozenRefresh frozen(*this);
    const Updating updating(*this);
    odometer_->setChannelItem(odometerInputOf(odometerChannel()));
    speed_->setChannelItem(odometerInputOf(speedChannel()));
    const auto showInput = [&](channels::ChannelPicker& picker, const char16_t* name) {
        if (const zarn::GuardedPtr<Channel> trip =
                model->findChannelAs(zarn::String(name), channels::TripChannelModel::kTripChannelMask))
            picker.setChannelItem(odometerInputOf(*trip));
    };
    showInput(*fuel_, u"FuelTotal");
    showInput(*distance_, u"TotalTripRaw");
}

bool OdometerSetupPanel::ownsItem(const zarn::RCPtr<SetupItem>& item)
{
    SetupModel* model = setupModel();
    if (model == nullptr || !item)
        return false;
    const zarn::GuardedPtr<SetupChannel> part = model->channelOfItem(item);
    if (!part || !hasOdometer())
        return false;
    // Asked while the tab looks for the page of an item: a setup without
    // the fixed channels has nothing here, and the search goes on.
    const Channel* unified = part->unifiedChannel().get();
    for (const Channel* fixed : {findFixedChannel(speedChannel_, u"Speed Input"),
                                 findFixedChannel(odometerChannel_, u"Odometer")})
        if (fixed != nullptr && (fixed == part.get() || fixed == unified))
            return true;
    return false;
}

void OdometerSetupPanel::onSpeedOrOdometerChanged()
{
    if (updating_ || !setup_ || !hasOdometer())
        return;
    const auto follow = [&](Channel& fixed, const channels::ChannelPicker& picker, const char* label) {
        const zarn::GuardedPtr<Channel> picked = picker.getChannel();
        if (odometerInputIs(fixed, picked))
            return;
        const SetupUndoScope scope = SetupModel::UndoScope(*setup_, label);
        fixed.setSource(kOdometerInputReference, picked);
    };
    follow(speedChannel(), *speed_, "Change speed setup");
    follow(odometerChannel(), *odometer_, "Change odometer setup");
}

void OdometerSetupPanel::setTripInputs(std::initializer_list<const char16_t*> names,
                                       const channels::ChannelPicker& picker, const char* label)
{
    SetupModel* model = setupModel();
    if (updating_ || model == nullptr)
        return;
    const zarn::GuardedPtr<Channel> picked = picker.getChannel();
    std::vector<zarn::GuardedPtr<Channel>> changing;
    for (const char16_t* name : names)
        if (zarn::GuardedPtr<Channel> trip = model->findChannelAs(zarn::String(name), channels::TripChannelModel::kTripChannelMask))
            if (!odometerInputIs(*trip, picked))
                changing.push_back(std::move(trip));
    if (changing.empty())
        return;
    const SetupUndoScope scope = SetupModel::UndoScope(*setup_, label);
    for (const zarn::GuardedPtr<Channel>& trip : changing)
        if (Channel* live = trip.get())
            live->setSource(kOdometerInputReference, picked);
}

void OdometerSetupPanel::onFuelChanged()
{
    setTripInputs({u"FuelTotal", u"FuelInterval"}, *fuel_, "Change fuel trip input");
}

void OdometerSetupPanel::onDistanceChanged()
{
    setTripInputs({u"TotalTripRaw", u"IntTripRaw", u"CDTripRaw"}, *distance_, "Change distance trip input");
}

channels::ChannelEditorPage* OdometerSetupPanel::pageFor(ChannelSensorType type)
{
    if (const auto made = pages_.find(type); made != pages_.end())
        return made->second;
    channels::ChannelEditorPage* page = makeTripPage(type, body_);
    if (page == nullptr)
        return nullptr;
    pages_.emplace(type, page);
    pageArea_->addPage(page);
    return page;
}

void OdometerSetupPanel::fitBody()
{
    // What the page shows changes what it needs: the scrolled area takes
    // that height, or the room when that is more.
    body_->InvalidateBestSize();
    scroller_->FitInside();
    Layout();
    scroller_->Layout();
}

void OdometerSetupPanel::onTripOptionChanged()
{
    const int row = tripOptions_->currentIndex().row();
    if (row < 0 || row >= trips_.rowCount(zarn::ModelIndex::invalid()))
        return;
    const zarn::GuardedPtr<Channel> channel = trips_.item(row).channel;
    channels::ChannelEditorPage* page = channel ? pageFor(channels::channelConversionType(*channel)) : nullptr;
    if (page == nullptr) {
        pageArea_->setCurrentItem(nullptr);
        fitBody();
        return;
    }
    page->setChannel(channel);
    pageArea_->setCurrentPage(page);
    fitBody();
}

} // namespace vantic::setuptab
