#pragma once
// The document parts the program runs with: while one of these lives, new
// setups get their built-in items and opening a setup repairs them.

#include <opalite/ProgramSetupParts.h>

class DocumentParts {
public:
    DocumentParts() noexcept;
    ~DocumentParts();
    DocumentParts(const DocumentParts&) = delete;
    DocumentParts& operator=(const DocumentParts&) = delete;

private:
    ProgramSetupParts factory_;
};
