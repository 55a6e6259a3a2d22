#pragma once
// The round-trip oracle of the XML exchange. A setup is exported, the
// document imported into a new setup and that exported again; the setup and
// the import are each saved and opened again as File > Save and File > Open
// do, and their stores compared item by item and value by value. The
// setups are made and opened with the parts, checks and gauge titles the
// program runs with, so that they hold what the program's own would.

#include "SetupComparison.h"

#include <screens/pages/ScreenPartsFactory.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SetupModel;

namespace exchangetest {

// The program's document parts: the screens' and channels' models and the
// lap-timing channels a setup of a timing display is given.
class ProgramParts : public screens::ScreenPartsFactory {
public:
    std::unique_ptr<setupparts::LapTiming> makeLapTiming(SetupModel& setup) override;
};

// While it lives, setups are made and opened as the program makes and opens
// them: its parts, the checks it registers and the titles gauges are named
// after (the built-in help index).
class ProgramEnvironment {
public:
    ProgramEnvironment();
    ~ProgramEnvironment();
    ProgramEnvironment(const ProgramEnvironment&) = delete;
    ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

private:
    ProgramParts parts_;
};

// A new setup of the model as File > New leaves it, its checks run.
std::shared_ptr<SetupModel> newProgramSetup(uint16_t displayType);

// What one round trip gave.
struct RoundTrip {
    // The messages of the first export, the import and the second export.
    std::vector<std::string> exportLog;
    std::vector<std::string> importLog;
    std::vector<std::string> againLog;
    // Both documents without the two attributes that name files.
    std::string first;
    std::string again;
    bool imported = false;
    // The setup saved and opened against the import saved and opened.
    StoreDifference store;

    // The first line where the documents part; empty when they are the same.
    std::string documentDifference() const;
    // The lines one document holds and the other lacks, sorted.
    LineDifference documentLines() const;
    // Everything the trip found, readable; empty when it found nothing.
    std::string findings(size_t limit = 400) const;
};

// `scratch` takes the copies saved, each under `fileName`. The lines that
// `documentsPart` says the documents may part in (what the export names as
// not travelling changes what the document says of what used it) leave the
// documents the same as far as the pages' and gauges' properties go.
using DocumentLines = std::function<bool(const std::string& line)>;
RoundTrip roundTrip(SetupModel& setup, const std::filesystem::path& scratch, const std::string& fileName,
                    const DocumentLines& documentsPart = {});

} // namespace exchangetest
