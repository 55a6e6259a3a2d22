/*
 * Shows the tag text of one item as rows and writes edited rows back as joined text. cached_ holds
 * the text last read or stored, and both refresh() and store() stop early when it already matches.
 * Edits open an undo scope first, then change the rows, then call store().
 */
#include <setup/document/TagsModel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/document/TagText.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>

TagsModelTraits::TagsModelTraits()
{
    Column tag;
    tag.textFn = [](const zarn::String& text) { return text; };
    columns.push_back(std::move(tag));
}

TagsModel::TagsModel(zarn::RCPtr<SetupItem> item) : item_(std::move(item)), vid_(VID_TAGS)
{
    // Throwing here lets the other methods use item_ without a null check.
    if (!item_)
        throw zarn::InternalException(zarn::String(u"TagsModel needs an item"));
    item_->addListener(this);
    refresh();
}

TagsModel::~TagsModel()
{
    item_->removeListener(this);
}

bool TagsModel::hasTag(const zarn::String& tag) const
{
    return std::find(rows().begin(), rows().end(), tag) != rows().end();
}

void TagsModel::refresh()
{
    std::u16string text;
    // An invalid item, or one without the value, reads as empty text, which empties the rows.
    if (item_->isValid() && item_->hasValue(vid_))
        item_->getUtf16(vid_, text);
    if (zarn::String(text) == cached_)
        return;
    cached_ = zarn::String(std::move(text));
    std::vector<zarn::String> parts = tagtext::split(cached_);
    zarn::GuardedPtr<zarn::Model> alive(this);
    clear();
    if (!alive)
        return;
    if (!parts.empty()) {
        // Counted before the move takes the parts away.
        const int count = static_cast<int>(parts.size());
        rows() = std::move(parts);
        notifyRowsInserted(zarn::ModelIndex::invalid(), 0, count - 1);
    }
    if (alive)
        notifySelectionReset();
}

void TagsModel::store()
{
    const zarn::String text = tagtext::join(rows());
    if (text == cached_)
        return;
    // Set before the write: an event raised by the write leads to refresh(), which then finds
    // equal text and leaves the rows alone.
    cached_ = text;
    item_->setUtf16(vid_, cached_.c_str());
}

void TagsModel::addTag(const zarn::String& tag)
{
    SetupUndoScope scope(item_, zarn::translate(u"Add tag \"%0\" to %1").arg(tag).arg(item_->displayName()));
    if (!hasTag(tag))
        append(tag);
    store();
}

void TagsModel::addTags(const std::vector<zarn::String>& tags)
{
    // A single tag goes through addTag(), so that the undo label names it.
    if (tags.size() == 1) {
        addTag(tags.front());
        return;
    }
    SetupUndoScope scope(item_, zarn::translate(u"Add multiple tags to %1").arg(item_->displayName()));
    for (const zarn::String& tag : tags)
        if (!hasTag(tag))
            append(tag);
    store();
}

void TagsModel::removeTag(const zarn::String& tag)
{
    SetupUndoScope scope(item_, zarn::translate(u"Remove tag \"%0\" from %1").arg(tag).arg(item_->displayName()));
    // Repeats until nothing is removed, since the stored text may hold the same tag more than
    // once.
    while (remove(tag)) {
    }
    store();
}

void TagsModel::onSetupNodeEvent(const SetupNodeEvent& event)
{
    constexpr uint32_t kValueOfItem = SetupNodeEvent::Item | SetupNodeEvent::ValueChanged;
    // Both bits must be set; a plain nonzero test would also let through events that carry just
    // one of them.
    if ((event.flags() & kValueOfItem) == kValueOfItem)
        refresh();
}
