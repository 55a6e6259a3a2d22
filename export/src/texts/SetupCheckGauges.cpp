/*
 * Reports, as setup warnings, gauges the display type doesn't support and text channels shared
 * between bitmap and vector fonts. run first goes through the screen's pages, where checkPage
 * gathers unsupported gauges and reportUnsupported words the warnings, then calls checkCharsets
 * once for the whole display. The charset part relies on FontUsage, the same analysis that text
 * conversion uses, and here only reads the texts.
 */
#include <export/texts/SetupCheckGauges.h>

#include <export/texts/FontUsage.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeCheckWalk.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <set>
#include <string>

SetupCheckGauges::SetupCheckGauges(SetupCheckModel& model) : model_(model) {}

void SetupCheckGauges::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckGauges>(SetupCheck::Gauges);
}

void SetupCheckGauges::run()
{
    SetupModel* setup = model_.setup();
    // The later methods dereference model_.setup() without testing it, so this test has to come
    // first.
    if (!setup || !setup->rootItem())
        return;
    if (auto* screen = dynamic_cast<Screen*>(&setup->screen())) {
        const std::vector<uint16_t> ids = screen->pageIds();
        for (const uint16_t id : ids)
            if (ScreenPage* page = screen->page(id))
                checkPage(*page);
    }
    // Runs even when the cast above fails, since it works from stored items and not from Screen.
    checkCharsets();
}

void SetupCheckGauges::checkPage(ScreenPage& page)
{
    const std::shared_ptr<GaugeRoot>& root = page.gaugeModel().root();
    if (!root)
        return;
    const std::vector<uint16_t>& supported = model_.setup()->supportedGaugeTypes();
    const std::set<uint16_t> codes(supported.begin(), supported.end());
    std::vector<std::shared_ptr<Gauge>> unsupported;
    checkGaugesForDisplay(codes, model_, root->members(), unsupported);
    reportUnsupported(unsupported);
}

void SetupCheckGauges::reportUnsupported(const std::vector<std::shared_ptr<Gauge>>& gauges)
{
    for (const std::shared_ptr<Gauge>& gauge : gauges)
        model_.addWarning(
            zarn::translate(u"Unsupported Gauge: Gauge '%0' is not supported by the current display type.")
                .arg(gauge->name())
                .str(),
            gauge->item(), false);
}

void SetupCheckGauges::checkCharsets()
{
    SetupModel& setup = *model_.setup();
    // A conflict needs both font kinds, so the walk is skipped for displays that can't have vector
    // fonts.
    if (!setup.displayTypeInfo().may_support_vector_fonts)
        return;
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    OP5_ITEM display = root ? root->storeItem() : nullptr;
    if (!display)
        return;
    FontUsage usage;
    usage.collect(display);
    // Looping over the bitmap channels is enough, because a conflict requires membership in both
    // sets. A channel occurs once in the set, so it gets at most one warning however many gauges
    // share it.
    for (OP5_ITEM channel : usage.bitmapChannels().items()) {
        if (!usage.hasCharsetConflict(channel))
            continue;
        std::u16string name;
        Opalite5::getUtf16(channel, VID_NAME, name);
        model_.addWarning(zarn::translate(u"Charset Conflict: Channel '%0' is used by some gauges that use bitmap fonts "
                                          u"and some that use vector fonts. This may result in incorrect characters "
                                          u"being displayed.")
                              .arg(setup.channelModel().labelForName(zarn::String(name)))
                              .str(),
                          setup.itemForHandle(channel), false);
    }
}
