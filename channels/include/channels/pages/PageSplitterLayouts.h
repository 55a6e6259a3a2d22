#pragma once
// The split of the list pages (case, on change): the page's content above an
// empty pane, and that beside another empty pane. Both sash positions live
// in the user settings under "<page>/splitter/main" and
// "<page>/splitter/inputs", read when made and written when destroyed.

#include "zarn/base/String.h"

class wxSizer;
class wxWindow;

namespace zarn::gui::wx {
class SplitterLayout;
} // namespace zarn::gui::wx

namespace channels {

class PageSplitterLayouts {
public:
    PageSplitterLayouts(wxWindow* page, wxSizer* content, const char16_t* pageName);
    ~PageSplitterLayouts();
    PageSplitterLayouts(const PageSplitterLayouts&) = delete;
    PageSplitterLayouts& operator=(const PageSplitterLayouts&) = delete;

    // The outer layout, for the page's sizer (which then owns both).
    zarn::gui::wx::SplitterLayout* main() const noexcept { return main_; }
    zarn::gui::wx::SplitterLayout* inputs() const noexcept { return inputs_; }

private:
    void save();

    zarn::String pageName_;
    zarn::gui::wx::SplitterLayout* main_ = nullptr;
    zarn::gui::wx::SplitterLayout* inputs_ = nullptr;
};

} // namespace channels
