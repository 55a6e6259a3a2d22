/*
 * Shows a channel's function table in an editor and as a curve, in two panes of a splitter, and
 * writes edits back to the sensor item as undo steps. update() carries data from the sensor
 * through a FunctionTable into the editor, and onTableChanged() carries it back; both hold the
 * Updating guard and return if it is already held, so neither sets off the other. Both end in
 * updateChart(), which rebuilds curve_ from the editor's table. The chart's functions read curve_
 * each time they are called, so it has to be current before a redraw.
 */
#include <algorithm>

#include <channels/pages/ChannelEditorPageNonLinear.h>

#include <channels/tables/FunctionTableEditorPanel.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/chart/Chart2DView.h"
#include "zarn/gui/wx/chart/ChartDataSet.h"
#include "zarn/gui/wx/chart/ChartLayer2D.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/settings/SettingsProperty.h"

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

// Declared here, so the page needs no help file loaded; the file's texts join the record.
void withNonLinearPageHelp(wxWindow* window, const char* role)
{
    // The role completes the id: "chart" gives "ChannelEditorPageNonLinear/chart".
    zarn::AssignHelpId(gw::helpId(std::string("ChannelEditorPageNonLinear/") + role), window);
}

zarn::SettingsPropertyList splitterSettings(gw::Splitter& splitter)
{
    // The constructor loads and the destructor saves through this same list, so both use one key.
    zarn::SettingsPropertyList list;
    list.add(splitter.stateSetting(zarn::String(ChannelEditorPageNonLinear::kSplitterKey)));
    return list;
}

} // namespace

ChannelEditorPageNonLinear::ChannelEditorPageNonLinear(wxWindow* parent) : ChannelEditorPage(parent)
{
    const int spacing = gw::standardSpacing();
    auto* heading = new gw::LabelDivider(this, zarn::translate(u"Channel Calibration").str());
    withNonLinearPageHelp(heading, "box");
    splitter_ = new gw::Splitter(this);
    tableEditor_ = new FunctionTableEditorPanel(splitter_);
    withNonLinearPageHelp(tableEditor_, "tableEditor");
    chart_ = new gw::Chart2DView(splitter_);
    withNonLinearPageHelp(chart_, "chart");
    chart_->applyThemeColours();
    // Room for three nine-digit numbers and the grid's frame.
    const int paneLength = 3 * wxClientDC(this).GetTextExtent(wxS("999999999")).x + 24;
    // The panes' least sizes make the page's, so that a small page scrolls
    // rather than squeezing the table or the curve to a sliver.
    tableEditor_->SetMinSize(wxSize(paneLength, std::max(FromDIP(160), tableEditor_->GetBestSize().y)));
    chart_->SetMinSize(wxSize(paneLength, FromDIP(120)));
    splitter_->setPanes(tableEditor_, chart_, 1);
    splitter_->setMinPaneLength(paneLength);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxALL, spacing);
    sizer->Add(splitter_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);

    createChartData();
    splitterSettings(*splitter_).loadFromApp();
    // Gives the chart's functions a curve to read before the first updateChart().
    curve_ = FunctionTableCurve(*tableEditor_->table());
    // Connected last, so nothing the constructor does to the editor reaches onTableChanged().
    tableEditor_->changed.connect(this, &ChannelEditorPageNonLinear::onTableChanged);
}

ChannelEditorPageNonLinear::~ChannelEditorPageNonLinear()
{
    // wxWidgets destroys child windows in the base destructor, after this body, so splitter_ still
    // exists here.
    splitterSettings(*splitter_).saveToApp();
}

void ChannelEditorPageNonLinear::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    setChannelWithSensorType(channel, TID_FUNCTION);
}

void ChannelEditorPageNonLinear::update()
{
    // A refresh that arrives while onTableChanged() is saving stops here and does not reload the
    // table being saved.
    if (updating())
        return;
    // If setTable() signals a change, onTableChanged() returns at once, so loading creates no undo
    // step. That is also why updateChart() is called directly below.
    const Updating guard(*this);
    FunctionTable table;
    // Without a sensor the table shows no rows.
    table.load(sensorItem());
    tableEditor_->setTable(table);
    updateChart();
}

void ChannelEditorPageNonLinear::onTableChanged()
{
    if (updating())
        return;
    Channel* bound = channel().get();
    SetupModel* setup = bound ? bound->setup() : nullptr;
    // Saving needs a channel, its setup and a sensor. If one is missing, the edit stays in the
    // editor and only the chart follows it.
    if (const zarn::RCPtr<SetupItem> sensor = sensorItem(); sensor && setup != nullptr) {
        const Updating guard(*this);
        SetupUndoStep::run(*setup,
                           zarn::translate(u"Modified non-linear scale for '%0'").arg(getChannelName()).str(),
                           [&](SetupUndoScope&) { tableEditor_->table()->save(sensor); });
    }
    updateChart();
}

// The data set is parametric in t, a position on the index axis. At t = 0.5 the first column gives
// 0.5 and the second gives curve_.outputAt(0.5), while the axis label shows curve_.inputAt(0.5).
// The functions capture this, so they may be called only while the page exists.
void ChannelEditorPageNonLinear::createChartData()
{
    chartData_ = std::make_shared<gw::ChartDataSet>();
    auto x = std::make_shared<gw::ChartAxis>();
    x->horizontal = true;
    // The index axis: its values are positions, its labels the inputs they stand for.
    x->labelText = [this](double position) { return zarn::String::number(curve_.inputAt(position), 'g', 6); };
    auto y = std::make_shared<gw::ChartAxis>();
    y->verticalTitle = true;
    const auto identity = [](double v) { return v; };
    chartData_->columns.push_back(gw::ChartDataColumn{identity, identity, x});
    chartData_->columns.push_back(
        gw::ChartDataColumn{[this](double position) { return curve_.outputAt(position); }, {}, y});
    chartData_->tStep = 0.5;
    layer_ = std::make_shared<gw::ChartLayer2DLine>();
    layer_->dataSet = chartData_;
    chart_->addLayer(layer_);
}

void ChannelEditorPageNonLinear::updateChart()
{
    // Must come first: the ranges below and the chart's functions all read the new curve.
    curve_ = FunctionTableCurve(*tableEditor_->table());
    // These indexes rely on the order in which createChartData() adds the columns, positions first
    // and outputs second.
    gw::ChartAxis& x = *chartData_->columns[0].axis;
    gw::ChartAxis& y = *chartData_->columns[1].axis;
    // [min - margin, max + margin] of the inputs, in positions.
    const std::pair<double, double> positions = curve_.positionRange();
    x.useSecondRange = y.useSecondRange = false;
    x.range = positions;
    y.range = {curve_.minOutput(), curve_.maxOutput()};
    x.title = getSourceLabel();
    y.title = getChannelName();
    // The curve is drawn over the same span as the x axis. With positions from -0.5 to 2, a step
    // of 0.5 gives six values: -0.5, 0, 0.5, 1, 1.5 and 2.
    chartData_->tStart = positions.first;
    chartData_->tEnd = positions.second;
    chartData_->tStep = 0.5;
    layer_->straightLines = curve_.interpolates();
    // Replacing curve_ leaves the data set and its functions the same objects, so the chart is
    // told explicitly that its content has changed.
    chart_->chart().markDirty();
    chart_->canvas().invalidateAll();
    chart_->Refresh();
}

} // namespace channels
