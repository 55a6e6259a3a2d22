/*
 * Feeds a grid of logger channels that has a name column and a log rate column. The traits object
 * builds both columns once, in its constructor, as sets of callbacks that the grid asks for text,
 * colour, tips, sort values and drawing. Some of those callbacks hold the traits object's address,
 * so they read its icons and selection callback at the time of the call. The model holds the rows:
 * setChannels swaps the whole list and tells the views, and sort handles the rate column itself
 * while other columns go to the base class.
 */
#include <channels/logger/LoggerChannelModel.h>

#include <channels/logger/LogRates.h>

#include <setup/channels/Channel.h>

#include <wx/dc.h>
#include <wx/window.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/icons/IconSource.h"
#include "zarn/gui/wx/icons/IconSourceColourized.h"
#include "zarn/gui/wx/icons/IconSourceSvg.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/resource/AppObject.h"
#include "zarn/value/EnumNameMap.h"

#include <algorithm>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

// A small downward triangle on a 16-pixel square.
constexpr const char* kArrowSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
    R"(<path d="m 4,6 4,4 4,-4 z" fill="#000000"/></svg>)";
constexpr int kArrowBaseSize = 16;

zarn::String headerTip(const char* key)
{
    return gw::helpId(key).tip;
}

} // namespace

LoggerChannelModelTraits::LoggerChannelModelTraits()
{
    // Themed resources are looked up only once an application object exists; without one the icon
    // stays as it was default-made and the columns are still built.
    if (zarn::AppObject::instance() != nullptr)
        channelIcon = zarn::findThemedResource(zarn::String(u"log-channel.png"));
    // The columns are stored in the order of these calls, name before rate.
    addColumn(&LoggerChannelModelTraits::columnName);
    addColumn(&LoggerChannelModelTraits::columnRate);
}

const zarn::ChoicePolicy<uint8_t>& LoggerChannelModelTraits::rateChoices()
{
    return logRateChoices();
}

void LoggerChannelModelTraits::addColumn(void (LoggerChannelModelTraits::*make)(Column&))
{
    // The maker fills a local column, which is then moved into the list. Callbacks that captured
    // this keep pointing at the present traits object, so it must stay at its address for as long
    // as the columns are in use.
    Column column;
    (this->*make)(column);
    columns.push_back(std::move(column));
}

void LoggerChannelModelTraits::columnName(Column& column)
{
    column.headerText = zarn::translate(u"Channel").str();
    column.headerToolTip = headerTip("LoggerChannelModel/Channel");
    column.columnId = kChannel;
    column.widthSample = zarn::String(u"Longish Channel Name");
    column.hasIcon = true;
    column.textFn = [](const LoggerChannel& channel) { return channel.name(); };
    column.roleValueFns[zarn::kIconRole] = [this](const LoggerChannel&) { return gw::toVariant(channelIcon); };
    addNotLoggedRoles(column);
}

// A channel the display cannot log reads greyed, with the reason as its tip;
// one that shares its rate names the rows it shares it with.
void LoggerChannelModelTraits::addNotLoggedRoles(Column& column)
{
    // An empty variant for a loggable channel means that no colour is set here; the grey comes
    // from the system colours at each call.
    column.roleValueFns[zarn::kTextColourRole] = [](const LoggerChannel& channel) {
        return channel.canLog() ? zarn::Variant() : gw::toVariant(gw::systemColour(gw::SystemColour::GreyText));
    };
    // The text callback is copied at this moment, so a column has to set textFn before it calls
    // this method; set later, it would be missing from the tip. The tip falls back in order: the
    // reason for not logging, the shared rate text, then the cell's own text.
    column.toolTipFn = [shown = column.textFn](const LoggerChannel& channel) {
        if (!channel.canLog())
            return channel.notLoggedReason();
        zarn::String shared = channel.sharedRateText();
        return shared.empty() && shown ? shown(channel) : shared;
    };
}

void LoggerChannelModelTraits::columnRate(Column& column)
{
    column.headerText = zarn::translate(u"Log Rate").str();
    column.headerToolTip = headerTip("LoggerChannelModel/Rate");
    column.columnId = kRate;
    column.widthSample = zarn::String(u"9999 Seconds");
    column.textFn = [](const LoggerChannel& channel) { return logRateText(channel.rate()); };
    // Sorting goes by the rate's number, because as text "10" would come before "2".
    column.roleValueFns[zarn::kSortRole] = [](const LoggerChannel& channel) {
        return zarn::Variant(static_cast<int32_t>(channel.rate()));
    };
    arrowIcon = gw::Icon(gw::IconSourceSvg::fromText(kArrowSvg, kArrowBaseSize));
    // The black triangle is tinted with the highlight colour only when an application object
    // exists; otherwise the plain SVG icon is used.
    if (zarn::AppObject::instance() != nullptr)
        arrowIcon = gw::IconSourceColourized::create(arrowIcon, gw::systemColour(gw::SystemColour::Highlight));
    column.drawFn = [this](const LoggerChannel& channel, zarn::FieldTraitsDrawParams& params) {
        return drawRateCell(channel, params);
    };
    addNotLoggedRoles(column);
}

// False means that nothing was drawn here. Once the cell is hot and its channel can be logged, the
// default content goes to the renderer first and the arrow is painted over it; the reverse order
// could cover the arrow.
bool LoggerChannelModelTraits::drawRateCell(const LoggerChannel& channel, zarn::FieldTraitsDrawParams& params) const
{
    gw::GridCellRenderInfo* info = params.info;
    // No menu opens on a channel that takes no rate: no arrow either.
    if (info == nullptr || (info->state & kHotCellState) == 0 || !channel.canLog())
        return false;
    if (params.renderer != nullptr)
        params.renderer->drawDefault(*info);
    // Without a selectionCount callback the cell counts as a single selection. Any count other
    // than 1 leaves the arrow out.
    const int selected = selectionCount ? selectionCount() : 1;
    if (selected != 1 || !arrowIcon || info->dc == nullptr)
        return true;
    const wxBitmap bitmap = gw::IconSource::bitmapForWindow(*arrowIcon.source(), info->window);
    if (!bitmap.IsOk())
        return true;
    const wxRect& cell = info->cellRect;
    // Right-aligned with a small margin and centred in height. With a cell at x 100, width 80, a
    // 16-pixel bitmap and a margin of 2, x is 100 + 80 - 1 - 16 - 2 = 161.
    const int x = cell.x + cell.width - 1 - bitmap.GetWidth() - gw::scaleByDpi(info->window, 2);
    const int y = cell.y + (cell.height - bitmap.GetHeight()) / 2;
    info->dc->DrawBitmap(bitmap, x, y, true);
    return true;
}

LoggerChannelModel::LoggerChannelModel(wxWindow* owner)
{
    traits_.owner = owner;
}

LoggerChannelModel::~LoggerChannelModel() = default;

void LoggerChannelModel::setChannels(std::vector<LoggerChannel> channels)
{
    // Listeners run during the notifications and may destroy this model, so the guard is tested
    // after clear and again before the last notification.
    zarn::GuardedPtr<zarn::Model> self(this);
    clear();
    if (!self)
        return;
    rows() = std::move(channels);
    // The last row is inclusive: three channels report 0 to 2. An empty list would give -1 as the
    // last row, so it reports no insertion.
    if (!rows().empty())
        notifyRowsInserted(zarn::ModelIndex::invalid(), 0, static_cast<int>(rows().size()) - 1);
    if (self)
        notifySelectionReset();
}

zarn::gui::wx::GridCellRendererPtr LoggerChannelModel::createRenderer()
{
    return zarn::createModelTraitsRenderer(*this);
}

void LoggerChannelModel::sort(const zarn::Model* model, zarn::ModelSortRows rows, int column, zarn::ModelSortMode mode)
{
    if (column != LoggerChannelModelTraits::kRate) {
        VectorModel::sort(model, rows, column, mode);
        return;
    }
    if (mode != zarn::ModelSortMode::Ascending && mode != zarn::ModelSortMode::Descending)
        return;
    // The row numbers belong to the given model, which may be a view on top of this one, so they
    // are mapped to this model before the rate is read. A row that maps to nothing sorts as not
    // logged.
    auto rateOf = [&](int row) -> int {
        const zarn::ModelIndex index = model != nullptr
                                           ? model->mapTo(model->index(row, column, zarn::ModelIndex::invalid()), this)
                                           : zarn::ModelIndex(row, column);
        return isValidIndex(index) ? item(index.row()).rate() : kNotLogged;
    };
    const bool descending = mode == zarn::ModelSortMode::Descending;
    // Descending swaps the comparison instead of reversing the result, so equal rates keep their
    // order both ways. Rates 5, 2, 5 in rows 0, 1, 2 give 1, 0, 2 ascending and 0, 2, 1
    // descending.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int left = rateOf(a);
        const int right = rateOf(b);
        return descending ? left > right : left < right;
    });
}

} // namespace channels
