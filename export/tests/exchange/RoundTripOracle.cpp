/*
 * Takes a setup through export, import and second export, keeping each step's log and text, then
 * has the two setups compared as saved stores. The text comparison comes first because its result
 * decides how lenient the store comparison may be. ProgramEnvironment sets process-wide hooks for
 * the parts, the checks and the help titles, and withdraws them when it ends, so setups are to be
 * made and compared while one is alive.
 */
#include "RoundTripOracle.h"

#include "SetupXmlText.h"

#include <export/checks/SetupCheckRegistry.h>
#include <export/exchange/SetupXmlDocument.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/ProgramSetupParts.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace exchangetest {

namespace {

// The built-in help index, read once: gauges take their names from its titles.
zarn::gui::wx::HelpIdRegistry& helpTitles()
{
    // Read at the first call and kept until the process ends, since the lookup hands out pointers
    // into it. If loading throws, the static stays unset and the next call tries again.
    static zarn::gui::wx::HelpIdRegistry* registry = [] {
        auto* loaded = new zarn::gui::wx::HelpIdRegistry;
        std::ifstream in(VANTIC_HELP_INDEX_FILE, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A stream on a file that cannot be opened yields no bytes and does not throw, so the
        // empty result is turned into an error here.
        if (bytes.empty())
            throw std::runtime_error("the help index could not be read: " VANTIC_HELP_INDEX_FILE);
        loaded->load(bytes.data(), bytes.data() + bytes.size());
        return loaded;
    }();
    return *registry;
}

// Gives the severity prefix and the text in UTF-8, the form in which the expectations table spells
// its messages.
std::vector<std::string> messageTexts(const SetupExchangeLog& log)
{
    std::vector<std::string> lines;
    for (const SetupExchangeMessage& message : log.messages())
        lines.push_back(setupExchangeLogPrefix(message.severity) + zarn::toUtf8(message.text));
    return lines;
}

} // namespace

std::unique_ptr<setupparts::LapTiming> ProgramParts::makeLapTiming(SetupModel& setup)
{
    return ProgramSetupParts().makeLapTiming(setup);
}

ProgramEnvironment::ProgramEnvironment()
{
    // Loaded before anything is installed: if this throws, the destructor does not run and there
    // is nothing to undo.
    zarn::gui::wx::HelpIdRegistry& titles = helpTitles();
    setPropHelpLookup([&titles](std::string_view key) -> const zarn::HelpIdData* {
        const auto found = titles.entries().find(std::string(key));
        return found == titles.entries().end() ? nullptr : &found->second;
    });
    // The factory gets the address of a member, so this object has to stay in place until the
    // destructor withdraws it.
    setupparts::SetupPartsFactory::install(&parts_);
    vantic::checks::registerSetupChecks();
}

ProgramEnvironment::~ProgramEnvironment()
{
    // Logging is taken as the last check and is included in the loop.
    for (int check = 0; check <= static_cast<int>(SetupCheck::Logging); ++check)
        SetupCheckModel::unregisterCheck(static_cast<SetupCheck>(check));
    // Withdrawn in the body because parts_ is destroyed right after it.
    setupparts::SetupPartsFactory::install(nullptr);
    setPropHelpLookup({});
}

std::shared_ptr<SetupModel> newProgramSetup(uint16_t displayType)
{
    std::shared_ptr<SetupModel> setup = SetupModel::createNew(displayType);
    setup->setupCheckModel().runStartupChecks();
    setup->flushChannelChanges();
    return setup;
}

std::string RoundTrip::documentDifference() const
{
    // Compares the lines in document order, so it also finds a line that only moved, which
    // documentLines does not.
    return firstDifference(first, again);
}

// The limit cuts only the store lines; messages are listed in full. The first export's messages
// are not listed.
std::string RoundTrip::findings(size_t limit) const
{
    std::ostringstream out;
    const std::pair<const char*, const std::vector<std::string>*> logs[] = {
        {"the import's messages", &importLog}, {"the second export's messages", &againLog}};
    for (const auto& [heading, lines] : logs)
        if (!lines->empty()) {
            out << heading << ":\n";
            for (const std::string& line : *lines)
                out << "  " << line << "\n";
        }
    // With no setup there is no second document and no store to compare, and going on would report
    // the whole first document as a difference.
    if (!imported) {
        out << "the import gave no setup\n";
        return out.str();
    }
    if (const std::string document = documentDifference(); !document.empty())
        out << "the documents part at " << document << "\n";
    if (!store.empty())
        out << "the stores differ in " << store.size() << " places:\n" << store.describe(limit);
    return out.str();
}

LineDifference RoundTrip::documentLines() const
{
    return compareLines(sortedLines(first), sortedLines(again));
}

RoundTrip roundTrip(SetupModel& setup, const std::filesystem::path& scratch, const std::string& fileName,
                    const DocumentLines& documentsPart)
{
    RoundTrip trip;
    std::string text;
    trip.exportLog = messageTexts(exportDisplaySetupXmlText(setup, u"exchange.xml", text));
    trip.first = withoutFileNames(text);
    auto [back, importLog] = importDisplaySetupXml(text.data(), text.size(), u"exchange.xml");
    trip.importLog = messageTexts(importLog);
    if (!back)
        return trip;
    trip.imported = true;
    // Emptied so that nothing of the first document can be left in the second.
    text.clear();
    trip.againLog = messageTexts(exportDisplaySetupXmlText(*back, u"exchange.xml", text));
    trip.again = withoutFileNames(text);

    bool sameDocuments = trip.first == trip.again;
    // Every differing line on both sides has to be allowed. One line outside the allowance keeps
    // the documents unequal, and the store comparison then excuses no page or gauge values.
    if (!sameDocuments && documentsPart) {
        const LineDifference lines = trip.documentLines();
        sameDocuments = std::all_of(lines.lost.begin(), lines.lost.end(), documentsPart) &&
                        std::all_of(lines.gained.begin(), lines.gained.end(), documentsPart);
    }
    trip.store = compareSavedStores(setup, *back, scratch, fileName, sameDocuments);
    return trip;
}

} // namespace exchangetest
