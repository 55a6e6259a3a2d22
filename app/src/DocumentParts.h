#pragma once
// The document parts the program runs with: while one of these lives, new
// setups get their built-in items, opening a setup repairs them, and the
// channel layer's models stand over the channel list.

#include <channels/ChannelPartsFactory.h>

// The channel layer's models over setups that carry their built-in items.
class ProgramDocumentParts : public channels::ChannelPartsFactory {
public:
    std::unique_ptr<setupparts::StructureBuilder> makeStructureBuilder() override;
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
