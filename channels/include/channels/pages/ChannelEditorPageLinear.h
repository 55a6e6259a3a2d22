#pragma once
// The page of a linear conversion (a TID_SCALAR sensor): Y = scale x X +
// offset, or scale / X + offset when reciprocal. It edits scale, offset and
// the reciprocal and signed switches, each change one undo step naming the
// channel, and draws the conversion over an input range: the primary
// source's editor range (edited there, undoably), or a range the page keeps
// for a channel without a source.

#include <channels/pages/ChannelEditorPage.h>

#include <opalite/VidProperty.h>
#include <opalite5/Identifiers.h>
#include <setup/channels/ChannelScaling.h>

#include <memory>
#include <utility>

namespace zarn::gui::wx {
class Button;
class ChartDataSet;
class Chart2DView;
class CheckBox;
class DoubleEdit;
} // namespace zarn::gui::wx

namespace channels {

class ChannelEditorPageLinear : public ChannelEditorPage {
public:
    explicit ChannelEditorPageLinear(wxWindow* parent);

    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    void update() override;
    // Writes the scaling's scale and offset as one step; the rest of it is not used.
    void setScaling(const ChannelScaling& scaling);

    zarn::gui::wx::DoubleEdit* scaleEdit() const noexcept { return scale_; }
    zarn::gui::wx::DoubleEdit* offsetEdit() const noexcept { return offset_; }
    zarn::gui::wx::CheckBox* reciprocalBox() const noexcept { return reciprocal_; }
    zarn::gui::wx::CheckBox* signedBox() const noexcept { return signed_; }
    zarn::gui::wx::Button* calculateButton() const noexcept { return calculate_; }
    zarn::gui::wx::Chart2DView* chartView() const noexcept { return chart_; }
    zarn::gui::wx::DoubleEdit* minimumEdit() const noexcept { return minimum_; }
    zarn::gui::wx::DoubleEdit* maximumEdit() const noexcept { return maximum_; }
    const std::shared_ptr<zarn::gui::wx::ChartDataSet>& chartData() const noexcept { return chartData_; }

private:
    // The sensor values the page edits; each writes nothing when the item
    // already holds an equal value.
    struct ScalarProperties {
        VidProperty<VID_MULTIPLIER, double> factor{1.0};
        VidProperty<VID_OFFSET, double> offset{0.0};
        VidProperty<VID_RECIPROCAL, uint8_t> reciprocal{0};
        VidProperty<VID_SIGNED, uint8_t> isSigned{0};
    };

    void createChartData();
    void updateChart();
    // The primary source's editor range, else the page's own.
    std::pair<double, double> inputRange() const;
    // One labelled step naming the channel around the write; then the chart.
    template <class Write>
    void writeStep(const char16_t* label, Write&& write);

    void onScaleChanged(double value);
    void onOffsetChanged(double value);
    void onReciprocalChanged(bool on);
    void onSignedChanged(bool on);
    void onInputRangeChanged();
    void onCalculateClicked();

    ScalarProperties properties_;
    ChannelScaling scaling_;
    std::pair<double, double> storedRange_{0.0, 5.0};
    std::shared_ptr<zarn::gui::wx::ChartDataSet> chartData_;
    zarn::gui::wx::DoubleEdit* scale_ = nullptr;
    zarn::gui::wx::DoubleEdit* offset_ = nullptr;
    zarn::gui::wx::CheckBox* reciprocal_ = nullptr;
    zarn::gui::wx::CheckBox* signed_ = nullptr;
    zarn::gui::wx::Button* calculate_ = nullptr;
    zarn::gui::wx::Chart2DView* chart_ = nullptr;
    zarn::gui::wx::DoubleEdit* minimum_ = nullptr;
    zarn::gui::wx::DoubleEdit* maximum_ = nullptr;
};

} // namespace channels
