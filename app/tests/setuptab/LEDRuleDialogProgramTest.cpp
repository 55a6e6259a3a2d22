// The LED rule editors in the program, as a person opens them: Add Rule (or
// Add Group) clicked, the name typed into its prompt, the window that opens
// closed with Escape, and the keys typed next acting on the new row of the
// page, never on the Add button a second time.

#include "MainFrameProgramTest.h"

#include <chrono>
#include <string>
#include <vector>

#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <leds/view/LEDRuleDialog.h>
#include <leds/view/LEDRuleGroupDialog.h>
#include <opalite5/Identifiers.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "setuptab/LEDRulesSetup.h"
#include "setuptab/LEDSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"

namespace setuptab_test {
namespace {

// A display whose LEDs are set up by rules only.
constexpr uint16_t kRuleEditorDisplay = 24;

// Types a name into each name prompt as it comes up, with the keyboard, and
// Return; every prompt seen is counted.
class RulePromptTypist : public wxTimer {
public:
    explicit RulePromptTypist(std::vector<std::string> names) : names_(std::move(names)) { Start(20); }
    ~RulePromptTypist() override { Stop(); }
    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<zarn::gui::wx::CustomDialog*>(window);
            if (dialog == nullptr || !dialog->IsModal() || !dialog->IsShownOnScreen() || dialog == current_.get())
                continue;
            auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("promptText", dialog));
            if (waiting_.get() != dialog) {
                waiting_ = dialog;
                since_ = std::chrono::steady_clock::now();
            }
            // The prompt takes the keys once its field has the focus; one
            // that never gets it is cancelled, so that the test goes on.
            if (field == nullptr || wxWindow::FindFocus() != field) {
                if (std::chrono::steady_clock::now() - since_ > zarn::test::kUiWaitLimit) {
                    ++unanswered;
                    current_ = dialog;
                    dialog->EndModal(wxID_CANCEL);
                }
                return;
            }
            current_ = dialog;
            const std::string name = seen < names_.size() ? names_[seen] : std::string();
            ++seen;
            if (name.empty()) {
                dialog->EndModal(wxID_CANCEL);
                return;
            }
            field->SelectAll();
            wxUIActionSimulator sim;
            sim.Text(name.c_str());
            sim.Char(WXK_RETURN);
            return;
        }
    }
    std::size_t seen = 0;
    std::size_t unanswered = 0;

private:
    std::vector<std::string> names_;
    wxWeakRef<zarn::gui::wx::CustomDialog> current_;
    wxWeakRef<zarn::gui::wx::CustomDialog> waiting_;
    std::chrono::steady_clock::time_point since_;
};

class LEDRuleDialogProgramTest : public SettingsProgramTest {
protected:
    // A new rules-only setup, saved and opened on its LEDs page.
    LEDRulesSetup& openRulesPage()
    {
        const std::shared_ptr<SetupModel> created = SetupModel::createNew(kRuleEditorDisplay);
        const zarn::String path = dir_.at("rules." + zarn::toUtf8(created->displayExtension()));
        EXPECT_TRUE(created->saveAs(path));
        EXPECT_TRUE(mainFrame_->openSetupFile(path));
        EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
        SetupTab* tab = mainFrame_->configureTab()->setupTab();
        EXPECT_TRUE(tab->showPageByKey(u"leds"));
        EXPECT_TRUE(zarn::test::activate(*mainFrame_));
        return *tab->ledPanel()->rulesPage();
    }
    // The names of the groups, or of the rules of every group, in order.
    std::vector<std::string> names(uint16_t tid) const
    {
        std::vector<std::string> found;
        const zarn::RCPtr<SetupGroup> groups = mainFrame_->setup()->rootItem()->group(TID_LED_GROUP, 0);
        const auto add = [&found](const zarn::RCPtr<SetupItem>& item) {
            std::string name;
            item->getUtf8(VID_NAME, name);
            found.push_back(name);
        };
        for (int g = 0; groups && g < groups->size(); ++g) {
            if (tid == TID_LED_GROUP) {
                add(groups->item(g));
                continue;
            }
            if (const zarn::RCPtr<SetupGroup> rules = groups->item(g)->group(TID_LED_RULE, 0))
                for (int r = 0; r < rules->size(); ++r)
                    add(rules->item(r));
        }
        return found;
    }
    // The shown editor windows of rules and groups, with the names they edit.
    static std::vector<std::string> editorsShown()
    {
        std::vector<std::string> shown;
        for (wxWindow* window : wxTopLevelWindows) {
            auto* top = dynamic_cast<wxTopLevelWindow*>(window);
            if (top == nullptr || !top->IsShown() || top->IsBeingDeleted())
                continue;
            zarn::RCPtr<SetupItem> item;
            if (auto* rule = dynamic_cast<leds::LEDRuleDialog*>(window))
                item = rule->rule();
            else if (auto* group = dynamic_cast<leds::LEDRuleGroupDialog*>(window))
                item = group->group();
            if (!item)
                continue;
            std::string name;
            item->getUtf8(VID_NAME, name);
            shown.push_back(top->GetTitle().utf8_string() + ": " + name);
        }
        return shown;
    }
    static bool keysIn(const std::string& title)
    {
        wxWindow* focus = wxWindow::FindFocus();
        auto* top = focus != nullptr ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(focus)) : nullptr;
        return top != nullptr && top->GetTitle().utf8_string() == title;
    }
    static wxPoint centreOf(wxWindow& window)
    {
        return window.ClientToScreen(wxPoint(window.GetClientSize().x / 2, window.GetClientSize().y / 2));
    }

    zarn::test::TempDir dir_{"led-rule-dialog-program"};
};

TEST_F(LEDRuleDialogProgramTest, KeysTypedOnceTheNewItemsWindowClosesActOnItsRow)
{
    LEDRulesSetup& page = openRulesPage();
    const struct {
        const char* button;
        uint16_t tid;
        const char* title;
    } cases[] = {{"Add Rule", TID_LED_RULE, "Edit Rule"}, {"Add Group", TID_LED_GROUP, "Edit Group"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const std::vector<std::string> before = names(c.tid);
        RulePromptTypist typist({"Rev", "Stray"});
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        zarn::gui::wx::Button* button =
            c.tid == TID_LED_RULE ? page.addRuleButton() : page.addGroupButton();
        ASSERT_TRUE(arrivals.click(sim, centreOf(*button)));
        const std::vector<std::string> opened{std::string(c.title) + ": Rev"};
        ASSERT_TRUE(zarn::test::waitUntil([&] { return editorsShown() == opened; }));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return keysIn(c.title); })) << "the new item's window has the keys";

        // Escape ends the window (its release reaches it no more); a key
        // pressed after it acts on the page.
        sim.Char(WXK_ESCAPE);
        ASSERT_TRUE(zarn::test::waitUntil([] { return editorsShown().empty(); }));
        // The main window has the keys again, as a desktop hands them back.
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        ASSERT_TRUE(arrivals.type(sim, WXK_SPACE));
        zarn::test::drainEvents();
        EXPECT_EQ(typist.seen, 1u) << "no second name prompt";
        EXPECT_TRUE(editorsShown().empty());
        // Return on the page opens the new item again, the one named.
        sim.Char(WXK_RETURN);
        EXPECT_TRUE(zarn::test::waitUntil([&] { return editorsShown() == opened; }));
        EXPECT_EQ(typist.seen, 1u) << "no second name prompt";
        std::vector<std::string> expected = before;
        expected.push_back("Rev");
        EXPECT_EQ(names(c.tid), expected) << "one new item, the one named";
        EXPECT_EQ(typist.unanswered, 0u) << "a name prompt never had the keys";
        for (wxWindow* open : page.openDialogs())
            open->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace
} // namespace setuptab_test
