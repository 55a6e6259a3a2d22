/*
 * Tests copying whole screens between pages, setups and files: exporting a page as a small setup
 * package, and duplicating or importing a page through ScreenLibraryDialog or from a dropped file.
 * Whatever the way in, the copy must land as exactly one undo step on the destination page, and a
 * refused, cancelled or failed copy must leave neither content nor step behind. The tests
 * therefore note the history and gauge counts first, act, compare, and often undo. Library
 * contents and pictures come through a cache whose results arrive only when the test pumps them,
 * so the import tests wait with pumpUntil. Dialogs borrow the fixture's setup and cache and must
 * be gone before either is released.
 */
#include "DesignTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenNames.h>
#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryModel.h>
#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySource.h>
#include <screens/library/ScreenLibrarySourcePicker.h>

#include <wx/button.h>

#include "design/ExportScreen.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "zarn/gui/wx/menu/Action.h"
#include "design/ScreenLibraryDialog.h"
#include "zarn/gui/wx/cache/CacheContextDefault.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/UiWait.h"
#include "files/TempFolder.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/TestSupport.h"

namespace designtest {
namespace {

namespace fs = std::filesystem;
using vantic::design::ExportScreen;

// Exports run on a setup with more pages than the package may hold, so that a page copied by
// mistake shows up.
class ExportScreenTest : public DesignWindowTest {
protected:
    // Pages 1 to 5 besides page 0, page 3 with a shape of its own.
    std::shared_ptr<SetupModel> setupWithPages()
    {
        // A new setup may already bring some of these pages, so only the missing ones are created.
        std::shared_ptr<SetupModel> setup = newSetup(7);
        Screen& screen = screenOf(*setup);
        for (uint16_t id = 1; id <= 5; ++id)
            if (screen.page(id) == nullptr)
                screen.createPage(id);
        screen.page(3)->createGauge(ShapeGauge::kTypeCode, {10, 10, 40, 30});
        return setup;
    }

    zarn::test::TempDir temp_{"export-screen"};

    // Reads the page map itself, page 0 included, and not the list of page ids the editor steps
    // through.
    static std::vector<uint16_t> storedPageIds(SetupModel& setup)
    {
        std::vector<uint16_t> ids;
        for (const auto& [id, page] : screenOf(setup).pages())
            ids.push_back(id);
        return ids;
    }
};

TEST_F(ExportScreenTest, ThePackageHoldsPageZeroAndThePageAndTheSetupStaysAsItWas)
{
    std::shared_ptr<SetupModel> setup = setupWithPages();
    const size_t pageCount = storedPageIds(*setup).size();
    const zarn::String saved = temp_.at("six pages.zvs");
    ASSERT_TRUE(setup->saveAs(saved));
    // An edit made after saving keeps the setup modified, which lets the test tell whether the
    // export saved it or reloaded it.
    screenOf(*setup).page(2)->setName(u"Edited after saving");
    ASSERT_TRUE(setup->isModified());

    zarn::String packagePath;
    std::vector<uint16_t> packagePages;
    int packageKind = -1;
    size_t packageGauges = 0;
    // The package's file exists only while this callback runs, so everything to be checked is
    // copied out here. The kind starts at -1, so a callback that was not called would fail the
    // checks.
    const bool done = ExportScreen(*screenOf(*setup).page(3), [&](const std::shared_ptr<SetupModel>& package) {
        packagePath = package->path();
        packagePages = storedPageIds(*package);
        packageKind = package->setupKind();
        packageGauges = screenOf(*package).page(3)->gaugeModel().size();
        return true;
    });
    EXPECT_TRUE(done);
    // Page 3 keeps its number in the package, and page 0 goes with it; pages 1, 2, 4 and 5 stay
    // out.
    EXPECT_EQ(packagePages, (std::vector<uint16_t>{0, 3}));
    EXPECT_EQ(packageKind, 1);
    EXPECT_EQ(packageGauges, screenOf(*setup).page(3)->gaugeModel().size());
    // The open setup keeps its file and its unsaved edit; the copy is gone.
    EXPECT_EQ(setup->path(), saved);
    EXPECT_TRUE(setup->isModified());
    EXPECT_EQ(storedPageIds(*setup).size(), pageCount);
    ASSERT_FALSE(packagePath.empty());
    // The package was written to a path of its own, not over the setup's file.
    EXPECT_NE(packagePath, saved);
    EXPECT_FALSE(fs::exists(zarn::toUtf8(packagePath)));
}

TEST_F(ExportScreenTest, ACancelledSaveStillRemovesTheCopy)
{
    std::shared_ptr<SetupModel> setup = setupWithPages();
    zarn::String packagePath;
    // Returning false is how the save step reports a cancel. ExportScreen passes that on as its
    // own result, and the temporary file has to go on this path as well.
    EXPECT_FALSE(ExportScreen(*screenOf(*setup).page(3), [&](const std::shared_ptr<SetupModel>& package) {
        packagePath = package->path();
        return false;
    }));
    ASSERT_FALSE(packagePath.empty());
    EXPECT_FALSE(fs::exists(zarn::toUtf8(packagePath)));
    // This setup was not saved before, so a path here would mean that the export had given it the
    // package's.
    EXPECT_TRUE(setup->path().empty());
}

// The library dialogs over a setup of pages 1 to 3: page 1 is new, page 2
// holds two shapes and a name of its own, page 3 holds a shape.
class ScreenLibraryDialogTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        DesignWindowTest::SetUp();
        setup_ = newSetup(7);
        Screen& screen = screenOf(*setup_);
        for (uint16_t id = 1; id <= 3; ++id)
            if (screen.page(id) == nullptr)
                screen.createPage(id);
        screen.page(2)->setName(u"Source page");
        screen.page(2)->createGauge(ShapeGauge::kTypeCode, {10, 10, 40, 30});
        screen.page(2)->createGauge(ShapeGauge::kTypeCode, {60, 10, 40, 30});
        screen.page(3)->createGauge(ShapeGauge::kTypeCode, {20, 20, 30, 30});
        // Building the pages is not part of any test, so the history starts empty and undo in a
        // test cannot reach back into this set-up.
        history_.clear();
        // The cache lives in the test's own folder, so no picture from another run can answer a
        // request.
        cache_ = std::make_unique<gw::CacheContextDefault>(temp_.at("cache"), 2, 1);
    }
    void TearDown() override
    {
        // Destroying a top-level window only queues it for deletion, so the list can be walked
        // while dialogs are closed. A test that stopped early may have left one open.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<vantic::design::ScreenLibraryDialog*>(window))
                dialog->Destroy();
        zarn::test::drainEvents();
        // Idle processing deletes the queued dialogs. It has to come before the resets, because
        // the dialogs hold a plain pointer to the cache.
        wxTheApp->ProcessIdle();
        setup_.reset();
        cache_.reset();
        DesignWindowTest::TearDown();
    }

    // The page must exist: the fixture makes 1 to 3, and any other id could dereference null.
    ScreenPage& page(uint16_t id) const { return *screenOf(*setup_).page(id); }
    static size_t gaugeCount(const ScreenPage& page) { return page.gaugeModel().size(); }

    // The cache's results reach the GUI thread on the animation timer's tick.
    static void deliver()
    {
        // Pumped on both sides of the tick: messages already waiting are handled before it, and
        // those the tick posts are handled in the same round.
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        gw::AnimTimer::instance()->onTick();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    }
    template <class Done>
    static bool pumpUntil(Done&& done)
    {
        // The delivery is part of the condition, so every poll moves the cache's results along.
        // Waiting without it would run to the 20 second limit, since nothing else here drives the
        // dispatcher.
        return zarn::test::waitUntil(
            [&] {
                deliver();
                return done();
            },
            std::chrono::milliseconds(20000));
    }

    // The library item of a page of the open setup, as the dialog lists it.
    static std::shared_ptr<ScreenLibraryItem> itemOf(vantic::design::ScreenLibraryDialog& dialog, uint16_t id)
    {
        // Null when the dialog has no source yet or no row carries the page number; callers that
        // could meet this check the result.
        const std::shared_ptr<ScreenLibrarySource>& source = dialog.libraryPanel()->source();
        if (!source)
            return nullptr;
        for (size_t row = 0; row < source->count(); ++row)
            if (auto item = source->getItem(int(row)); item && item->pageNumber() == id)
                return item;
        return nullptr;
    }
    static void press(wxButton& button)
    {
        // The event goes straight to the button's handlers, which run before this returns. A
        // disabled button is not held back this way, so tests check IsEnabled() themselves where
        // it matters.
        wxCommandEvent click(wxEVT_BUTTON, button.GetId());
        click.SetEventObject(&button);
        button.ProcessWindowEvent(click);
        zarn::test::drainEvents();
    }
    static bool isOpen(const wxWindow* dialog)
    {
        // The pointer is only compared until it is found in the list, so a dialog that is already
        // deleted is not touched. One that is on its way out counts as closed.
        for (wxWindow* window : wxTopLevelWindows)
            if (window == dialog && !window->IsBeingDeleted())
                return true;
        return false;
    }

    // A folder holding the demo setup, as a library of whole setup files.
    void makeLibraryOfTheDemo()
    {
        // The library works on a copy, so no test can alter the demo file that others share.
        fs::create_directories(temp_.file("library"));
        fs::copy_file(std::string(VANTIC_APP_TEST_DATA) + "/design-demo.zvs", temp_.file("library/design-demo.zvs"));
    }
    // The Design page over the test's setup, shown, with the cache that the
    // library dialog reads through.
    vantic::design::ScreensTabPanel* showDesignPage()
    {
        // The cache is handed over last, but before any command runs, because the dialog that a
        // command opens reads through it.
        lock_.setCheckable();
        auto* tab = place(new vantic::design::ScreensTabPanel(frame_, &lock_));
        tab->setSetup(setup_);
        showFrame();
        tab->screenPanel()->setCacheContext(cache_.get());
        return tab;
    }
    // The library dialog a command opened; null when none is open.
    static vantic::design::ScreenLibraryDialog* openedDialog()
    {
        // Should several be open, the last in the window list is returned, which is the one opened
        // latest.
        vantic::design::ScreenLibraryDialog* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<vantic::design::ScreenLibraryDialog*>(window))
                dialog = found;
        return dialog;
    }

    // Declared before the cache and so destroyed after it: the cache keeps its files in this
    // folder.
    zarn::test::TempDir temp_{"screen-library"};
    gw::Action lock_;
    std::shared_ptr<SetupModel> setup_;
    std::unique_ptr<gw::CacheContextDefault> cache_;
};

TEST_F(ScreenLibraryDialogTest, DuplicateOntoANewPageAsksNothingAndIsOneUndoStep)
{
    using namespace vantic::design;
    // This is the condition for asking nothing: only a page that still has its default content may
    // be replaced without a question.
    ASSERT_TRUE(page(1).isDefaultContent());
    const size_t before = gaugeCount(page(1));
    ScreenLibraryDialog* dialog = DuplicateScreen(frame_, page(1), cache_.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Duplicate Screen");
    // Duplicate takes its pages from the open setup, so there is no folder to choose.
    EXPECT_EQ(dialog->sourcePicker(), nullptr);
    // OK needs a selection.
    EXPECT_FALSE(dialog->okButton()->IsEnabled());
    std::shared_ptr<ScreenLibraryItem> source = itemOf(*dialog, 2);
    ASSERT_TRUE(source);
    dialog->libraryPanel()->selectItem(source);
    zarn::test::drainEvents();
    EXPECT_TRUE(dialog->okButton()->IsEnabled());
    // The count before the copy is also the index of the step the copy will add: with 0 entries
    // now, the new one is entry 0.
    const size_t entries = history_.entryCount();
    press(*dialog->okButton());
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !isOpen(dialog); }));

    // The content and the name are copied but the page keeps its number, so the title reads 1 and
    // not 2.
    EXPECT_EQ(page(1).pageId(), 1);
    EXPECT_EQ(gaugeCount(page(1)), gaugeCount(page(2)));
    EXPECT_EQ(screenTitle(*page(1).item(), 1), u"1: Source page");
    ASSERT_EQ(history_.entryCount(), entries + 1);
    EXPECT_EQ(entryText(entries), u"Duplicate screen");
    history_.undo();
    EXPECT_EQ(gaugeCount(page(1)), before);
    // Undo restores more than the gauge count: the name goes back too, and the page counts as
    // untouched again.
    EXPECT_TRUE(page(1).isDefaultContent());
}

TEST_F(ScreenLibraryDialogTest, APageWithContentIsOnlyOverwrittenAfterYes)
{
    using namespace vantic::design;
    ScreenLibraryDialog* dialog = DuplicateScreen(frame_, page(3), cache_.get());
    dialog->libraryPanel()->selectItem(itemOf(*dialog, 2));
    zarn::test::drainEvents();
    const size_t entries = history_.entryCount();
    // Page 3 was given one shape and page 2 two, so the count tells whether a copy took place.
    const size_t before = gaugeCount(page(3));
    // With message boxes held back the question is the last error and counts as No.
    ++gw::messageBoxSuppressCount();
    gw::msgbox::clearAutomationLastError();
    // Called directly, without a press on OK, so that the question is raised while the message
    // boxes are held back.
    applyAsOneStep(*dialog, page(3), "Duplicate screen");
    // The count is shared by the whole program, so it must be lowered again or later tests would
    // see no message box.
    --gw::messageBoxSuppressCount();
    EXPECT_EQ(gw::msgbox::automationLastError(),
              u"The contents of \"" + screenTitle(*page(3).item(), 3) + u"\" will be overwritten.\n\nContinue?");
    // An unanswered question counts as No: the page keeps its content and no empty step is
    // recorded.
    EXPECT_EQ(gaugeCount(page(3)), before);
    EXPECT_EQ(history_.entryCount(), entries);
}

// Duplicate (the dialog's OK) and a dropped screen file onto page 3, which
// has content: the real question, answered with the button the user pressed.
TEST_F(ScreenLibraryDialogTest, YesToTheOverwriteQuestionCopiesTheScreen)
{
    using namespace vantic::design;
    const zarn::String file = temp_.at("source page.zvsscreen");
    // The package's own file is removed when the export returns, so the callback saves a copy
    // under a name that lasts for the test.
    ASSERT_TRUE(ExportScreen(page(2), [&](const std::shared_ptr<SetupModel>& package) {
        return package->saveCopy(file);
    }));
    // The question names the page that would be lost, page 3, and not the one being copied.
    const std::string question = zarn::toUtf8(u"The contents of \"" + screenTitle(*page(3).item(), 3) +
                                              u"\" will be overwritten.\n\nContinue?");
    // One row for each run: which way the screen comes in, the theme, the button that answers, and
    // whether a copy should follow.
    struct Case {
        const char* what;
        bool dropped;
        bool dark;
        int answer;
        bool copied;
    };
    for (const Case& c : {Case{"Duplicate, Yes", false, false, wxID_YES, true},
                          Case{"Duplicate, No", false, false, wxID_NO, false},
                          Case{"Duplicate, Yes, dark", false, true, wxID_YES, true},
                          Case{"dropped file, Yes", true, false, wxID_YES, true},
                          Case{"dropped file, No", true, false, wxID_NO, false},
                          Case{"dropped file, Yes, dark", true, true, wxID_YES, true}}) {
        SCOPED_TRACE(c.what);
        // Lives for one round, so a dark row does not colour the row after it.
        const zarn::test::ScopedTheme theme(c.dark);
        // The position, not the number of entries, is compared here: each Yes round ends with an
        // undo, which brings the position back to where the round began.
        const auto step = static_cast<size_t>(history_.position());
        const size_t before = gaugeCount(page(3));
        {
            // The answers are ready before the command asks, and they end with this block so that
            // they cannot answer a later box.
            zarn::test::MessageBoxAnswers boxes({c.answer});
            if (c.dropped) {
                // The result says whether the screen was copied, so No gives false without an
                // error.
                EXPECT_EQ(ImportScreenFile(frame_, page(3), file), c.copied);
            } else {
                ScreenLibraryDialog* dialog = DuplicateScreen(frame_, page(3), cache_.get());
                dialog->libraryPanel()->selectItem(itemOf(*dialog, 2));
                zarn::test::drainEvents();
                press(*dialog->okButton());
                EXPECT_TRUE(zarn::test::waitUntil([&] { return !isOpen(dialog); }));
            }
            // Exactly one box: a missing question and a second one would both fail here.
            EXPECT_EQ(boxes.texts, std::vector<std::string>{question});
        }
        EXPECT_EQ(gaugeCount(page(3)), c.copied ? gaugeCount(page(2)) : before);
        ASSERT_EQ(static_cast<size_t>(history_.position()), step + (c.copied ? 1 : 0));
        // After No there is no step of this round, and an undo would take back something else or
        // nothing.
        if (!c.copied)
            continue;
        EXPECT_EQ(entryText(step), c.dropped ? u"Import screen" : u"Duplicate screen");
        // Page 3 has to hold its own content again, or the next row would compare against the
        // copy.
        history_.undo();
        EXPECT_EQ(gaugeCount(page(3)), before);
    }
}

TEST_F(ScreenLibraryDialogTest, CancelChangesNothing)
{
    using namespace vantic::design;
    ScreenLibraryDialog* dialog = DuplicateScreen(frame_, page(1), cache_.get());
    // An item is selected, so the dialog has all it needs for a copy; only the button makes the
    // difference.
    dialog->libraryPanel()->selectItem(itemOf(*dialog, 2));
    zarn::test::drainEvents();
    const size_t entries = history_.entryCount();
    press(*dialog->cancelButton());
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !isOpen(dialog); }));
    EXPECT_TRUE(page(1).isDefaultContent());
    EXPECT_EQ(history_.entryCount(), entries);
}

// An item whose copy fails half way: it renames the page, then throws.
class FailingItem : public ScreenLibraryItem {
public:
    // The same number as OneItemSource reports for its only row.
    uint16_t pageNumber() const override { return 9; }
    const zarn::String& name() const override { return entry_.name; }
    zarn::String filePath() const override { return {}; }
    zarn::String toolTip() const override { return {}; }
    uint64_t modifiedTime() const override { return 0; }
    const ScreenLibraryPageEntry& pageEntry() const override { return entry_; }
    bool getThumbnail(wxBitmap&, const wxSize&) override { return false; }
    void assignTo(ScreenPage& destination) override
    {
        // The rename comes before the throw on purpose: without a change already made there would
        // be nothing to take back.
        destination.setName(u"Half copied");
        throw zarn::Exception(u"The page could not be copied: the store is full");
    }
    bool isDefaultContent() const override { return false; }
    void refresh() override {}

private:
    ScreenLibraryPageEntry entry_;
};

// A source with the given item at row 0 and nothing else, so a dialog can be fed without files or
// a cache. Other rows give null, and an unknown item or page gives -1.
class OneItemSource : public ScreenLibrarySource {
public:
    explicit OneItemSource(std::shared_ptr<ScreenLibraryItem> item) : item_(std::move(item)) {}
    void load() override {}
    size_t count() const override { return 1; }
    std::shared_ptr<ScreenLibraryItem> getItem(int row) const override { return row == 0 ? item_ : nullptr; }
    // Compared by address: an equal item that is another object has no row.
    int rowOf(const ScreenLibraryItem* item) const override { return item == item_.get() ? 0 : -1; }
    int rowFromPageId(uint16_t id) const override { return id == 9 ? 0 : -1; }
    uint16_t pageIdFromRow(int row) const override { return row == 0 ? 9 : 0; }
    void collectTags(std::set<zarn::String>&) const override {}

private:
    std::shared_ptr<ScreenLibraryItem> item_;
};

TEST_F(ScreenLibraryDialogTest, ACopyThatFailsHalfWayIsTakenBackWhole)
{
    using namespace vantic::design;
    auto item = std::make_shared<FailingItem>();
    // Built by hand instead of through ImportScreen, so that the failing source can be passed in.
    auto* dialog = new ScreenLibraryDialog(frame_, u"Import Screen", std::make_shared<OneItemSource>(item),
                                           ScreenLibraryDialog::kImportKey);
    dialog->libraryPanel()->selectItem(item);
    zarn::test::drainEvents();
    // Taken before the attempt, since the item changes the name and the title is made from it.
    const zarn::String title = screenTitle(*page(1).item(), 1);
    const size_t entries = history_.entryCount();
    // The exception has to reach the caller, and before it does the rename is undone and the open
    // step dropped. Otherwise the user would find a half copied page or a step that does nothing.
    EXPECT_THROW(applyAsOneStep(*dialog, page(1), "Import screen"), zarn::Exception);
    EXPECT_EQ(screenTitle(*page(1).item(), 1), title);
    EXPECT_EQ(history_.entryCount(), entries);
    // The copy was applied without pressing OK, so the dialog is still open.
    dialog->Destroy();
}

TEST_F(ScreenLibraryDialogTest, EachUseReopensWithItsOwnSizeAndSort)
{
    using namespace vantic::design;
    ScreenLibraryDialog* dialog = DuplicateScreen(frame_, page(1), cache_.get());
    dialog->SetSize(wxSize(640, 480));
    ASSERT_NE(dialog->libraryPanel()->sortSelector(), nullptr);
    // A value other than the initial None, so the check after reopening cannot pass by default.
    dialog->libraryPanel()->sortSelector()->setValue(zarn::ScreenLibrarySortMode::NameDesc);
    // Size and sort are remembered even when the dialog is left by Cancel.
    press(*dialog->cancelButton());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !isOpen(dialog); }));

    // A new dialog, made after the first has gone, so the values can only come from the settings.
    ScreenLibraryDialog* again = DuplicateScreen(frame_, page(1), cache_.get());
    EXPECT_EQ(again->GetSize(), wxSize(640, 480));
    EXPECT_EQ(again->libraryPanel()->sortSelector()->value(), zarn::ScreenLibrarySortMode::NameDesc);
    // Import keeps its own.
    ScreenLibraryDialog* import = ImportScreen(frame_, page(1), cache_.get());
    // Import stores under a key of its own: what Duplicate was given must not show up here.
    EXPECT_EQ(import->libraryPanel()->sortSelector()->value(), zarn::ScreenLibrarySortMode::None);
    EXPECT_NE(import->GetSize(), wxSize(640, 480));
    again->Destroy();
    import->Destroy();
}

// Import from a folder of setup files: the tiles arrive from the cache, OK
// copies the chosen page, and Clear Cache starts the pictures afresh.
TEST_F(ScreenLibraryDialogTest, ImportFromAFolderCopiesThePageAsOneStep)
{
    using namespace vantic::design;
    makeLibraryOfTheDemo();
    std::shared_ptr<SetupModel> demo = SetupModel::create(temp_.at("library/design-demo.zvs"));
    // The first page's gauge count is what page 1 must have after the import, as row 0 of the
    // library is chosen below.
    const size_t demoGauges = screenOf(*demo).page(screenOf(*demo).pageIds().front())->gaugeModel().size();
    // Closed before the library reads the same file.
    demo->close();

    // Screen > Import Screen... on the Design page, which shows page 1.
    auto* tab = showDesignPage();
    // The import goes to the page the canvas shows. Page 1 has default content, so no overwrite
    // question interrupts the test.
    ASSERT_EQ(tab->screenPanel()->pageId(), 1);
    ASSERT_TRUE(tab->canScreenImport());
    tab->screenImport();
    ScreenLibraryDialog* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Import Screen");
    ASSERT_NE(dialog->sourcePicker(), nullptr);
    // As the folder bar does when a folder is chosen there.
    dialog->sourcePicker()->setPath(temp_.at("library"));
    // The path is set from code, so the change is announced by hand to make the dialog read the
    // folder.
    dialog->sourcePicker()->sourceChanged.emit();
    ScreenLibraryPanel& panel = *dialog->libraryPanel();
    // The folder holds a whole setup, which the panel hides until told.
    ASSERT_NE(panel.hideFullSetupsBox(), nullptr);
    EXPECT_TRUE(panel.hideFullSetupsBox()->GetValue());
    // The value is changed first and the click reported after it, so whatever answers the click
    // finds the box already cleared.
    panel.hideFullSetupsBox()->SetValue(false);
    panel.hideFullSetupsBox()->clicked.emit(false);
    // The folder is read in the background, so the source can be missing or empty for a while.
    ASSERT_TRUE(pumpUntil([&] { return panel.source() && panel.source()->count() > 0; }));
    std::shared_ptr<ScreenLibraryItem> first = panel.source()->getItem(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->filePath(), temp_.at("library/design-demo.zvs"));
    // getThumbnail returns false until the picture has arrived, so asking again is how the test
    // waits for it.
    ASSERT_TRUE(pumpUntil([&] {
        wxBitmap picture;
        return first->getThumbnail(picture, wxSize(100, 60));
    }));
    // The shown tiles ask for their pictures at their own size when drawn.
    const auto drawn = [&] {
        // One round is not enough: drawing asks for pictures, their arrival calls for another
        // drawing, and that may ask again.
        for (int round = 0; round < 3; ++round) {
            dialog->Refresh();
            dialog->Update();
            zarn::test::drainEvents();
            pumpUntil([&] {
                // An idle cache alone does not mean the end, as finished results may still wait in
                // the dispatcher. Both have to be empty.
                return !cache_->isBusy() &&
                       zarn::MessageDelegateServer::instance().manualDispatcher().scheduledCount() == 0;
            });
        }
    };
    drawn();
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "ScreenLibraryDialog-import"));

    // Clear Cache empties it; the pictures come again, and the new tiles
    // show although the old item is still held here.
    const uint32_t generation = cache_->generation();
    press(*dialog->clearCacheButton());
    // One press raises the generation by exactly one, which shows that the cache was cleared once.
    EXPECT_EQ(cache_->generation(), generation + 1);
    ASSERT_TRUE(pumpUntil([&] {
        if (!panel.source() || panel.source()->count() == 0)
            return false;
        wxBitmap picture;
        // Asked through the panel's present source and not through first, which belongs to the
        // list from before the clearing.
        return panel.source()->getItem(0)->getThumbnail(picture, wxSize(100, 60));
    }));

    // Once the cache has done its work, so that no later delivery replaces the items.
    ASSERT_TRUE(pumpUntil([&] {
        return !cache_->isBusy() && zarn::MessageDelegateServer::instance().manualDispatcher().scheduledCount() == 0;
    }));
    // The item is fetched only now; one taken before the last delivery might no longer be in the
    // list, and the selection would miss it.
    panel.selectItem(panel.source()->getItem(0));
    zarn::test::drainEvents();
    ASSERT_TRUE(dialog->okButton()->IsEnabled());
    const size_t entries = history_.entryCount();
    press(*dialog->okButton());
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !isOpen(dialog); }));
    EXPECT_EQ(gaugeCount(page(1)), demoGauges);
    // The page button under the canvas names the page it now holds.
    zarn::test::drainEvents();
    // The 1 is the destination's number and the name comes from the file, so the label shows that
    // the button followed the import.
    EXPECT_EQ(tab->editor()->pageButton()->GetLabel(), "1: Demo");
    ASSERT_EQ(history_.entryCount(), entries + 1);
    EXPECT_EQ(entryText(entries), u"Import screen");
    history_.undo();
    EXPECT_TRUE(page(1).isDefaultContent());
    // The tab releases the setup here, before TearDown lets go of the setup and the cache.
    tab->setSetup(nullptr);
}

// Screen > Import Screen on a 1024 x 700 screen, in a folder of whole setup
// files only: the list is empty, and the note that says why wraps inside the
// dialog, each of its lines whole.
TEST_F(ScreenLibraryDialogTest, TheNoteOfAnEmptiedListWrapsWithinTheDialog)
{
    using namespace vantic::design;
    makeLibraryOfTheDemo();
    // A small window leaves the note less width than its text needs, which is what forces it to
    // wrap.
    frame_->SetSize(wxRect(zarn::test::inputAreaFor(wxSize(1024, 700)), wxSize(1024, 700)));
    auto* tab = showDesignPage();
    tab->screenImport();
    ScreenLibraryDialog* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->sourcePicker(), nullptr);
    dialog->sourcePicker()->setPath(temp_.at("library"));
    dialog->sourcePicker()->sourceChanged.emit();
    ScreenLibraryPanel& panel = *dialog->libraryPanel();
    wxWindow* note = panel.emptyNote();
    // Both conditions are needed: the source has found pages, and yet the note is shown because
    // the filter hides them all.
    ASSERT_TRUE(pumpUntil([&] { return panel.source() && panel.source()->count() > 0 && note->IsShown(); }));
    EXPECT_EQ(panel.sortProxy().rowCount(), 0) << "every screen is a page of a whole setup";
    // The wrapping is worked out after the note appears, so its label and size mean nothing until
    // no layout is pending.
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return dialog->IsShownOnScreen() && !panel.emptyNote()->layoutUpdatePending();
    }));
    zarn::test::drainEvents();
    // Wrapping puts line breaks into the label, so a single break is proof of a second line.
    EXPECT_NE(note->GetLabel().Find(wxS('\n')), wxNOT_FOUND) << "the note takes more than one line";
    const wxRect inside(wxPoint(0, 0), dialog->GetClientSize());
    // The note's position is taken by way of the screen, because its own coordinates are relative
    // to its parent, which need not be the dialog.
    EXPECT_TRUE(inside.Contains(wxRect(dialog->ScreenToClient(note->GetScreenPosition()), note->GetSize())));
    const std::vector<std::string> cut = zarn::test::cutControls(*dialog);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(cut.empty()) << cut.size() << " cut, the first: " << cut.front();
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "ScreenLibraryDialog-import-empty"));
    dialog->Destroy();
    tab->setSetup(nullptr);
}

// Screen > Import Screen on a folder that holds neither setups nor screen
// files: once the folder is read, a note under the header says so and names
// the folder, where the list stood blank; with the subfolders included it
// says they hold none either.
TEST_F(ScreenLibraryDialogTest, AFolderWithoutScreenFilesSaysSo)
{
    using namespace vantic::design;
    // The folder has a subfolder and a text file but nothing to import, so neither an empty folder
    // nor a missing one explains the note.
    fs::create_directories(temp_.file("notes/older"));
    temp_.put("notes/readme.txt", "no screens here");
    auto* tab = showDesignPage();
    tab->screenImport();
    ScreenLibraryDialog* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->sourcePicker(), nullptr);
    ScreenLibraryPanel& panel = *dialog->libraryPanel();
    gw::Label& note = *panel.emptyNote();
    const std::string folder = zarn::toUtf8(temp_.at("notes"));
    // The expected notes in full. Only the first suggests the tick box, which would be pointless
    // advice once it is ticked.
    const struct {
        bool subfolders;
        std::string text;
    } cases[] = {
        {false, "No screens here: the folder \"" + folder +
                    "\" holds no setup or screen files. Tick \"Include Subfolders\" to look in its subfolders too."},
        {true, "No screens here: the folder \"" + folder + "\" and its subfolders hold no setup or screen files."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subfolders ? "with subfolders" : "without subfolders");
        // Ticked before the change is announced, so the folder is read with this choice.
        dialog->sourcePicker()->subfoldersBox()->SetValue(c.subfolders);
        dialog->sourcePicker()->setPath(temp_.at("notes"));
        dialog->sourcePicker()->sourceChanged.emit();
        // The text without its line breaks is compared, as the breaks depend on the width. In the
        // second round the first note may still be showing, so the wait is for the exact text and
        // not just for a visible note.
        ASSERT_TRUE(pumpUntil([&] { return note.IsShown() && zarn::toUtf8(note.unwrappedText()) == c.text; }))
            << zarn::toUtf8(note.unwrappedText());
        EXPECT_EQ(panel.sortProxy().rowCount(), 0);
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            zarn::test::drainEvents();
            return !note.layoutUpdatePending();
        }));
        const wxRect inside(wxPoint(0, 0), dialog->GetClientSize());
        EXPECT_TRUE(inside.Contains(wxRect(dialog->ScreenToClient(note.GetScreenPosition()), note.GetSize())));
        const std::vector<std::string> cut = zarn::test::cutControls(*dialog);
        EXPECT_TRUE(cut.empty()) << cut.size() << " cut, the first: " << cut.front();
        // Each case gets its own picture name, or the second would overwrite the first.
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog, c.subfolders ? "ScreenLibraryDialog-import-no-screen-files"
                                                                      : "ScreenLibraryDialog-import-no-screen-files-here"));
    }
    // A folder with screens reads as such: its setup's pages are listed,
    // hidden by "Hide full setup files" as that note says.
    makeLibraryOfTheDemo();
    dialog->sourcePicker()->setPath(temp_.at("library"));
    dialog->sourcePicker()->sourceChanged.emit();
    ASSERT_TRUE(pumpUntil([&] {
        // Pages in the source and a changed note together mark the end of the reading; the old
        // text can still stand while the new folder is being read.
        return panel.source() && panel.source()->count() > 0 &&
               !zarn::toUtf8(note.unwrappedText()).starts_with("No screens here");
    })) << zarn::toUtf8(note.unwrappedText());
    dialog->Destroy();
    tab->setSetup(nullptr);
}

TEST_F(ScreenLibraryDialogTest, AnExportedScreenFileDroppedOnAPageImportsItsScreen)
{
    using namespace vantic::design;
    const zarn::String file = temp_.at("source page.zvsscreen");
    ASSERT_TRUE(ExportScreen(page(2), [&](const std::shared_ptr<SetupModel>& package) {
        return package->saveCopy(file);
    }));
    const size_t entries = history_.entryCount();
    // Page 1 has default content, so the drop asks nothing and returns true at once.
    EXPECT_TRUE(ImportScreenFile(frame_, page(1), file));
    EXPECT_EQ(gaugeCount(page(1)), gaugeCount(page(2)));
    ASSERT_EQ(history_.entryCount(), entries + 1);
    EXPECT_EQ(entryText(entries), u"Import screen");
    // Not a setup at all: the message names the file.
    const zarn::String junk = temp_.put("junk.zvsscreen", "no setup");
    // An unreadable file throws. A result of false is kept for the user's No, so callers can tell
    // the two apart.
    EXPECT_THROW(ImportScreenFile(frame_, page(3), junk), std::exception);
}

} // namespace
} // namespace designtest
