/*
 * Shows and edits the linear scaling of a channel's scalar sensor, with a preview curve over a
 * chosen input range. A user's edit goes through writeStep, which writes one sensor property in a
 * named undo step and redraws the chart; update carries the values the other way, from the sensor
 * into the controls. The updating() flag separates the two directions, so that filling a control
 * is not taken for an edit. scaling_ is the page's copy of the sensor's scaling: the chart's
 * functions read it while drawing, so it is reloaded from the sensor before each redraw.
 */
#include <channels/pages/ChannelEditorPageLinear.h>

#include <channels/model/LinearChartRange.h>
#include <channels/pages/CalculateScalarDialog.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <wx/sizer.h>
#include <wx/wrapsizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/chart/Chart2DView.h"
#include "zarn/gui/wx/chart/ChartDataSet.h"
#include "zarn/gui/wx/chart/ChartLayer2D.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

zarn::String linearPageText(const char16_t* text)
{
    return zarn::translate(text).str();
}

// Hands the window back with its own type, so a control can be created, given its help id and
// stored in a typed member in one expression. The role ends the id: "scalar" gives
// "ChannelEditorPageLinear/scalar".
template <class W>
W* withLinearPageHelp(W* window, const char* role)
{
    // Declared here, so the page needs no help file loaded; the file's texts join the record.
    zarn::AssignHelpId(gw::helpId(std::string("ChannelEditorPageLinear/") + role), window);
    return window;
}

} // namespace

ChannelEditorPageLinear::ChannelEditorPageLinear(wxWindow* parent) : ChannelEditorPage(parent)
{
    const int spacing = gw::standardSpacing();
    auto* heading = withLinearPageHelp(new gw::LabelDivider(this, linearPageText(u"Channel Calibration")), "box");
    auto* scaleLabel = withLinearPageHelp(new gw::Label(this, linearPageText(u"Scalar")), "scalarLabel");
    scale_ = withLinearPageHelp(new gw::DoubleEdit(this, 1.0), "scalar");
    auto* offsetLabel = withLinearPageHelp(new gw::Label(this, linearPageText(u"Offset")), "offsetLabel");
    offset_ = withLinearPageHelp(new gw::DoubleEdit(this, 0.0), "offset");
    reciprocal_ = withLinearPageHelp(new gw::CheckBox(this, linearPageText(u"Reciprocal")), "isReciprocal");
    signed_ = withLinearPageHelp(new gw::CheckBox(this, linearPageText(u"Signed")), "isSigned");
    calculate_ = withLinearPageHelp(new gw::Button(this, wxID_ANY, linearPageText(u"Calculate"),
                                         gw::Icon(zarn::findThemedResource(zarn::String(u"calculate.png")).source())),
                          "calculate");
    chart_ = withLinearPageHelp(new gw::Chart2DView(this), "chart");
    chart_->applyThemeColours();
    // A short page scrolls rather than squeezing the curve to a line.
    chart_->SetMinSize(FromDIP(wxSize(160, 120)));
    auto* minimumLabel = withLinearPageHelp(new gw::Label(this, linearPageText(u"Minimum")), "inputRangeMinimumLabel");
    minimum_ = withLinearPageHelp(new gw::DoubleEdit(this, 0.0), "inputRangeMinimum");
    auto* maximumLabel = withLinearPageHelp(new gw::Label(this, linearPageText(u"Maximum")), "inputRangeMaximumLabel");
    maximum_ = withLinearPageHelp(new gw::DoubleEdit(this, 1.0), "inputRangeMaximum");

    // One standard space between the items: the row beside the type column
    // fits the Channels page of the program's first window. In a narrower
    // window the switches, then the edits, go on to a line of their own
    // rather than past the page's edge.
    const auto group = [spacing](std::initializer_list<wxWindow*> windows) {
        auto* pair = new wxBoxSizer(wxHORIZONTAL);
        for (wxWindow* window : windows)
            pair->Add(window, 0, wxALIGN_CENTRE_VERTICAL | (window != *std::rbegin(windows) ? wxRIGHT : 0), spacing);
        return pair;
    };
    // The zero replaces wxWrapSizer's default flags, which would stretch the last item of each
    // line over the space that is left.
    auto* values = new wxWrapSizer(wxHORIZONTAL, 0);
    for (wxSizer* part : {group({calculate_}), group({scaleLabel, scale_}), group({offsetLabel, offset_}),
                          group({reciprocal_, signed_})})
        values->Add(part, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT | wxBOTTOM, spacing);

    const auto rangeEnd = [](wxWindow* edit, wxWindow* label) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(edit, 0, wxALIGN_RIGHT);
        column->Add(label, 0, wxALIGN_RIGHT);
        return column;
    };
    auto* range = new wxBoxSizer(wxHORIZONTAL);
    range->Add(rangeEnd(minimum_, minimumLabel));
    range->AddStretchSpacer();
    range->Add(rangeEnd(maximum_, maximumLabel));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxALL, spacing);
    // Only a left border: the groups already carry their own right and bottom gaps.
    sizer->Add(values, 0, wxEXPAND | wxLEFT, spacing);
    sizer->Add(chart_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    sizer->Add(range, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);

    // Needs chart_, which receives the layer, and must come before any updateChart, which uses
    // chartData_ without a check.
    createChartData();

    // Connected last, because a handler reads more than its own control: a change of either range
    // edit reads both of them and then redraws the chart.
    scale_->valueChanged.connect(this, &ChannelEditorPageLinear::onScaleChanged);
    offset_->valueChanged.connect(this, &ChannelEditorPageLinear::onOffsetChanged);
    reciprocal_->clicked.connect(this, &ChannelEditorPageLinear::onReciprocalChanged);
    signed_->clicked.connect(this, &ChannelEditorPageLinear::onSignedChanged);
    minimum_->valueChanged.connect(this, [this](double) { onInputRangeChanged(); });
    maximum_->valueChanged.connect(this, [this](double) { onInputRangeChanged(); });
    calculate_->clicked().connect(this, &ChannelEditorPageLinear::onCalculateClicked);
}

void ChannelEditorPageLinear::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    setChannelWithSensorType(channel, TID_SCALAR);
}

// The guard makes writeStep and onInputRangeChanged return at once if filling a control raises its
// signal, so loading records no undo step. Without a sensor the scaling controls keep their last
// values, while the range edits are still refreshed.
void ChannelEditorPageLinear::update()
{
    if (updating())
        return;
    const Updating guard(*this);
    if (const zarn::RCPtr<SetupItem>& sensor = sensorItem()) {
        scale_->setValue(properties_.factor.read(*sensor));
        offset_->setValue(properties_.offset.read(*sensor));
        signed_->SetValue(properties_.isSigned.read(*sensor) != 0);
        reciprocal_->SetValue(properties_.reciprocal.read(*sensor) != 0);
    }
    const auto [min, max] = inputRange();
    minimum_->setValue(min);
    maximum_->setValue(max);
    updateChart();
}

// Writes scale and offset in one undo step, so a single undo takes both back. Reciprocal and
// signed are not touched, even if the caller's scaling carries other values for them.
void ChannelEditorPageLinear::setScaling(const ChannelScaling& scaling)
{
    Channel* bound = channel().get();
    SetupModel* setup = bound ? bound->setup() : nullptr;
    if (setup == nullptr)
        return;
    SetupUndoStep::run(*setup, zarn::translate(u"Changed scaling on %0").arg(getChannelName()).str(),
                       [&](SetupUndoScope&) {
                           if (const zarn::RCPtr<SetupItem> sensor = sensorItem()) {
                               properties_.factor.apply(*sensor, scaling.scale);
                               properties_.offset.apply(*sensor, scaling.offset);
                           }
                       });
}

// The common path of the four property handlers. The write runs only when both a sensor and a
// setup exist, inside a step whose label takes the channel name for %0. During an update it
// returns before the redraw as well, since update redraws once at its end.
template <class Write>
void ChannelEditorPageLinear::writeStep(const char16_t* label, Write&& write)
{
    if (updating())
        return;
    Channel* bound = channel().get();
    SetupModel* setup = bound ? bound->setup() : nullptr;
    if (const zarn::RCPtr<SetupItem> sensor = sensorItem(); sensor && setup != nullptr)
        SetupUndoStep::run(*setup, zarn::translate(label).arg(getChannelName()).str(),
                           [&](SetupUndoScope&) { write(*sensor); });
    updateChart();
}

void ChannelEditorPageLinear::onScaleChanged(double value)
{
    writeStep(u"Change scale on %0", [&](SetupItem& sensor) { properties_.factor.apply(sensor, value); });
}

void ChannelEditorPageLinear::onOffsetChanged(double value)
{
    writeStep(u"Change offset on %0", [&](SetupItem& sensor) { properties_.offset.apply(sensor, value); });
}

void ChannelEditorPageLinear::onReciprocalChanged(bool on)
{
    writeStep(u"Change reciprocal on %0",
              [&](SetupItem& sensor) { properties_.reciprocal.apply(sensor, on ? 1 : 0); });
}

void ChannelEditorPageLinear::onSignedChanged(bool on)
{
    writeStep(u"Change signed on %0", [&](SetupItem& sensor) { properties_.isSigned.apply(sensor, on ? 1 : 0); });
}

// Sorts the two ends before storing them: a minimum of 10 and a maximum of 2 are kept as 2 to 10.
// The edits themselves are not rewritten here. Unlike the scaling handlers, this one opens no undo
// step.
void ChannelEditorPageLinear::onInputRangeChanged()
{
    if (updating())
        return;
    const double a = minimum_->getValue();
    const double b = maximum_->getValue();
    // Kept on the page even when a source takes the range too, because inputRange falls back on it
    // when there is no primary source.
    storedRange_ = {std::min(a, b), std::max(a, b)};
    if (Channel* source = getPrimarySource().get())
        source->setEditorRange({storedRange_.first, storedRange_.second});
    updateChart();
}

void ChannelEditorPageLinear::onCalculateClicked()
{
    if (!sensorItem())
        return;
    // Starts the dialog from what the sensor holds now, not from what the last redraw left in
    // scaling_.
    scaling_.load(sensorItem());
    CalculateScalarDialog dialog(this);
    dialog.setScaling(scaling_);
    // The dialog lives on the stack and ShowModal blocks until it closes, so the captured
    // reference must not be used after this method returns. Only scale and offset are carried
    // back; the other fields of the result keep their defaults, which setScaling ignores.
    dialog.accepted().connect(this, [this, &dialog] {
        ChannelScaling result;
        result.scale = dialog.scaling().scale;
        result.offset = dialog.scaling().offset;
        setScaling(result);
    });
    dialog.ShowModal();
}

std::pair<double, double> ChannelEditorPageLinear::inputRange() const
{
    if (const Channel* source = getPrimarySource().get()) {
        const Channel::Range range = source->editorRange();
        return {range.min, range.max};
    }
    return storedRange_;
}

void ChannelEditorPageLinear::createChartData()
{
    chartData_ = std::make_shared<gw::ChartDataSet>();
    auto x = std::make_shared<gw::ChartAxis>();
    x->horizontal = true;
    auto y = std::make_shared<gw::ChartAxis>();
    y->verticalTitle = true;
    const auto identity = [](double v) { return v; };
    // The order of the columns matters: updateChart takes the input axis from column 0 and the
    // output axis from column 1.
    chartData_->columns.push_back(gw::ChartDataColumn{identity, identity, x});
    // Both functions read scaling_ at the time they are called, so a reload of it changes the
    // curve without building the data set again.
    chartData_->columns.push_back(gw::ChartDataColumn{[this](double in) { return scaling_.toOutput(in); },
                                                      [this](double out) { return scaling_.toInput(out); }, y});
    auto layer = std::make_shared<gw::ChartLayer2DLine>();
    layer->dataSet = chartData_;
    chart_->addLayer(layer);
}

void ChannelEditorPageLinear::updateChart()
{
    const zarn::RCPtr<SetupItem>& sensor = sensorItem();
    if (!sensor)
        return;
    // Must come before the range is worked out, since the output ends are computed from scaling_.
    // Without a sensor the method has already returned and the last curve's data stay as they
    // were.
    scaling_.load(sensor);
    const auto [min, max] = inputRange();
    const LinearChartRange r = LinearChartRange::of(scaling_, min, max, chart_->GetClientSize().GetWidth());
    gw::ChartAxis& x = *chartData_->columns[0].axis;
    gw::ChartAxis& y = *chartData_->columns[1].axis;
    x.useSecondRange = y.useSecondRange = false;
    x.range = {r.inputMin, r.inputMax};
    y.range = {r.outputMin, r.outputMax};
    x.title = getSourceLabel();
    y.title = getChannelName();
    chartData_->tStart = r.inputMin;
    chartData_->tEnd = r.inputMax;
    chartData_->tStep = r.step;
    // The axes and the data set were changed in place through plain fields, so the chart is marked
    // dirty and its canvas invalidated before the repaint is asked for.
    chart_->chart().markDirty();
    chart_->canvas().invalidateAll();
    chart_->Refresh();
}

} // namespace channels
