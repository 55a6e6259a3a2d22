#pragma once
// The page of a function-table conversion (a TID_FUNCTION sensor): the
// table's editor beside a chart of the calibration curve on an index axis,
// where every point takes the same width. Each edit of the table writes the
// whole table as one undo step naming the channel.

#include <channels/model/FunctionTableCurve.h>
#include <channels/pages/ChannelEditorPage.h>

#include <memory>

namespace zarn::gui::wx {
class ChartDataSet;
class ChartLayer2DLine;
class Chart2DView;
class Splitter;
} // namespace zarn::gui::wx

namespace channels {

class FunctionTableEditorPanel;

class ChannelEditorPageNonLinear : public ChannelEditorPage {
public:
    static constexpr const char16_t* kSplitterKey = u"ChannelEditorPageNonLinear/splitter/table_chart";

    explicit ChannelEditorPageNonLinear(wxWindow* parent);
    // Keeps the splitter's state in the user settings.
    ~ChannelEditorPageNonLinear() override;

    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    void update() override;

    FunctionTableEditorPanel* tableEditor() const noexcept { return tableEditor_; }
    zarn::gui::wx::Chart2DView* chartView() const noexcept { return chart_; }
    zarn::gui::wx::Splitter* splitter() const noexcept { return splitter_; }
    const std::shared_ptr<zarn::gui::wx::ChartDataSet>& chartData() const noexcept { return chartData_; }
    const std::shared_ptr<zarn::gui::wx::ChartLayer2DLine>& chartLayer() const noexcept { return layer_; }
    // The curve of the table the chart shows.
    const FunctionTableCurve& curve() const noexcept { return curve_; }

private:
    void createChartData();
    void onTableChanged();
    void updateChart();

    zarn::gui::wx::Splitter* splitter_ = nullptr;
    FunctionTableEditorPanel* tableEditor_ = nullptr;
    zarn::gui::wx::Chart2DView* chart_ = nullptr;
    std::shared_ptr<zarn::gui::wx::ChartDataSet> chartData_;
    std::shared_ptr<zarn::gui::wx::ChartLayer2DLine> layer_;
    FunctionTableCurve curve_;
};

} // namespace channels
