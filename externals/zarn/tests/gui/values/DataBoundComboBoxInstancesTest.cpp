// The value-bound combo boxes the program builds, one table: a value no entry
// carries is refused and keeps the selection, a carried one selects its
// entry, and a user's pick reports the entry's value once.
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <functional>
#include <string>
#include <vector>

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class DataBoundComboBoxInstancesTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "combo instances");
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Two entries bound to a and b, the second selected; then a value no
    // entry carries, the first entry's value, and a pick of the second.
    template <typename Combo, typename E>
    void check(const char* what, Combo* combo, E a, E b, E missing)
    {
        std::vector<E> reports;
        combo->valueChanged.connect([&reports](const E& value) { reports.push_back(value); });
        combo->append(u"first", a);
        combo->append(u"second", b);
        EXPECT_TRUE(combo->setValue(b)) << what;
        EXPECT_EQ(combo->selection(), 1) << what;
        EXPECT_FALSE(combo->setValue(missing)) << what;
        EXPECT_EQ(combo->selection(), 1) << what << ": a refused value keeps the selection";
        EXPECT_EQ(combo->value(), std::optional<E>(b)) << what;
        EXPECT_TRUE(combo->setValue(a)) << what;
        EXPECT_EQ(combo->selection(), 0) << what;
        reports.clear();
        combo->setSelection(1);
        EXPECT_EQ(reports, std::vector<E>{b}) << what;
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

TEST_F(DataBoundComboBoxInstancesTest, EachInstanceRefusesAValueNoEntryCarries)
{
    check("unsigned int", new DataBoundComboBox<unsigned int>(panel_, wxCB_READONLY), 7u, 0xFFFFFFFFu, 8u);
    check("unsigned short", new DataBoundComboBox<unsigned short>(panel_, wxCB_READONLY),
          static_cast<unsigned short>(1), static_cast<unsigned short>(0xFFFF), static_cast<unsigned short>(2));
    check("native unsigned int", new DataBoundComboBoxNative<unsigned int>(panel_, wxCB_READONLY), 3u, 4u, 5u);
}

TEST_F(DataBoundComboBoxInstancesTest, ABoolComboWithOneEntryRefusesTheOther)
{
    auto* combo = new DataBoundComboBox<bool>(panel_, wxCB_READONLY);
    combo->append(u"on", true);
    EXPECT_TRUE(combo->setValue(true));
    EXPECT_FALSE(combo->setValue(false));
    EXPECT_EQ(combo->selection(), 0);
}

} // namespace
