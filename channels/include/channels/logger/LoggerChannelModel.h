#pragma once
// The logger tab's grid: one row per loggable channel, the columns "Channel"
// (with the log-channel icon) and "Log Rate" (the rate's name, sorted by code,
// with a drop-down arrow on the one selected row's hot cell).

#include <channels/logger/LoggerChannel.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"
#include "zarn/property/ChoicePolicy.h"

#include <cstdint>
#include <functional>
#include <vector>

class wxWindow;

namespace channels {

class LoggerChannelModelTraits : public zarn::ModelTraits<LoggerChannel> {
public:
    // The column ids (role 12; saved widths are keyed by them).
    enum ColumnId : int { kChannel = 0, kRate = 1 };
    // Draw-state bit of a hot rate cell, which gets the arrow.
    static constexpr uint32_t kHotCellState = 0x40;

    LoggerChannelModelTraits();

    // Codes 0 to 9 and 255, as the rate menu and the rate editor offer them.
    static const zarn::ChoicePolicy<uint8_t>& rateChoices();

    void columnName(Column& column);
    void columnRate(Column& column);

    // Draws the hot rate cell with the arrow when exactly one row is selected.
    bool drawRateCell(const LoggerChannel& channel, zarn::FieldTraitsDrawParams& params) const;

    zarn::gui::wx::SmartColour rowColour;
    // "log-channel.png", the dark theme's own when it has one.
    zarn::gui::wx::IconSourceRef channelIcon;
    // The small down arrow in the system's highlight colour.
    zarn::gui::wx::IconSourceRef arrowIcon;
    // The logger tab that shows the grid; no column reads it.
    wxWindow* owner = nullptr;
    // The grid's selected-row count, given by the tab; without it a selected
    // cell counts as the only one.
    std::function<int()> selectionCount;

private:
    void addColumn(void (LoggerChannelModelTraits::*make)(Column&));
    static void addNotLoggedRoles(Column& column);
};

class LoggerChannelModel : public zarn::VectorModel<LoggerChannel, LoggerChannelModelTraits> {
public:
    // The owner is the logger tab (may be null in tests).
    explicit LoggerChannelModel(wxWindow* owner = nullptr);
    ~LoggerChannelModel() override;

    static const zarn::ChoicePolicy<uint8_t>& rateChoices() { return LoggerChannelModelTraits::rateChoices(); }

    // Replaces every row and resets the views.
    void setChannels(std::vector<LoggerChannel> channels);
    const std::vector<LoggerChannel>& channels() const noexcept { return this->rows(); }
    std::vector<LoggerChannel>& channels() noexcept { return this->rows(); }
    wxWindow* owner() const noexcept { return this->traits_.owner; }

    // A grid's renderer over this model's columns.
    zarn::gui::wx::GridCellRendererPtr createRenderer();

    // The rate column sorts by code, the channel column by name ignoring case.
    void sort(const zarn::Model* model, zarn::ModelSortRows rows, int column, zarn::ModelSortMode mode) override;
};

} // namespace channels
