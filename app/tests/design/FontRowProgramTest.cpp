// The size typed into a gauge's Font row on the Design page, in the real main
// frame: a size the row can take is stored as one undo step, whether Return,
// Tab or a click elsewhere ends the typing; one it cannot take is refused
// with a message that gives the sizes it takes, and the row shows the stored
// size again.

#include "DesignTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <screens/fonts/GaugeFontSelector.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/TextBaseGauge.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include <wx/uiaction.h>

#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

// How the typing in the size box ends.
enum class End { Return, Tab, ClickAway, ClickOnTheCanvas, ClickOnTheRowsLabel };

const char* endName(End end)
{
    switch (end) {
    case End::Return:
        return "Return";
    case End::Tab:
        return "Tab";
    case End::ClickAway:
        return "ClickAway";
    case End::ClickOnTheCanvas:
        return "ClickOnTheCanvas";
    case End::ClickOnTheRowsLabel:
        return "ClickOnTheRowsLabel";
    }
    return "";
}

struct TypedSize {
    const char* what;
    const char* typed;
    End end;
    // The size stored after; 0 when the text is refused and the size stays.
    int stored;
};

void PrintTo(const TypedSize& size, std::ostream* out)
{
    *out << size.what;
}

class FontRowFixture : public setuptab_test::SettingsProgramTest {
protected:
    FontRowFixture() { frameSize_ = wxSize(1280, 800); }

    void SetUp() override
    {
        SettingsProgramTest::SetUp();
        ++gw::messageBoxSuppressCount();
        gw::msgbox::clearAutomationLastError();
    }
    void TearDown() override
    {
        --gw::messageBoxSuppressCount();
        SettingsProgramTest::TearDown();
    }

    // A new setup on its Design page, showing a later page that holds a gauge
    // with a Font row, selected by a click on the canvas.
    void openOnAGaugeWithAFont()
    {
        std::shared_ptr<SetupModel> created;
        for (uint16_t type = 1; type < 64 && !created; ++type) {
            std::shared_ptr<SetupModel> setup = SetupModel::createNew(type);
            if (setup && laterPageWithAFont(*setup) != 0)
                created = setup;
        }
        ASSERT_TRUE(created) << "no display's new setup has a later page with a text gauge";
        const uint16_t pageId = laterPageWithAFont(*created);
        const zarn::String path = dir_.at("fonts." + zarn::toUtf8(created->displayExtension()));
        ASSERT_TRUE(created->saveAs(path));
        tab_ = openOnDesignPage(*mainFrame_, path);
        ASSERT_NE(tab_, nullptr);
        tab_->showPage(pageId);
        zarn::test::drainEvents();
        ScreenPage* page = tab_->screenPanel()->page();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->pageId(), pageId);
        for (const auto& gauge : page->gaugeModel().gauges())
            if (auto* text = dynamic_cast<TextBaseGauge*>(gauge.get()); text != nullptr && !gaugeOf_) {
                gaugeOf_ = text;
                clickGaugeOn(*tab_->screenPanel(), *gauge);
                zarn::test::drainEvents();
            }
        ASSERT_NE(gaugeOf_, nullptr);
        ASSERT_EQ(tab_->screenPanel()->selection().size(), 1u);
        gw::PropertyForm& form = *tab_->propertyForm();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return formRowOf(form, "gauge/font") != nullptr; }));
        gw::PropertyForm::PropertyRow* row = formRowOf(form, "gauge/font");
        form.makeRowControls(*row);
        selector_ = dynamic_cast<GaugeFontSelector*>(row->editor.get());
        ASSERT_NE(selector_, nullptr) << "the Font row is a font selector";
        // The row scrolled into the form's view.
        int unitX = 0;
        int unitY = 0;
        form.GetScrollPixelsPerUnit(&unitX, &unitY);
        const wxPoint inForm = form.ScreenToClient(selector_->GetScreenPosition());
        if (unitY > 0 && (inForm.y < 0 || inForm.y + selector_->GetSize().y > form.GetClientSize().y))
            form.Scroll(-1, form.GetViewStart().y + inForm.y / unitY);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return selector_->sizeBox()->IsShownOnScreen(); }));
        zarn::test::drainEvents();
    }
    // The id of a page past the first whose gauges include a text gauge; 0 when none.
    static uint16_t laterPageWithAFont(SetupModel& setup)
    {
        Screen& screen = dynamic_cast<Screen&>(setup.screen());
        const std::vector<uint16_t>& ids = screen.pageIds();
        for (size_t i = 1; i < ids.size(); ++i)
            if (ScreenPage* page = screen.page(ids[i]))
                for (const auto& gauge : page->gaugeModel().gauges())
                    if (dynamic_cast<TextBaseGauge*>(gauge.get()) != nullptr)
                        return page->pageId();
        return 0;
    }
    void endTyping(End end)
    {
        switch (end) {
        case End::Return:
            zarn::test::pressKey(WXK_RETURN);
            break;
        case End::Tab:
            zarn::test::pressKey(WXK_TAB);
            break;
        case End::ClickAway: {
            wxWindow* other = otherField(*tab_->propertyForm());
            ASSERT_NE(other, nullptr) << "the form has another field in view";
            zarn::test::clickWindow(*other);
            break;
        }
        case End::ClickOnTheRowsLabel: {
            gw::PropertyForm::PropertyRow* row = formRowOf(*tab_->propertyForm(), "gauge/font");
            ASSERT_NE(row, nullptr);
            ASSERT_NE(row->label.ifMade(), nullptr);
            zarn::test::clickWindow(*row->label.ifMade());
            break;
        }
        case End::ClickOnTheCanvas: {
            // Where the page shows no gauge: the click also ends the selection.
            vantic::design::ScreenPanel& canvas = *tab_->screenPanel();
            const wxRect shown = canvas.view().pageToWindow(wxRect(0, 0, 4, 4));
            clickAt(canvas, shown.GetPosition() + wxPoint(1, 1));
            break;
        }
        }
        zarn::test::drainEvents();
    }

    // A text field of the form beside the Font row, shown on the screen.
    wxWindow* otherField(wxWindow& window) const
    {
        if (&window != selector_ && !selector_->IsDescendant(&window) && dynamic_cast<wxTextEntry*>(&window) &&
            window.IsShownOnScreen() && window.IsEnabled() &&
            window.GetScreenRect().Intersects(tab_->propertyForm()->GetScreenRect()))
            return &window;
        for (wxWindow* child : window.GetChildren())
            if (wxWindow* found = otherField(*child))
                return found;
        return nullptr;
    }
    // The keyboard to the canvas, as a person leaves the form, so that the
    // frame's Undo undoes a step of the document, not the typing of a field.
    void leaveTheForm() { ASSERT_TRUE(zarn::test::focus(*tab_->screenPanel())); }

    zarn::test::TempDir dir_{"font-row"};
    ScreensTabPanel* tab_ = nullptr;
    TextBaseGauge* gaugeOf_ = nullptr;
    GaugeFontSelector* selector_ = nullptr;
};

class FontRowProgramTest : public FontRowFixture, public ::testing::WithParamInterface<TypedSize> {};

TEST_P(FontRowProgramTest, ATypedSizeIsStoredAsAStepOrRefusedWithTheSizesItTakes)
{
    const TypedSize& size = GetParam();
    openOnAGaugeWithAFont();
    ASSERT_FALSE(HasFatalFailure());
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const int steps = history.position();
    const int before = gaugeOf_->font().size;
    ASSERT_NE(before, size.stored);

    gw::IntEdit& field = *selector_->sizeBox()->edit();
    zarn::test::clickWindow(field);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == &field; }));
    zarn::test::pressKey('a', wxMOD_CONTROL);
    zarn::test::typeKeys(size.typed);
    ASSERT_EQ(field.GetValue(), size.typed) << "the field shows what was typed";
    endTyping(size.end);
    // The gauge the form shows is the one clicked, also after its refresh.
    if (size.end != End::ClickOnTheCanvas) {
        ASSERT_EQ(tab_->screenPanel()->selection().size(), 1u);
    }

    const std::string told = zarn::toUtf8(gw::msgbox::automationLastError());
    // The font's steps since the typing began (a click on the canvas also
    // records its selection change).
    std::vector<std::string> fontSteps;
    for (int i = steps; i < history.position(); ++i)
        if (const std::string step = zarn::toUtf8(history.entryCommand(static_cast<size_t>(i))->text());
            step.rfind("Set Font", 0) == 0)
            fontSteps.push_back(step);
    if (size.stored != 0) {
        EXPECT_EQ(gaugeOf_->font().size, size.stored) << "stored by " << endName(size.end);
        EXPECT_EQ(fontSteps.size(), 1u) << "one step";
        EXPECT_EQ(told, "");
    } else {
        EXPECT_EQ(gaugeOf_->font().size, before) << "nothing stored";
        EXPECT_TRUE(fontSteps.empty()) << "no step";
        EXPECT_NE(told.find(std::string("\"") + size.typed + "\""), std::string::npos) << told;
        EXPECT_NE(told.find("2 to 999"), std::string::npos) << told;
    }
    if (size.end == End::ClickOnTheCanvas)
        return;
    if (size.stored != 0) {
        EXPECT_EQ(history.position(), steps + 1);
        leaveTheForm();
        mainFrame_->refreshActionStates();
        ASSERT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
        EXPECT_EQ(gaugeOf_->font().size, before) << "the step undoes";
        EXPECT_EQ(selector_->sizeBox()->value(), before);
        mainFrame_->refreshActionStates();
        ASSERT_TRUE(trigger("actions/redo"));
        zarn::test::drainEvents();
        EXPECT_EQ(gaugeOf_->font().size, size.stored);
    } else {
        EXPECT_EQ(history.position(), steps);
    }
    // The row shows what is stored.
    gw::PropertyForm::PropertyRow* row = formRowOf(*tab_->propertyForm(), "gauge/font");
    ASSERT_NE(row, nullptr);
    auto* shown = dynamic_cast<GaugeFontSelector*>(row->editor.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->sizeBox()->edit()->GetValue(), std::to_string(gaugeOf_->font().size));
}

const TypedSize kTypedSizes[] = {
    {"ReturnStores", "72", End::Return, 72},
    {"TabStores", "72", End::Tab, 72},
    {"AClickAwayStores", "72", End::ClickAway, 72},
    {"AClickOnTheCanvasStores", "72", End::ClickOnTheCanvas, 72},
    {"AClickOnTheRowsLabelStores", "72", End::ClickOnTheRowsLabel, 72},
    {"TheSmallestSize", "2", End::Return, 2},
    {"TheLargestSize", "999", End::Tab, 999},
    {"TooLargeIsRefusedOnReturn", "1000", End::Return, 0},
    {"TooSmallIsRefusedOnTab", "1", End::Tab, 0},
    {"NoNumberIsRefusedOnAClickAway", "7_2", End::ClickAway, 0},
    {"TooLargeIsRefusedOnAClickOnTheCanvas", "1500", End::ClickOnTheCanvas, 0},
    {"ZeroIsRefusedOnAClickOnTheRowsLabel", "0", End::ClickOnTheRowsLabel, 0},
};

INSTANTIATE_TEST_SUITE_P(Sizes, FontRowProgramTest, ::testing::ValuesIn(kTypedSizes),
                         [](const ::testing::TestParamInfo<TypedSize>& info) { return std::string(info.param.what); });

// The Design page with the typed size stored in the Font row, in both themes,
// at the smallest window a person uses and at a common laptop's.
class FontRowPicturesTest : public FontRowFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Set before the frame is made, as the program starts in its theme.
    zarn::test::ScopedTheme theme_{GetParam()};
};

TEST_P(FontRowPicturesTest, TheRowInBothThemesAndSizes)
{
    const bool dark = GetParam();
    openOnAGaugeWithAFont();
    ASSERT_FALSE(HasFatalFailure());
    gw::IntEdit& field = *selector_->sizeBox()->edit();
    zarn::test::clickWindow(field);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == &field; }));
    zarn::test::pressKey('a', wxMOD_CONTROL);
    zarn::test::typeKeys("36");
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_EQ(gaugeOf_->font().size, 36);
    for (const wxSize size : {wxSize(1024, 700), wxSize(1280, 800)}) {
        mainFrame_->SetSize(size);
        mainFrame_->Layout();
        zarn::test::drainEvents();
        gw::PropertyForm::PropertyRow* row = formRowOf(*tab_->propertyForm(), "gauge/font");
        ASSERT_NE(row, nullptr);
        auto* shown = dynamic_cast<GaugeFontSelector*>(row->editor.get());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->sizeBox()->edit()->GetValue(), "36");
        EXPECT_TRUE(zarn::test::saveControlPng(
            *mainFrame_, wxString::Format("FontRow-%s-%dx%d", dark ? "dark" : "light", size.x, size.y)));
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, FontRowPicturesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace designtest
