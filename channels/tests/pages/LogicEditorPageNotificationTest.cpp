// The notification page driven as a user would: the messages grid with Add
// and Remove, the slot repair on the first refresh, the three time edits,
// the input cells, one labelled step each, and pictures in both themes.

#include "InputPagesSupport.h"

#include <channels/pages/LogicEditorPageNotification.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/text/DoubleEdit.h"

#include <cmath>
#include <string>
#include <vector>

using zarn::ModelIndex;

namespace notificationpage_test {

using inputpages_test::InputPageTest;

// Speed, Oil, Gear and Fuel; Warn, a notification channel with `messages`
// messages "M0", "M1" ... and a slot per number in `slots` (in that order),
// slot k reading the k-th of the four under reference 68 (-1: no slot there).
void notificationDocument(channeltest::FileBuilder& f, int messages, const std::vector<int>& slots)
{
    static const char* const inputs[] = {"Speed", "Oil", "Gear", "Fuel"};
    for (const char* name : inputs)
        f.output(name);
    OP5_ITEM sensor = f.append(f.setupItem, TID_ERROR_STRING, "warn messages");
    f.set(sensor, VID_ON_TIME, 1500.0);
    f.set(sensor, VID_MIN, 250.0);
    for (int n = 0; n < messages; ++n) {
        OP5_ITEM message = f.append(sensor, TID_GROUP, nullptr);
        EXPECT_EQ(OP5_setUtf8(message, VID_VARSTR, ("M" + std::to_string(n)).c_str()), 0u);
        EXPECT_EQ(OP5_setUtf8(message, VID_FORMAT, ""), 0u);
    }
    OP5_ITEM warn = f.output("Warn");
    f.link("Warn", 65, "warn messages");
    for (const int number : slots) {
        OP5_ITEM slot = f.append(warn, TID_GROUP, nullptr);
        f.set(slot, VID_IDNUM, static_cast<uint16_t>(number));
        f.link(slot, 68, inputs[number % 4]);
    }
}

std::vector<int> numbered(int n)
{
    std::vector<int> slots;
    for (int k = 0; k < n; ++k)
        slots.push_back(k);
    return slots;
}

class LogicEditorPageNotificationTest : public InputPageTest {
protected:
    channels::LogicEditorPageNotification& openPage(int messages = 5, std::vector<int> slots = {}, bool full = true)
    {
        if (full && slots.empty())
            slots = numbered(messages);
        open([&](channeltest::FileBuilder& f) { notificationDocument(f, messages, slots); });
        return bind(u"Warn");
    }
    channels::LogicEditorPageNotification& bind(const char16_t* name)
    {
        page_ = new channels::LogicEditorPageNotification(makeFrame());
        page_->setChannel(pick(name));
        show(*page_);
        return *page_;
    }
    zarn::RCPtr<SetupItem> channelItem(const char16_t* name = u"Warn")
    {
        return unified(name).primaryChannel()->item();
    }
    // Each row as the grid shows it, "label:input".
    std::vector<std::string> shown() const
    {
        const zarn::Model& grid = *page_->messageEditor().grid()->model();
        std::vector<std::string> out;
        for (int row = 0; row < grid.rowCount(ModelIndex::invalid()); ++row)
            out.push_back(zarn::toUtf8(grid.text(ModelIndex(row, 1), zarn::kDisplayRole)) + ":" +
                          zarn::toUtf8(grid.text(ModelIndex(row, 0), zarn::kDisplayRole)));
        return out;
    }
    // The slots' numbers in group order, with the name their input refers to.
    std::vector<std::string> slotsOf(const char16_t* name = u"Warn")
    {
        std::vector<std::string> out;
        const zarn::RCPtr<SetupItem> item = channelItem(name);
        for (int k = 0; k < item->itemCount(TID_GROUP); ++k) {
            const zarn::RCPtr<SetupItem> slot = item->item(TID_GROUP, k);
            uint16_t number = 0xFFFF;
            slot->getValueTP<uint16_t>(VID_IDNUM, &number);
            std::string input = "-";
            if (const zarn::RCPtr<SetupItem> target = slot->getReference(68))
                target->getUtf8(VID_NAME, input);
            out.push_back(std::to_string(number) + "=" + input);
        }
        return out;
    }
    void select(std::initializer_list<int> list) { page_->messageEditor().grid()->setBaseSelection(rows(list)); }
    std::vector<int> selectedRows() const { return page_->messageEditor().grid()->selection().uniqueRows(); }
    static void type(zarn::gui::wx::DoubleEdit& edit, const char* text)
    {
        edit.SelectAll();
        edit.WriteText(text);
        edit.TransferDataFromWindow();
    }
    double stored(uint16_t vid)
    {
        double value = -1.0;
        unified(u"Warn").sensor()->getValueTP<double>(vid, &value);
        return value;
    }

    channels::LogicEditorPageNotification* page_ = nullptr;
};

TEST_F(LogicEditorPageNotificationTest, ShowsTheMessagesAndTimesAndRecordsNothing)
{
    openPage(3);
    EXPECT_EQ(shown(), (std::vector<std::string>{"M0:Speed", "M1:Oil", "M2:Gear"}));
    const zarn::Model& grid = *page_->messageEditor().grid()->model();
    EXPECT_EQ(grid.columnHeaderText(0, ModelIndex::invalid()), zarn::String(u"Input"));
    EXPECT_EQ(grid.columnHeaderText(3, ModelIndex::invalid()), zarn::String(u"Label Input Format"));
    EXPECT_DOUBLE_EQ(page_->onTimeEdit()->getValue(), 1.5);
    // No VID_OFF_TIME: 0.
    EXPECT_DOUBLE_EQ(page_->offTimeEdit()->getValue(), 0.0);
    EXPECT_DOUBLE_EQ(page_->offTime(), 0.0);
    EXPECT_DOUBLE_EQ(page_->minOnTimeEdit()->getValue(), 0.25);
    // A consistent document: showing it is no step.
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(slotsOf(), (std::vector<std::string>{"0=Speed", "1=Oil", "2=Gear"}));
}

} // namespace notificationpage_test
