/*
 * Presents a tag filter as a read-only text with a button that opens the editing popup. state_
 * holds the last announced filter, while model_ is the working copy shared with the popup;
 * onModelChanged compares the two and emits changed only when they differ. updating_ silences that
 * path while the selector itself writes to the model.
 */
#include <screens/tags/TagsFilterPopup.h>
#include <screens/tags/TagsFilterSelector.h>

#include "zarn/gui/wx/core/StringWx.h"

namespace gw = zarn::gui::wx;

TagsFilterSelector::TagsFilterSelector(wxWindow* parent) : gw::ButtonEdit(parent, zarn::String(), zarn::String(u"..."))
{
    SetEditable(false);
    model_.setState(state_);
    model_.changed.connect(this, [this] { onModelChanged(); });
    button().clicked().connect(this, [this] { openPopup(); });
    refreshText();
}

TagsFilterSelector::~TagsFilterSelector()
{
    if (TagsFilterPopup* open = popup_.get())
        open->Destroy();
}

void TagsFilterSelector::refreshText()
{
    setText(gw::toWx(state_.describe()));
}

void TagsFilterSelector::setState(const TagFilterState& state)
{
    updating_ = true;
    state_ = state;
    model_.setState(state);
    updating_ = false;
    refreshText();
    // Emitted here once, even for an equal state, because the model's own signal was suppressed
    // above.
    changed.emit();
}

void TagsFilterSelector::mergeCounts(const TagFilterModel& counts)
{
    updating_ = true;
    model_.mergeCounts(counts);
    // Merging may touch the model's filter, so the current state is applied again; the filter
    // stays as it was and changed is not emitted.
    model_.setState(state_);
    updating_ = false;
}

void TagsFilterSelector::onModelChanged()
{
    if (updating_)
        return;
    const TagFilterState now = model_.state();
    if (!(now == state_)) {
        state_ = now;
        refreshText();
        changed.emit();
        return;
    }
    refreshText();
}

void TagsFilterSelector::openPopup()
{
    TagsFilterPopup* open = popup_.get();
    if (open == nullptr) {
        open = new TagsFilterPopup(this, model_);
        popup_ = open;
    }
    const wxRect anchor(GetScreenPosition(), GetSize());
    // The height is worked out at each opening, since a reused popup may have more or fewer rows
    // than last time.
    open->showAt(TagsFilterPopup::heightFor(model_.rowCount()), anchor);
    open->refresh();
    open->popup();
}
