/*
 * Fills the palette by creating a real gauge for each type code on page 1 of a private setup and
 * wrapping it in a GaugeInfo row. setSetup() takes the display type and the codes from the user's
 * setup, and fillFor() builds the private one. samplePage_ points into sampleSetup_, so the two
 * are replaced together, after the rows are cleared.
 */
#include "design/GaugeListModel.h"

#include <exception>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Logger.h"

namespace vantic::design {

uint16_t GaugeInfo::typeCode() const
{
    return gauge ? gauge->typeCode() : uint16_t{0};
}

GaugeListTraits::GaugeListTraits()
{
    Column kind;
    kind.textFn = [](const GaugeInfoPtr& row) { return row && row->gauge ? row->gauge->classTitle() : zarn::String(); };
    kind.toolTipFn = [](const GaugeInfoPtr& row) { return row && row->gauge ? row->gauge->classTip() : zarn::String(); };
    columns.push_back(std::move(kind));
}

GaugeListModel::GaugeListModel() = default;

GaugeListModel::~GaugeListModel()
{
    // The samples go before the document that holds their items.
    clear();
}

uint16_t GaugeListModel::typeCode(int row) const
{
    // A row in range may still hold a null pointer, so both are checked before it is read.
    return contains(row) && item(row) ? item(row)->typeCode() : uint16_t{0};
}

void GaugeListModel::setSetup(std::shared_ptr<SetupModel> setup)
{
    if (setup == setup_)
        return;
    // fillFor() repeats this reset, but a null setup never gets there and must still leave no rows
    // behind.
    clear();
    samplePage_ = nullptr;
    sampleSetup_.reset();
    setup_ = std::move(setup);
    if (setup_)
        fillFor(setup_->displayTypeInfo().type, setup_->supportedGaugeTypes());
}

void GaugeListModel::fillFor(uint16_t displayType, const std::vector<uint16_t>& codes)
{
    clear();
    samplePage_ = nullptr;
    sampleSetup_ = SetupModel::createNew(displayType);
    auto* screen = dynamic_cast<Screen*>(&sampleSetup_->screen());
    // Without a screen or a page 1 this stays null, and addGauge() then adds no rows.
    samplePage_ = screen != nullptr ? screen->page(1) : nullptr;
    for (const uint16_t code : codes)
        addGauge(code);
}

void GaugeListModel::addGauge(uint16_t code)
{
    zarn::logging::info("GaugeListModel::addGauge: ", static_cast<unsigned>(code));
    if (samplePage_ == nullptr)
        return;
    try {
        // A code that gives no gauge takes no row, so a row number is not an index into the codes:
        // if the second of three fails, the third becomes row 1.
        std::shared_ptr<Gauge> gauge = samplePage_->gaugeModel().addGauge(code, GaugeRect{0, 0, 32, 32});
        if (!gauge)
            return;
        auto info = std::make_shared<GaugeInfo>();
        info->gauge = std::move(gauge);
        append(std::move(info));
    } catch (const std::exception&) {
        // A kind whose sample cannot be made is left out of the palette.
    }
}

} // namespace vantic::design
