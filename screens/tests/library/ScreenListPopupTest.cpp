// The screen list pop-up over a design page: what closes it and what does
// not, the page it reports, where it goes and the settings it keeps.
#include <screens/library/ScreenListPopup.h>

#include "LibraryViewTestSupport.h"
#include "ScreenLibrarySourcesTestSupport.h"

#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySourceSetup.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"

namespace {

namespace gw = zarn::gui::wx;
using zarn::ScreenLibrarySortMode;

// The fixture puts a pop-up over a panel in a real frame, which stands in for the design page. It
// holds at most one pop-up at a time and notes each page number the pop-up reports.
class ScreenListPopupTest : public librarytest::LibrarySourcesTest {
protected:
    void SetUp() override
    {
        // The base comes first: it installs the parts factory and the picture decoder before the
        // setup file is made and opened.
        LibrarySourcesTest::SetUp();
        librarytest::fileLibraryColours(false);
        ASSERT_GT(librarytest::fileProgramIcons(), 0u);
        gw::CacheContext::setInstance(&cache());
        // Fresh settings in memory for each test, so panel options saved by one test do not show
        // up in the next.
        gw::App::instance()->setUserSettings(std::make_unique<zarn::MemorySettings>());
        document = openSetup(makeSetup("pages", {1, 2, 5}), {1, 2, 5});
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("design"), zarn::test::inputAreaFor(kFrameSize), kFrameSize);
        page_ = new wxPanel(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page_, wxSizerFlags(1).Expand());
        frame_->SetSizer(sizer);
        // The page needs its final size now, because the pop-up's placement is worked out from it.
        frame_->Layout();
        ASSERT_TRUE(zarn::test::activate(*frame_));
    }
    void TearDown() override
    {
        // The pop-up goes first, while its parent page and the document still exist. The pointer
        // is null if it has already closed, and deleting null does nothing.
        delete popup_.get();
        // Destroy only marks a top-level window for deletion, so events are drained before the
        // settings and the cache are taken away.
        frame_->Destroy();
        zarn::test::drainEvents();
        gw::App::instance()->setUserSettings(nullptr);
        // The global instance points at the cache owned by the base fixture, whose TearDown
        // destroys it, so it is cleared before that.
        gw::CacheContext::setInstance(nullptr);
        document.reset();
        LibrarySourcesTest::TearDown();
    }

    // Any earlier pop-up is deleted first, which makes references from a previous call invalid.
    // The recorder is connected before a test can add receivers of its own.
    ScreenListPopup& makePopup()
    {
        delete popup_.get();
        auto* popup = new ScreenListPopup(page_, document);
        popup->pageChosen.connect([this](int page) { chosen.push_back(page); });
        popup_ = popup;
        return *popup;
    }
    // Shown and drawn, as the design page leaves it.
    ScreenListPopup& showPopup()
    {
        ScreenListPopup& popup = makePopup();
        popup.Show(true);
        // One that closes itself meanwhile fails the wait instead of being read.
        EXPECT_TRUE(zarn::test::waitUntil([&] { return popup_ && popup_->IsShownOnScreen(); }));
        zarn::test::drainEvents();
        return popup;
    }
    // Closing and destruction are two steps: isClosing can be true while the window still exists,
    // and this waits for the second. References to the pop-up must not be used afterwards.
    bool popupGone()
    {
        return zarn::test::waitUntil([&] { return popup_.get() == nullptr; });
    }

    // Events as the toolkit delivers them: through the application's filters.
    static void send(wxWindow& window, wxEvent& event)
    {
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    }
    static void keyDown(wxWindow& window, int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        send(window, event);
    }
    // The point is relative to the given window, so the same page can be hit in the uncovered
    // margin or beneath the pop-up.
    static void press(wxWindow& window, wxEventType type, const wxPoint& client)
    {
        wxMouseEvent event(type);
        event.SetPosition(client);
        send(window, event);
    }

    // A design page that fits the smallest screen the tests run on.
    static inline const wxSize kFrameSize{1000, 640};
    std::shared_ptr<SetupModel> document;
    wxFrame* frame_ = nullptr;
    wxPanel* page_ = nullptr;
    // Becomes null when the window is destroyed, whoever destroys it; the tests read it to learn
    // whether the pop-up still lives.
    zarn::GuardedPtr<ScreenListPopup> popup_;
    // Grows until the test clears it, so a test that loops over cases has to empty it or expect
    // nothing at all.
    std::vector<int> chosen;
};

TEST_F(ScreenListPopupTest, IsAFrameOfThePagesOverTheDesignPage)
{
    ScreenListPopup& popup = makePopup();
    EXPECT_EQ(popup.GetTitle(), wxS("Screens"));
    EXPECT_EQ(popup.GetName(), wxS("ScreensFrame"));
    EXPECT_EQ(popup.GetParent(), page_);
    EXPECT_NE(popup.shadowFrame(), nullptr);
    EXPECT_EQ(popup.GetBackgroundColour(), gw::systemColour(gw::SystemColour::ButtonFace));
    EXPECT_EQ(popup.libraryPanel().GetParent(), &popup);
    ASSERT_NE(popup.libraryPanel().hideDefaultPagesBox(), nullptr) << "the panel of flags 32";
    EXPECT_NE(popup.libraryPanel().sortSelector(), nullptr);
    EXPECT_EQ(popup.libraryPanel().source(), popup.source());
    ASSERT_EQ(popup.source()->count(), 3u);
    EXPECT_EQ(popup.source()->document(), document);
}

TEST_F(ScreenListPopupTest, LiesOverTheDesignPageLess32DipOnEverySide)
{
    const int inset = gw::scaleByDpi(page_, 32);
    const wxPoint origin = page_->GetScreenPosition();
    const wxSize size = page_->GetSize();
    // The inset is taken off both sides: at a scale of 1, a page 1000 pixels wide leaves 1000 - 2
    // * 32 = 936 for the pop-up.
    const wxRect expected(origin.x + inset, origin.y + inset, size.x - 2 * inset, size.y - 2 * inset);
    EXPECT_EQ(ScreenListPopup::placementOver(page_), expected);
    EXPECT_EQ(expected.GetSize(), wxSize(kFrameSize.x - 2 * inset, page_->GetSize().y - 2 * inset));
    ScreenListPopup& popup = showPopup();
    EXPECT_EQ(popup.GetSize(), expected.GetSize());
    EXPECT_EQ(popup.GetScreenPosition(), expected.GetPosition());
}

TEST_F(ScreenListPopupTest, WhatClosesItAndWhatDoesNot)
{
    struct Case {
        const char* what;
        std::function<void(ScreenListPopup&)> act;
        bool closes;
    };
    // The clicks at (4, 4) hit the 32 DIP margin the pop-up leaves free. The one at (200, 200)
    // goes to the same page window but lies under the pop-up, so the position decides and not just
    // the window that gets the event.
    const Case cases[] = {
        {"Escape", [](ScreenListPopup& p) { keyDown(p.libraryPanel().grid(), WXK_ESCAPE); }, true},
        {"another key", [](ScreenListPopup& p) { keyDown(p.libraryPanel().grid(), 'A'); }, false},
        {"left click outside", [this](ScreenListPopup&) { press(*page_, wxEVT_LEFT_DOWN, wxPoint(4, 4)); }, true},
        {"right click outside", [this](ScreenListPopup&) { press(*page_, wxEVT_RIGHT_DOWN, wxPoint(4, 4)); }, true},
        {"middle click outside", [this](ScreenListPopup&) { press(*page_, wxEVT_MIDDLE_DOWN, wxPoint(4, 4)); },
         true},
        {"click inside",
         [](ScreenListPopup& p) { press(p.libraryPanel().grid(), wxEVT_LEFT_DOWN, wxPoint(10, 10)); }, false},
        {"click on the page under the pop-up",
         [this](ScreenListPopup&) { press(*page_, wxEVT_LEFT_DOWN, wxPoint(200, 200)); }, false},
        {"the pop-up deactivated",
         [](ScreenListPopup& p) {
             wxActivateEvent event(wxEVT_ACTIVATE, false);
             send(p, event);
         },
         true},
        {"the owner deactivated",
         [this](ScreenListPopup&) {
             // The same event as in the case before, sent to the owner frame instead of the
             // pop-up, must leave it open.
             wxActivateEvent event(wxEVT_ACTIVATE, false);
             send(*frame_, event);
         },
         false},
        {"the program deactivated",
         [](ScreenListPopup&) {
             // This one belongs to the application object and not to a window, so it bypasses the
             // send helper.
             wxActivateEvent event(wxEVT_ACTIVATE_APP, false);
             event.SetEventObject(wxTheApp);
             wxTheApp->ProcessEvent(event);
         },
         true},
        {"focus outside",
         [this](ScreenListPopup&) {
             // Only the event is sent; the real keyboard focus does not move.
             wxFocusEvent event(wxEVT_SET_FOCUS);
             send(*page_, event);
         },
         true},
        {"focus inside",
         [](ScreenListPopup& p) {
             wxFocusEvent event(wxEVT_SET_FOCUS);
             send(p.libraryPanel().grid(), event);
         },
         false},
    };
    for (const Case& c : cases) {
        // A pop-up left open by the previous case is deleted in here, so each case starts with a
        // new one.
        ScreenListPopup& popup = showPopup();
        // With a page selected, a case that wrongly chose instead of merely closing would leave a
        // 2 in the list.
        popup.selectPage(2);
        c.act(popup);
        // Read straight after the event and before any draining: the decision falls while the
        // event is handled, and the reference is still valid.
        EXPECT_EQ(popup.isClosing(), c.closes) << c.what;
        if (c.closes)
            EXPECT_TRUE(popupGone()) << c.what << ": closing destroys it";
        else
            zarn::test::drainEvents();
        // For the cases that stay open, events have been drained by now, so a close that was
        // merely put off would show here.
        EXPECT_EQ(popup_.get() != nullptr, !c.closes) << c.what;
        EXPECT_TRUE(chosen.empty()) << c.what;
    }
}

TEST_F(ScreenListPopupTest, EnterWithATileSelectedReportsItsPageThenCloses)
{
    for (const int key : {WXK_RETURN, WXK_NUMPAD_ENTER}) {
        chosen.clear();
        ScreenListPopup& popup = showPopup();
        popup.selectPage(5);
        keyDown(popup.libraryPanel().grid(), key);
        // The page is reported while the key event is handled, before the window goes away.
        EXPECT_EQ(chosen, (std::vector<int>{5})) << key;
        EXPECT_TRUE(popupGone()) << key;
    }
}

// The keys as the user types them, through the panel's own key handling.
TEST_F(ScreenListPopupTest, TypedKeysChooseOrClose)
{
    struct Case {
        int key;
        std::vector<int> chosen;
    };
    // Page 2 is selected in both passes, so the empty list after Escape comes from the key and not
    // from a missing selection.
    for (const Case& c : {Case{WXK_ESCAPE, {}}, Case{WXK_RETURN, {2}}}) {
        chosen.clear();
        ScreenListPopup& popup = makePopup();
        // Simulated typing goes to whatever window has the focus, so the pop-up must be active
        // first.
        ASSERT_TRUE(zarn::test::activate(popup)) << c.key;
        popup.selectPage(2);
        // The grid hands the focus on to its viewport.
        wxWindow& grid = popup.libraryPanel().grid();
        grid.SetFocus();
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            const wxWindow* focused = wxWindow::FindFocus();
            return focused != nullptr && (focused == &grid || focused->GetParent() == &grid);
        })) << c.key;
        const zarn::test::UiInputLock lock;
        // The key arrives through the system's event queue, not through a direct call, so its
        // effect has to be waited for.
        wxUIActionSimulator().Char(c.key);
        EXPECT_TRUE(popupGone()) << c.key;
        zarn::test::drainEvents();
        EXPECT_EQ(chosen, c.chosen) << c.key;
    }
}

TEST_F(ScreenListPopupTest, ChoosingWithNothingSelectedReportsNothingAndCloses)
{
    ScreenListPopup& popup = showPopup();
    EXPECT_EQ(popup.libraryPanel().firstSelectedPageNumber(), -1);
    // The panel's -1 for "nothing selected" is not passed on as a page, but the pop-up closes all
    // the same.
    popup.choose();
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(popup.isClosing());
    EXPECT_TRUE(popupGone());
}

TEST_F(ScreenListPopupTest, APageTheSourceDoesNotListLeavesTheSelection)
{
    ScreenListPopup& popup = makePopup();
    popup.selectPage(2);
    EXPECT_EQ(popup.libraryPanel().firstSelectedPageNumber(), 2);
    // Page 0 is in the document but not in the source, so it is treated like an unknown number and
    // the selection stays on 2.
    for (const uint16_t missing : {0, 3, 253}) {
        popup.selectPage(missing);
        EXPECT_EQ(popup.libraryPanel().firstSelectedPageNumber(), 2) << missing;
    }
    popup.selectPage(5);
    EXPECT_EQ(popup.libraryPanel().firstSelectedPageNumber(), 5);
}

TEST_F(ScreenListPopupTest, ThePageSlotPassesOnPositivePagesOnly)
{
    ScreenListPopup& popup = makePopup();
    // The filter looks at the sign alone: 3 passes although this setup does not list that page.
    // Passing a page on does not close the pop-up; that is the part of choose.
    for (const int page : {0, -1, 3, 1})
        popup.forwardPageChosen(page);
    EXPECT_EQ(chosen, (std::vector<int>{3, 1}));
    EXPECT_FALSE(popup.isClosing());
}

// A receiver that closes the design page's pop-up must not leave choose
// working on a dead window.
TEST_F(ScreenListPopupTest, AReceiverMayDestroyThePopup)
{
    ScreenListPopup& popup = makePopup();
    // A plain delete, not Destroy, so the pop-up is already gone when the signal returns into
    // choose. The recorder from makePopup has still noted page 1.
    popup.pageChosen.connect([this](int) { delete popup_.get(); });
    popup.selectPage(1);
    popup.choose();
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    EXPECT_EQ(popup_.get(), nullptr);
}

TEST_F(ScreenListPopupTest, ThePanelSettingsSurviveANewPopup)
{
    {
        ScreenListPopup& first = makePopup();
        ScreenLibraryPanel& panel = first.libraryPanel();
        EXPECT_FALSE(panel.hideDefaultPagesBox()->GetValue());
        ASSERT_TRUE(panel.sortSelector()->setValue(ScreenLibrarySortMode::NameDesc));
        panel.hideDefaultPagesBox()->SetValue(true);
        // Nothing is selected, so this merely closes the pop-up. The settings are read once it is
        // gone, when the options must have been stored.
        first.choose();
        ASSERT_TRUE(popupGone());
    }
    const zarn::Variant stored = gw::App::instance()->userSettings().valueForKey(u"ScreenListPopup/options", zarn::Variant());
    const std::string text = zarn::toUtf8(stored.toString());
    EXPECT_NE(text.find("<opt"), std::string::npos) << text;
    EXPECT_NE(text.find("<hide_default_pages>"), std::string::npos) << text;

    // The new pop-up shares just the settings object with the first one, so its values come from
    // the stored text.
    ScreenListPopup& second = makePopup();
    EXPECT_EQ(second.libraryPanel().sortSelector()->value(), ScreenLibrarySortMode::NameDesc);
    // The restored order must reach the proxy that sorts the tiles, not just the selector that
    // displays it.
    EXPECT_TRUE(second.libraryPanel().sortProxy().isSorting());
    EXPECT_TRUE(second.libraryPanel().hideDefaultPagesBox()->GetValue());
}

TEST_F(ScreenListPopupTest, PictureOverADesignPageLightAndDark)
{
    for (const bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        librarytest::fileLibraryColours(dark);
        page_->SetBackgroundColour(dark ? wxColour(70, 72, 80) : wxColour(190, 196, 208));
        page_->Refresh();
        ScreenListPopup& popup = showPopup();
        popup.selectPage(2);
        // Results from the cache context arrive when the dispatcher is pumped, so each round of
        // the wait delivers them itself.
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            deliver();
            return zarn::test::isPaintedOnScreen(popup.libraryPanel());
        }));
        // Thumbnails are made by background jobs; without this wait the saved picture could show
        // tiles that are not finished.
        ASSERT_TRUE(settle());
        // The design page with the pop-up's picture where the pop-up lies.
        wxBitmap shot = zarn::test::controlBitmap(*frame_);
        const wxBitmap over = zarn::test::controlBitmap(popup);
        ASSERT_TRUE(shot.IsOk() && over.IsOk());
        {
            // The block ends the memory DC before the bitmap is saved, since a bitmap should not
            // be used elsewhere while selected into a DC.
            wxMemoryDC memory(shot);
            // The difference of the two client origins in screen coordinates is the pop-up's place
            // within the frame's picture.
            const wxPoint at = popup.ClientToScreen(wxPoint(0, 0)) - frame_->ClientToScreen(wxPoint(0, 0));
            memory.DrawBitmap(over, at);
        }
        EXPECT_TRUE(zarn::test::saveBitmapPng(shot, dark ? wxS("ScreenListPopup-dark") : wxS("ScreenListPopup-light")));
        popup.choose();
        ASSERT_TRUE(popupGone());
    }
    // The theme object restores itself after each pass, but the filed colours do not, so the light
    // ones are put back by hand.
    librarytest::fileLibraryColours(false);
}

} // namespace
