// The "Filter / Modifier" column of a channel's filter chain: the one-line
// description of each kind of entry, its tip, and the editor's text.

#include "ChannelDocument.h"

#include <channels/model/ChannelFilterListModel.h>
#include <channels/model/ChannelFilterTypeModel.h>

#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::String;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

// Builds one filter channel in three parts: a sensor item of type tid, an output called name, and
// reference 65 from the output to the sensor. The sensor's name is derived by adding " sensor", so
// later f.set calls reach the settings of "Hold" through "Hold sensor". Change the suffix here and
// those calls must change with it.
void filter(FileBuilder& f, const char* name, uint16_t tid)
{
    const std::string sensor = std::string(name) + " sensor";
    f.append(f.setupItem, tid, sensor.c_str());
    f.output(name);
    f.link(name, 65, sensor.c_str());
}

void filtersDocument(FileBuilder& f)
{
    filter(f, "Low", TID_MIN);
    filter(f, "Hold", TID_TIMEOUT_SSR);
    // The two values end up in one description: 500 and 1.5 are expected to read "Timeout: 500ms
    // => 1.5".
    f.set("Hold sensor", VID_MILLISECS, uint16_t{500});
    f.set("Hold sensor", VID_DOUBLE, 1.5);
    filter(f, "Smooth", TID_TIME_FILTER_SSR);
    f.set("Smooth sensor", VID_ROLLING_MODIFIER, uint16_t{2});
    // A rolling modifier no kind has, and a sensor that is no filter.
    filter(f, "Odd", TID_TIME_FILTER_SSR);
    f.set("Odd sensor", VID_ROLLING_MODIFIER, uint16_t{9});
    filter(f, "Plain", TID_SCALAR);
}

class ChannelFilterListModelTest : public ChannelDocumentTest {
protected:
    // The picker hook is set for the whole process, not per list, and the editor test installs a
    // lambda that captures its own locals by reference. Clearing it here keeps a later
    // createEditor from calling into a frame that has ended.
    void TearDown() override
    {
        ChannelFilter::setPickerEditor({});
        ChannelDocumentTest::TearDown();
    }
    // A null name gives an entry without a channel, which the tests expect to read "Unknown".
    RCPtr<ChannelFilter::Item> entry(const char* name)
    {
        return RCPtr<ChannelFilter::Item>(new ChannelFilter::Item(name ? model->findOutputNamed(name) : nullptr));
    }
};

TEST_F(ChannelFilterListModelTest, CellsAndTipsOfEachKindOfEntry)
{
    open(filtersDocument);
    // A null filter asks for an entry without a channel. A null tip means the exact tip is not
    // compared, as for Hold, whose tip is checked below just for not being empty.
    struct Case {
        const char* filter;
        const char16_t* text;
        const char16_t* tip;
    };
    const std::vector<Case> cases{
        {"Low", u"Minimum Since Reset",
         u"A filter that outputs the minimum channel value seen since the last memory reset."},
        {"Hold", u"Timeout: 500ms => 1.5", nullptr},
        {"Smooth", u"Rolling Average", u"A filter that outputs the average channel value seen over a rolling timeframe."},
        // Of no known kind: named after the entry's channel, the tip too.
        {"Odd", u"Odd", u"Odd"},
        {"Plain", u"Plain", u"Plain"},
        {nullptr, u"Unknown", u"Unknown"},
    };
    ChannelFilter::ListModel list;
    for (const Case& c : cases)
        list.append(entry(c.filter));
    EXPECT_EQ(list.columnHeaderText(0, ModelIndex::invalid()), u"Filter / Modifier");
    // The entries were appended in the order of the cases, so the row number is also the index of
    // its case.
    for (size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        const ModelIndex at(static_cast<int>(row), 0);
        EXPECT_EQ(list.text(at, zarn::kDisplayRole), c.text) << (c.filter ? c.filter : "none");
        if (c.tip) {
            EXPECT_EQ(list.text(at, zarn::kToolTipRole), c.tip) << (c.filter ? c.filter : "none");
        }
    }
    EXPECT_FALSE(list.text(ModelIndex(1, 0), zarn::kToolTipRole).empty());
    // A filter whose channel has gone reads as unknown.
    EXPECT_EQ(ChannelFilter::TypeModel::instance().describe(ChannelFilter::Params()), u"Unknown");
    EXPECT_TRUE(ChannelFilter::TypeModel::instance().containsKind(TID_VALUE_OUT_OF_RANGE));
    EXPECT_FALSE(ChannelFilter::TypeModel::instance().containsKind(TID_SCALAR));
    EXPECT_EQ(ChannelFilter::TypeModel::instance().types().size(), 11u);
}

TEST_F(ChannelFilterListModelTest, TheEditorShowsTheCurrentDescription)
{
    open(filtersDocument);
    ChannelFilter::PickerRequest made;
    // The hook copies the request and makes no widget, so the test can look at the request and run
    // its callbacks after createEditor has returned.
    ChannelFilter::setPickerEditor([&](const ChannelFilter::PickerRequest& request) {
        made = request;
        return nullptr;
    });
    ChannelFilter::ListModel list;
    list.append(entry(nullptr));
    list.append(entry("Hold"));
    list.createEditor(nullptr, list, ModelIndex(0, 0), zarn::Variant(), nullptr);
    EXPECT_EQ(made.text, u"Unknown");
    ASSERT_TRUE(made.describe);
    EXPECT_EQ(made.describe(), u"Unknown");

    list.createEditor(nullptr, list, ModelIndex(1, 0), zarn::Variant(), nullptr);
    EXPECT_EQ(made.text, u"Timeout: 500ms => 1.5");
    // The request points at the list's own editorSlots signal. That is why notifyEditors on the
    // list's traits reaches the slot connected next, even with no rows left.
    ASSERT_EQ(made.refresh, &list.traits().editorSlots);
    String shown = made.text;
    const zarn::SignalConnection follow = made.refresh->connect([&] { shown = made.describe(); });
    {
        const RCPtr<SetupItem> sensor = model->findOutputNamed("Hold")->getReference(65);
        SetupUndoScope scope(sensor, String(u"Timeout"));
        // Nothing is read back here: shown changes when the slot runs describe again, which turns
        // 500ms into 250ms.
        sensor->insertValueT<uint16_t>(VID_MILLISECS, 250);
    }
    // The request holds the entry, so it describes it after the list let go.
    list.clear();
    list.traits().notifyEditors();
    EXPECT_EQ(shown, u"Timeout: 250ms => 1.5");
}

} // namespace
