// The text sensor's column sets beside the logger's: each column of the value
// and mask forms (header, width sample, id, help entry, flags) in its form's
// order, the undo labels of the writes, an entry stored in the oldest number
// form, and which priorities count as prioritised and what prioritising
// makes of them.

#include "ChannelDocument.h"
#include "TextChannelDocument.h"

#include <channels/model/BitStringModel.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textsensorcolumnstest {

using channels::BitStringModel;
using channels::BitStringModelTraits;
using channeltest::FileBuilder;
using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::String;
using zarn::Variant;

// Shows one text sensor through two models at once, a value form and a mask form, and checks what
// their columns declare and what their edits store. Both forms work on the same sensor item, so a
// write through one changes the entry that the other shows. The forms are attached after a setup
// is opened and detached before it goes away. Below the entries, a form has one more line for
// adding a new one, which row counts include.
struct Declared {
    const char* header;
    const char* sample;
    int id;
    const char* help;
};
const Declared kText{"Text", "AAAAAAAAAAAAAAAAAAA", BitStringModelTraits::kTextId, "BitStringModel/Text"};
const Declared kValue{"Value", "AAAAAAAAA", BitStringModelTraits::kValueId, "BitStringModel/Value"};
const Declared kMask{"Mask", "AAAAAAAAA", BitStringModelTraits::kMaskId, "BitStringModel/Mask"};
const Declared kPriority{"Priority", "AAAAAAAAA", BitStringModelTraits::kPriorityId, "BitStringModel/Priority"};

class TextSensorColumnsTest : public channeltest::ChannelDocumentTest {
protected:
    // The order of these calls fixes the column numbers that the tests use: value 0 and text 1 in
    // the value form, mask 0, priority 1 and text 2 in the mask form.
    TextSensorColumnsTest()
    {
        valueForm.columns().addValueColumn();
        valueForm.columns().addTextColumn();
        maskForm.columns().addMaskColumn();
        maskForm.columns().addPriorityColumn();
        maskForm.columns().addTextColumn();
    }
    void TearDown() override
    {
        // Both forms let go of the sensor first, while the document it belongs to is still there.
        valueForm.setSensor(nullptr);
        maskForm.setSensor(nullptr);
        ChannelDocumentTest::TearDown();
    }
    void openGear(const std::vector<channeltest::TextItem>& entries, const std::function<void(FileBuilder&)>& extra = {})
    {
        // The extra builder runs after the gear channel is made, so it can find the sensor by its
        // name.
        open([&](FileBuilder& f) {
            channeltest::textChannelGear(f, entries, {});
            if (extra)
                extra(f);
        });
        sensor = model->findItemNamed(TID_BIT_STRING, String(u"Gear text"));
        // A failure here ends this helper but not the calling test.
        ASSERT_TRUE(sensor);
        valueForm.setSensor(sensor);
        maskForm.setSensor(sensor);
    }
    std::vector<uint16_t> priorities() const
    {
        std::vector<uint16_t> out;
        // Stops one short of the row count to leave out the add-row line: with one entry there are
        // two rows, and just row 0 is read. The value form serves although it has no priority
        // column, since the priority is read from the row's item.
        for (int row = 0; row + 1 < valueForm.rowCount(); ++row)
            out.push_back(BitStringModel::readItemPriority(valueForm.rowItem(row)));
        return out;
    }

    RCPtr<SetupItem> sensor;
    BitStringModel valueForm;
    BitStringModel maskForm;
};

TEST_F(TextSensorColumnsTest, EachFormHasItsColumnsInOrder)
{
    // One entry with priority 1, number 4 and the text "Four". Row 0 is therefore the entry and
    // row 1 the add-row line.
    openGear({{1, 4, "Four"}});
    struct Form {
        const char* what;
        BitStringModel& model;
        std::vector<Declared> columns;
    };
    for (const Form& form : {Form{"value form", valueForm, {kValue, kText}},
                             Form{"mask form", maskForm, {kMask, kPriority, kText}}}) {
        // Has to hold before the loop, which uses the expected number of columns as an index into
        // the model's own.
        ASSERT_EQ(form.model.columnCount(ModelIndex::invalid()), static_cast<int>(form.columns.size())) << form.what;
        for (int c = 0; c < static_cast<int>(form.columns.size()); ++c) {
            const Declared& d = form.columns[static_cast<size_t>(c)];
            EXPECT_EQ(zarn::toUtf8(form.model.columnHeaderText(c, ModelIndex::invalid())), d.header) << form.what;
            EXPECT_EQ(zarn::toUtf8(form.model.columns().columns[static_cast<size_t>(c)].widthSample), d.sample)
                << form.what << " " << d.header;
            // The header gives the column's id when asked for the alignment role, with -1 as the
            // row.
            EXPECT_EQ(form.model.columnHeaderValue(ModelIndex(-1, c), zarn::kAlignmentRole).toInt(), d.id)
                << form.what << " " << d.header;
            EXPECT_EQ(form.model.columns().helpEntry(c), d.help) << form.what;
            // Editable on the entry and on the add-row line alike.
            EXPECT_EQ(form.model.flags(ModelIndex(0, c)) & 7u, 7u) << form.what << " " << d.header;
            EXPECT_EQ(form.model.flags(ModelIndex(1, c)) & 7u, 7u) << form.what << " " << d.header;
            // The add-row line shows nothing.
            EXPECT_EQ(form.model.text(ModelIndex(1, c), zarn::kDisplayRole), String()) << form.what;
        }
    }
    EXPECT_EQ(zarn::toUtf8(maskForm.text(ModelIndex(0, 0), zarn::kDisplayRole)), "4");
    EXPECT_EQ(zarn::toUtf8(maskForm.text(ModelIndex(0, 1), zarn::kDisplayRole)), "1");
    EXPECT_EQ(zarn::toUtf8(valueForm.text(ModelIndex(0, 1), zarn::kDisplayRole)), "Four");
}

TEST_F(TextSensorColumnsTest, EachWriteIsOneStepOfItsLabel)
{
    openGear({{1, 4, "Four"}});
    struct Edit {
        BitStringModel& model;
        int column;
        Variant value;
        const char* label;
    };
    // The new values differ from what the entry holds (4, then 5, then 6 for the number, and 1 to
    // 9 for the priority), so a write that changed nothing can't pass for a step. Value and mask
    // share one label.
    for (const Edit& e : {Edit{valueForm, 1, Variant(String(u"Vier")), "Set Text Sensor Item Text"},
                          Edit{valueForm, 0, Variant(5ull), "Set Text Sensor Item Value"},
                          Edit{maskForm, 0, Variant(6ull), "Set Text Sensor Item Value"},
                          Edit{maskForm, 1, Variant(9ull), "Set Text Sensor Item Priority"}}) {
        const int before = history.position();
        ASSERT_TRUE(e.model.setValue(ModelIndex(0, e.column), zarn::kEditRole, e.value)) << e.label;
        EXPECT_EQ(history.position(), before + 1) << e.label;
        EXPECT_EQ(lastStep(), e.label);
    }
    // A priority typed alone renumbers nothing.
    EXPECT_EQ(priorities(), (std::vector<uint16_t>{9}));
}

TEST_F(TextSensorColumnsTest, TheOldestNumberFormShowsAndAnEditMovesItOn)
{
    openGear({}, [](FileBuilder& f) {
        OP5_ITEM entry = f.append(f.items.at("Gear text"), TID_GROUP, nullptr);
        // An entry that holds its number as 16 bits under VID_BITMASK. 0x30 is shown in decimal,
        // as 48.
        f.set(entry, VID_BITMASK, uint16_t{0x30});
        f.set(entry, VID_PRIORITY, uint16_t{1});
    });
    EXPECT_EQ(zarn::toUtf8(maskForm.text(ModelIndex(0, 0), zarn::kDisplayRole)), "48");
    ASSERT_TRUE(maskForm.setValue(ModelIndex(0, 0), zarn::kEditRole, Variant(0x31ull)));
    const RCPtr<SetupItem> entry = maskForm.rowItem(0);
    // The edit deletes the old value and stores the new number as 32 bits under the other id, so
    // the entry doesn't keep two numbers that disagree.
    EXPECT_FALSE(entry->hasValue(VID_BITMASK));
    uint32_t stored = 0;
    ASSERT_TRUE(entry->getValue(VID_LONG_BITMASK, &stored, sizeof stored));
    EXPECT_EQ(stored, 0x31u);
}

TEST_F(TextSensorColumnsTest, WhatCountsAsPrioritisedAndWhatPrioritisingMakes)
{
    struct Case {
        const char* what;
        std::vector<channeltest::TextItem> entries;
        bool ordered;
        std::vector<uint16_t> after;
    };
    // Ordered means that the highest number has the first priority. In the first case 0x80, 0x40
    // and 0x01 have 1, 2 and 3. In the second they have 3, 2 and 1, so going by priority the
    // numbers rise from 0x01 to 0x80, and prioritising turns this round.
    const std::vector<Case> cases{
        {"descending masks", {{1, 0x80, "a"}, {2, 0x40, "b"}, {3, 0x01, "c"}}, true, {1, 2, 3}},
        {"ascending masks", {{3, 0x80, "a"}, {2, 0x40, "b"}, {1, 0x01, "c"}}, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Each case opens a setup of its own in the same fixture, so the previous one is released
        // in order: the forms, the undo handler, then the model.
        valueForm.setSensor(nullptr);
        maskForm.setSensor(nullptr);
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        openGear(c.entries);
        EXPECT_EQ(BitStringModel::isValueOrdered(sensor), c.ordered) << c.what;
        // Takes the sensor itself and needs no form. The first case is in order already and has to
        // come out with the same priorities.
        BitStringModel::prioritize(sensor);
        EXPECT_EQ(priorities(), c.after) << c.what;
    }
}

} // namespace textsensorcolumnstest
