#pragma once
// The document parts the program runs with: while one of these lives, new
// setups get their built-in items, opening a setup repairs them, the
// channel layer's models stand over the channel list and the screens'
// pages over the page items.

#include <screens/pages/ScreenPartsFactory.h>

// The channel and screen layers' models over setups that carry their built-in items.
class ProgramDocumentParts : public screens::ScreenPartsFactory {
public:
    std::unique_ptr<setupparts::StructureBuilder> makeStructureBuilder() override;
    std::unique_ptr<setupparts::LapTiming> makeLapTiming(SetupModel& setup) override;
};

class DocumentParts {
public:
    DocumentParts() noexcept;
    ~DocumentParts();
    DocumentParts(const DocumentParts&) = delete;
    DocumentParts& operator=(const DocumentParts&) = delete;

private:
    ProgramDocumentParts factory_;
};
