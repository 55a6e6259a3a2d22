#pragma once
// The tag filter above the screen library's list: a text telling the filter
// ("(None)", "Any Of: …") and a "..." button that opens its pop-up. The
// library restores the state, hands in the counts of its entries and
// filters again on `changed`.

#include <screens/tags/TagFilterModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/text/ButtonEdit.h"

class TagsFilterPopup;

class TagsFilterSelector : public zarn::gui::wx::ButtonEdit {
public:
    explicit TagsFilterSelector(wxWindow* parent);
    ~TagsFilterSelector() override;

    void setState(const TagFilterState& state);
    const TagFilterState& state() const noexcept { return state_; }
    // The counts of a model that counted the library's entries.
    void mergeCounts(const TagFilterModel& counts);
    // The "..." button.
    void openPopup();

    TagFilterModel& model() noexcept { return model_; }
    TagsFilterPopup* popup() const noexcept { return popup_.get(); }

    zarn::Signal<> changed;

private:
    void onModelChanged();
    void refreshText();

    TagFilterModel model_;
    zarn::GuardedPtr<TagsFilterPopup> popup_;
    TagFilterState state_;
    bool updating_ = false;
};
