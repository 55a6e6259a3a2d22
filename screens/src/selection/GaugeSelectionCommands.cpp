// The edit commands on the selected gauges. The model does the structural
// work; the selection makes it one undo step together with its own change.

#include <screens/selection/GaugeSelection.h>

#include "GaugeSelectionNotifyScope.h"

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeCopyData.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeModel.h>

#include <setup/document/Setup.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

bool GaugeSelection::deleteSelected()
{
    // Nothing is opened before this test, so a call without a page or a selection leaves no edit
    // step behind.
    GaugeModel* page = model();
    if (!page || selected_.empty())
        return false;
    // The loop needs its own copy, because clear() empties selected_ before the first gauge is
    // deleted.
    const GaugeList gauges = selected_;
    NotifyScope outer(*this);
    // Declared after outer, so when an exception unwinds the block the step is destroyed first and
    // the outer scope closes last.
    GaugeModel::EditStep step(*page, zarn::translate(gauges.size() == 1 ? u"Delete Gauge" : u"Delete Gauges").str());
    {
        NotifyScope inner(*this);
        // The answer is kept in a flag so that begin() is matched by exactly one ending:
        // endSelectionUndo() on success, close() on failure.
        const bool record = recordingAllowed();
        if (record)
            GaugeSelectionUndo::begin(this);
        try {
            clear();
            for (const std::shared_ptr<Gauge>& gauge : gauges) {
                // A member goes with its selected group.
                if (page->findByItem(gauge->item().get()) != gauge)
                    continue;
                gauge->notifyChanged();
                page->deleteAndRenumber(gauge);
            }
            clear();
        } catch (...) {
            if (record)
                GaugeSelectionUndo::close();
            throw;
        }
        if (record)
            endSelectionUndo();
        // Ended by hand so that an error in closing reaches the caller; the destructor would only
        // log it. This happens before the step is committed, while the outer scope closes after
        // it.
        inner.close();
    }
    step.commit();
    outer.close();
    return true;
}

// --- depth order ---

void GaugeSelection::moveInDepth(const char16_t* label, DepthMove move)
{
    GaugeModel* page = model();
    if (!page || selected_.empty())
        return;
    GaugeModel::EditStep step(*page, zarn::translate(label).str());
    // The model fills this with the selection as it stands after the move. It is applied before
    // the commit so that the new order and the new selection belong to the same step.
    zarn::ModelSelection moved;
    (page->*move)(moved, modelSelection_);
    setModelSelection(moved);
    step.commit();
}

void GaugeSelection::raiseSelection()
{
    moveInDepth(u"Raise Selection", &GaugeModel::raiseSelected);
}

void GaugeSelection::lowerSelection()
{
    moveInDepth(u"Lower Selection", &GaugeModel::lowerSelected);
}

void GaugeSelection::raiseSelectionToTop()
{
    moveInDepth(u"Raise Selection to Top", &GaugeModel::raiseSelectedToTop);
}

void GaugeSelection::lowerSelectionToBottom()
{
    moveInDepth(u"Lower Selection to Bottom", &GaugeModel::lowerSelectedToBottom);
}

bool GaugeSelection::canRaise() const
{
    const GaugeModel* page = model();
    return page && page->canRaiseSelected(modelSelection_);
}

bool GaugeSelection::canLower() const
{
    const GaugeModel* page = model();
    return page && page->canLowerSelected(modelSelection_);
}

bool GaugeSelection::canRaiseToTop() const
{
    const GaugeModel* page = model();
    return page && page->canRaiseSelectedToTop(modelSelection_);
}

bool GaugeSelection::canLowerToBottom() const
{
    const GaugeModel* page = model();
    return page && page->canLowerSelectedToBottom(modelSelection_);
}

// --- clipboard ---

void GaugeSelection::copySelection(GaugeCopyData& data) const
{
    GaugeModel* page = model();
    if (!page)
        return;
    page->copySelection(modelSelection_, data);
    // Done on the copied data, after the page has filled it, so the gauges on the page keep their
    // own identifiers.
    data.regenerateOpaliteUuids();
    data.setSourcePage(page->pageNumber());
}

void GaugeSelection::copySelection() const
{
    GaugeModel* page = model();
    if (!page)
        return;
    GaugeCopyData data(page);
    copySelection(data);
    if (!data.writeClipboard())
        zarn::logging::warning("Could not copy the gauges: the clipboard could not be opened");
}

bool GaugeSelection::cutSelection()
{
    if (!model())
        return false;
    // The copy has to come first, because deleteSelected() empties the selection it reads from.
    copySelection();
    return deleteSelected();
}

bool GaugeSelection::canPaste() const
{
    return model() && GaugeCopyData::isOnClipboard();
}

void GaugeSelection::paste()
{
    GaugeModel* page = model();
    if (!page)
        return;
    GaugeCopyData data(page);
    // Unreadable clipboard data ends the paste here, before an edit step exists.
    if (!data.readClipboard())
        return;
    paste(data);
}

void GaugeSelection::paste(GaugeCopyData& data)
{
    GaugeModel* page = model();
    if (!page)
        return;
    // The first selected index is the place to paste at; with nothing selected it is the root of
    // the model.
    const zarn::ModelIndex target = modelSelection_.isEmpty() ? zarn::modelRoot() : modelSelection_.at(0);
    GaugeModel::EditStep step(*page, zarn::translate(u"Paste Gauge(s)").str());
    const zarn::ModelSelection pasted = data.paste(target);
    // The pasted gauges must be selected before the duplicate check, which collects them from
    // selected_, and before movePastedAside(), which moves the selection.
    setModelSelection(pasted);
    std::vector<Gauge*> gauges;
    for (const std::shared_ptr<Gauge>& gauge : selected_)
        gauges.push_back(gauge.get());
    // Still inside the paste step, so undoing the paste also takes back the shift.
    if (!gauges.empty() && page->hasDuplicateOf(gauges))
        movePastedAside();
    step.commit();
}

void GaugeSelection::movePastedAside()
{
    GaugeModel* page = model();
    if (!page)
        return;
    beginMove();
    const uint32_t grid = static_cast<uint32_t>(snap_.size);
    // The shift is one grid step but at least 10: a grid of 4 gives 10, a grid of 16 gives 16.
    const int32_t d = grid > 10 ? static_cast<int32_t>(grid) : 10;
    const int64_t width = page->setup().screenWidth();
    const int64_t height = page->setup().screenHeight();
    // Summed in 64 bits so that large coordinates cannot overflow. With a screen width of 800, x
    // 700 and d 10, a selection 90 wide gives 799 and moves right and down; one 92 wide gives 801
    // and moves left and up. Passing one edge turns the shift round on both axes.
    const bool pastEdge = int64_t{bounds_.x} + bounds_.width + d - 1 > width ||
                          int64_t{bounds_.y} + bounds_.height + d - 1 > height;
    const int32_t offset = pastEdge ? -d : d;
    moveBy({offset, offset});
    commitMove();
}

// --- grouping ---

bool GaugeSelection::groupSelection()
{
    GaugeModel* page = model();
    if (!page || selected_.empty())
        return false;
    GaugeModel::EditStep step(*page, zarn::translate(u"Group Gauges").str());
    // Copied before clear(), since group() still needs the list.
    const GaugeList gauges = selected_;
    clear();
    const std::shared_ptr<GaugeGroup> made = page->group(gauges);
    if (made)
        select(made);
    // Inside an outer scope the indexes settle only when it closes.
    if (notifyDepth_ > 0)
        pendingRestore_ = selectionText();
    step.commit();
    return true;
}

bool GaugeSelection::ungroupSelection()
{
    GaugeModel* page = model();
    if (!page || selected_.empty())
        return false;
    NotifyScope outer(*this);
    GaugeModel::EditStep step(*page, zarn::translate(u"Ungroup Gauges").str());
    const GaugeList gauges = selected_;
    // Collects what is to be selected afterwards, in the old order with members in place of their
    // group: A, G(B, C), D becomes A, B, C, D.
    GaugeList kept;
    bool ungrouped = false;
    for (const std::shared_ptr<Gauge>& gauge : gauges) {
        GaugeGroup* group = gauge->asGroup();
        if (!group) {
            kept.push_back(gauge);
            continue;
        }
        // Cleared only when the first group turns up, so a selection without groups stays as it
        // was and the method returns false.
        if (!ungrouped)
            clear();
        ungrouped = true;
        // The members are copied while the group still holds them; they have to be known after
        // ungroup() has taken it apart.
        const GaugeGroup::Members members = group->members();
        kept.insert(kept.end(), members.begin(), members.end());
        page->ungroup(std::static_pointer_cast<GaugeGroup>(gauge));
    }
    if (ungrouped) {
        clear();
        selectList(kept);
    }
    if (notifyDepth_ > 0)
        pendingRestore_ = selectionText();
    step.commit();
    return ungrouped;
}
