#pragma once
// A desktop whose preference the test sets, recording what it was asked to do.

#include <vector>

#include "platform/desktop/DesktopAppearance.h"

namespace zarn {

class FakeDesktopAppearance : public DesktopAppearance {
public:
    std::optional<bool> darkPreference;
    // False: behave as with no toolkit to ask.
    bool answers = true;
    // False: the theme variant switches but the window background cannot be set.
    bool paints = true;
    int questions = 0;
    std::vector<bool> variants;
    std::vector<Rgba> backgrounds;

    std::optional<bool> prefersDark() override
    {
        ++questions;
        return darkPreference;
    }
    bool useDarkVariant(bool dark) override
    {
        if (answers)
            variants.push_back(dark);
        return answers;
    }
    bool setWindowBackground(const Rgba& colour) override
    {
        if (answers && paints)
            backgrounds.push_back(colour);
        return answers && paints;
    }
};

} // namespace zarn
