// Pastes arbitrary clipboard contents under the copied-gauges format onto a
// page: the clipboard read, the store's reader, the copy-data check, the
// paste of whatever gauge items the document holds and the re-linking of the
// modifier chains recorded for them into the setup. Contents are refused
// with false or one of the program's own exceptions, or pasted; the page
// then reloads cleanly. The same contents are pasted onto a numbered page of
// a setup's screen too, where a copied number label of the page named in the
// contents shows that page's own number or is left out.
//
// The first byte picks the form: odd, the rest gets a store header with
// valid checksums (see Op5Image.h); even, it is taken as it is.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Op5Image.h"
#include "opalite5/Identifiers.h"
#include "screens/gauges/GaugeCopyData.h"
#include "screens/gauges/GaugeModel.h"
#include "screens/pages/Screen.h"
#include "screens/pages/ScreenPage.h"
#include "screens/pages/ScreenPartsFactory.h"
#include "setup/document/SetupModel.h"
#include "setup/document/SetupNode.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/MemoryClipboard.h"

namespace {

struct GaugeCopyDataFuzzPage {
    std::shared_ptr<SetupModel> setup = SetupModel::createNew(2);
    zarn::RCPtr<SetupItem> item;
    std::unique_ptr<GaugeModel> model;

    GaugeCopyDataFuzzPage()
    {
        item = setup->rootItem()->insertItem(TID_SCREEN_PAGES, -1);
        const uint16_t id = 1;
        item->setValue(VID_IDNUM, &id, sizeof id);
        model = std::make_unique<GaugeModel>(*setup, item, id);
        model->load();
    }
};

// The input as the clipboard's contents.

} // namespace

// The font lookup of a setup's screen keeps fontconfig's caches for the life
// of the program; they are not the paste's to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    if (inputSize < 2)
        return 0;
    const std::vector<uint8_t> bytes = fuzz::op5ImageOfInput(input, inputSize);
    GaugeCopyDataFuzzPage page;
    // The input as another program's bytes under the copied gauges' format.
    zarn::test::MemoryClipboard clipboard;
    clipboard.hold(GaugeCopyData::kClipboardFormat, std::string(bytes.begin(), bytes.end()));
    bool read = false;
    fuzz::attempt<zarn::Exception>([&] {
        GaugeCopyData data(page.model.get());
        read = data.readClipboard();
        if (read)
            data.paste(zarn::modelRoot());
    });
    page.model->reload();
    if (!read)
        return 0;

    static screens::ScreenPartsFactory factory;
    setupparts::SetupPartsFactory::install(&factory);
    const std::shared_ptr<SetupModel> setup = SetupModel::createNew(2);
    auto* screen = dynamic_cast<Screen*>(&setup->screen());
    ScreenPage* numbered = screen != nullptr ? screen->page(2) : nullptr;
    if (numbered == nullptr)
        fuzz::fail("a new setup has no page 2");
    fuzz::attempt<zarn::Exception>([&] {
        GaugeCopyData data(&numbered->gaugeModel());
        if (data.readClipboard())
            data.paste(zarn::modelRoot());
    });
    numbered->gaugeModel().reload();
    setupparts::SetupPartsFactory::install(nullptr);
    return 0;
}
