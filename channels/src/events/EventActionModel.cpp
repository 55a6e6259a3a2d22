/*
 * Lists the possible triggers of a page's events in one flat column: first each button and press
 * combination of the display type, then the channels matching the trigger mask. setSetup supplies
 * both groups of rows, while setPage chooses the page whose keypad events decide which rows carry
 * an icon. Row numbers run through both groups, so a channel's index is its row minus the number
 * of button rows. Changes to the events only refresh icons; a new setup, another page or a reset
 * channel list resets all rows.
 */
#include <channels/events/EventActionModel.h>

#include <channels/events/KeypadEvents.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

namespace channels {

EventActionModel::EventActionModel() = default;

EventActionModel::~EventActionModel()
{
    stopListening();
    channelsReset_.disconnect();
}

// Releases everything tied to the former document before taking the new one. The page is cleared
// as well, so setPage has to be called again before icons can appear.
void EventActionModel::setSetup(std::shared_ptr<Setup> setup)
{
    channelsReset_.disconnect();
    channels_ = nullptr;
    // The page belongs to the old document: the next setPage starts afresh.
    stopListening();
    // Without this, setPage with the same id in the new document would return early and never
    // fetch its page item.
    page_ = kNoPage;
    setup_ = std::move(setup);
    if (setup_) {
        if (auto* unified = dynamic_cast<UnifiedChannelModel*>(&setup_->channelModel())) {
            channels_ = unified->getFilterModel(kTriggerChannelMask);
            channelsReset_ = channels_->reset.connect(this, [this] { reannounce(); });
        }
    }
    rebuildButtonActions();
    reannounce();
}

void EventActionModel::rebuildButtonActions()
{
    buttons_.clear();
    if (!setup_)
        return;
    const DisplayTypeInfo& type = setup_->displayTypeInfo();
    // Rows are grouped by button: three buttons with two kinds of press give six rows, the first
    // two for the first button.
    for (uint8_t button : type.eventButtons)
        for (uint8_t press : type.eventPressKinds)
            buttons_.push_back(EventAction::forButton(button, press));
}

void EventActionModel::stopListening()
{
    if (listened_)
        listened_->removeListener(this);
    listened_ = nullptr;
    pageItem_ = nullptr;
}

void EventActionModel::setPage(uint16_t pageId)
{
    if (pageId == page_)
        return;
    // The listener must leave the old page's group before pageItem_ and listened_ are replaced.
    stopListening();
    page_ = pageId;
    if (setup_ && pageId != kNoPage)
        pageItem_ = setup_->screen().pageItem(pageId);
    // For kNoPage or a page that does not exist there is no item, and the rows remain without
    // icons.
    if (pageItem_ && pageItem_->isValid()) {
        listened_ = pageItem_->group(TID_KEYPAD_EVENT, 1);
        if (listened_)
            listened_->addListener(this);
    }
    reannounce();
}

void EventActionModel::onSetupNodeEvent(const SetupNodeEvent&)
{
    // The rows stay as they are; only their icons follow the events, and a
    // full reset would drop the selection the effects list hangs on.
    iconsChanged.emit();
}

void EventActionModel::reannounce()
{
    notifyAboutToReset();
    notifyReset();
}

int EventActionModel::channelCount() const
{
    return channels_ ? channels_->rowCount() : 0;
}

// Button rows come first: with six of them, row 8 is channel 2 of the list. Rows outside both
// groups give an empty action.
EventAction EventActionModel::action(int row) const
{
    if (row < 0)
        return {};
    const auto buttons = static_cast<int>(buttons_.size());
    if (row < buttons)
        return buttons_[static_cast<size_t>(row)];
    if (!channels_)
        return {};
    if (Channel* channel = channels_->get(row - buttons))
        return EventAction::forChannel(channel->name());
    return {};
}

// Scans the page's keypad events until one belongs to the row's action. This runs for each icon
// request, so the answer follows the document without a cache.
bool EventActionModel::hasEffects(int row) const
{
    if (!setup_ || !pageItem_ || !pageItem_->isValid())
        return false;
    const EventAction wanted = action(row);
    // An empty action stands for a row that does not exist and must not be matched against events.
    if (wanted == EventAction{})
        return false;
    const ActionEventMatcher matcher(*setup_, wanted);
    for (const zarn::RCPtr<SetupItem>& event : keypadEventsOf(pageItem_))
        if (event && matcher.owns(*event))
            return true;
    return false;
}

zarn::Variant EventActionModel::icon(int row) const
{
    return hasEffects(row) ? zarn::Variant(zarn::String(u"events.png")) : zarn::Variant();
}

int EventActionModel::rowCount(const zarn::ModelIndex& parent) const
{
    // A flat list has no children, so a valid parent has no rows.
    if (parent.isValid())
        return 0;
    return static_cast<int>(buttons_.size()) + channelCount();
}

int EventActionModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String EventActionModel::text(const zarn::ModelIndex& index, int) const
{
    const int row = index.row();
    if (row < 0)
        return {};
    if (row < static_cast<int>(buttons_.size()))
        return buttons_[static_cast<size_t>(row)].label;
    // The channel can be null, for instance when no setup is set; the text is then empty.
    Channel* channel = channels_ ? channels_->get(row - static_cast<int>(buttons_.size())) : nullptr;
    return channel ? channel->name() : zarn::String();
}

zarn::Variant EventActionModel::value(const zarn::ModelIndex& index, int role) const
{
    if (role == zarn::kIconRole)
        return icon(index.row());
    // Sorting and editing use the same text that is displayed.
    if (role == zarn::kDisplayRole || role == zarn::kEditRole || role == zarn::kSortRole)
        return zarn::Variant(text(index, role));
    return zarn::Model::value(index, role);
}

zarn::String EventActionModel::columnHeaderText(int, const zarn::ModelIndex&) const
{
    return zarn::translate(u"Action");
}

zarn::ModelFlags EventActionModel::flags(const zarn::ModelIndex& index) const
{
    if (!isValidIndex(index))
        return zarn::ModelFlags();
    return zarn::ModelFlag::Enabled | zarn::ModelFlag::Selectable;
}

} // namespace channels
