// "Unique Fonts": the list of distinct fonts, Edit, Copy, Paste and Find
// through the dialog's buttons, the context menu's two entries, a step per
// change, the failures told, and pictures in both themes.
#include <gtest/gtest.h>

#include <opalite5/Identifiers.h>
#include <setup/document/GaugeFontItem.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "fonts/FontLocationDialog.h"
#include "fonts/UniqueFontsDialog.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MemoryClipboard.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using vantic::fonts::UniqueFontsDialog;
using zarn::GaugeFont;
using zarn::RCPtr;
namespace gw = zarn::gui::wx;

constexpr uint16_t kUniqueFontsDisplay = 12;

// The constructor call takes face and size only, so the offset is set afterwards. Arial 14 with
// offset 2 is listed as "(Cropped)", while the fonts with offset 0 appear without that suffix.
GaugeFont uniqueFont(const char16_t* face, uint16_t size, int16_t offsetX = 0)
{
    GaugeFont font(zarn::String(face), size);
    font.offsetX = offsetX;
    return font;
}

// Fixture with a small setup whose page numbers, fonts and positions are picked so that each
// action leaves its own trace. Undo steps collect in `history_`, places asked for in `shown_`.
class UniqueFontsDialogTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        setup_ = SetupModel::createNew(kUniqueFontsDisplay);
        root_ = setup_->rootItem();
        // Empties the page group first, so that the fonts listed come from the pages added below
        // and nothing else.
        root_->group(TID_SCREEN_PAGES, 1)->clear();
        // Page 1 (Arial 14 offset 2) holds gauges in Arial 14 offset 2 and
        // Verdana 10; page 0 and page 16383 count for no font of their own.
        page1_ = addPage(1, uniqueFont(u"Arial", 14, 2));
        gauge1_ = addGauge(page1_, u"Speed", uniqueFont(u"Arial", 14, 2), 100);
        gauge2_ = addGauge(page1_, u"Gear", uniqueFont(u"Verdana", 10), 50);
        page0_ = addPage(0, uniqueFont(u"Courier", 8));
        gauge0_ = addGauge(page0_, u"Hidden", uniqueFont(u"Arial", 14, 2), 10);
        pageLast_ = addPage(16383, uniqueFont(u"Tahoma", 9));
        addGauge(pageLast_, u"Last", uniqueFont(u"Tahoma", 9), 0);
        // Attached only after the setup is filled, so building it leaves no steps behind and the
        // tests can compare the whole history with the labels they expect.
        setup_->setUndoHandler(&history_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "fonts", wxDefaultPosition, wxSize(300, 200));
        frame_->Show();
        dialog_ = new UniqueFontsDialog(frame_, setup_);
        dialog_->setShowLocation([this](const SetupLocation& at) { shown_.push_back(at); });
    }
    void TearDown() override
    {
        if (dialog_ != nullptr)
            dialog_->Destroy();
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        // The setup was given a pointer to a fixture member, so it is taken back once the windows
        // are gone.
        setup_->setUndoHandler(nullptr);
    }
    RCPtr<SetupItem> addPage(uint16_t id, const GaugeFont& font)
    {
        RCPtr<SetupItem> page = root_->insertItem(TID_SCREEN_PAGES, -1);
        page->setValueT<uint16_t>(VID_IDNUM, id);
        // Only the last digit of the number goes into the name: 1 gives "Page 1", 0 gives "Page 0"
        // and 16383 gives "Page 3".
        page->setUtf16(VID_NAME, (u"Page " + std::u16string(1, char16_t(u'0' + id % 10))).c_str());
        // A known position that isn't zero, so the edit test can tell that a page stays put while
        // its gauges move.
        page->setValueT<uint16_t>(VID_POSX, 7);
        writeGaugeFont(font, *page);
        return page;
    }
    RCPtr<SetupItem> addGauge(const RCPtr<SetupItem>& page, const char16_t* name, const GaugeFont& font,
                              uint16_t x)
    {
        RCPtr<SetupItem> gauge = page->insertItem(TID_GAUGE, -1);
        gauge->setUtf16(VID_NAME, name);
        gauge->setValueT<uint16_t>(VID_POSX, x);
        writeGaugeFont(font, *gauge);
        return gauge;
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (const GaugeFont& font : dialog_->fonts().rows())
            out.push_back(zarn::toUtf8(std::u16string_view(font.description())));
        return out;
    }
    // One text per history entry, so comparing the whole vector checks the number of undo steps as
    // well as their names.
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < history_.entryCount(); ++i)
            out.push_back(zarn::toUtf8(std::u16string_view(history_.entryCommand(i)->text())));
        return out;
    }
    uint16_t posX(const RCPtr<SetupItem>& item) const
    {
        uint16_t x = 0;
        item->getValueTP<uint16_t>(VID_POSX, &x);
        return x;
    }
    void showAndSettle()
    {
        ASSERT_TRUE(zarn::test::activate(*dialog_));
        dialog_->Layout();
        zarn::test::drainEvents();
    }
    void clickButton(wxWindow& button)
    {
        // Held until the helper returns, so it covers the whole simulated click.
        const zarn::test::UiInputLock lock;
        zarn::test::clickWindow(button);
    }
    void selectRow(int row)
    {
        const zarn::test::UiInputLock lock;
        zarn::test::clickCell(*dialog_->grid(), row, 0);
        // The buttons act on the selected row, so a click that missed is reported here and not as
        // a puzzling result later. A fatal failure in a helper ends the helper, not the test that
        // called it.
        ASSERT_EQ(dialog_->selectedRow(), row);
    }

    // Declared before the setup and therefore destroyed after it, as members go in reverse order.
    zarn::CommandHistory history_;
    std::shared_ptr<SetupModel> setup_;
    RCPtr<SetupItem> root_, page0_, page1_, pageLast_, gauge0_, gauge1_, gauge2_;
    wxFrame* frame_ = nullptr;
    UniqueFontsDialog* dialog_ = nullptr;
    std::vector<SetupLocation> shown_;
};

} // namespace

TEST_F(UniqueFontsDialogTest, ListsEachFontOnceFromPagesThatCount)
{
    EXPECT_EQ(dialog_->GetName(), "UniqueFontsDialog");
    EXPECT_EQ(dialog_->GetTitle(), "Unique Fonts");
    // Page 1 and its first gauge share Arial 14 with offset 2 and make one row; the second gauge
    // adds Verdana. Courier from page 0 and Tahoma from page 16383 are absent.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Arial, 14pt (Cropped)", "Verdana, 10pt"}));
    // Rows outside the list give an empty font, checked once past the end by its face and once
    // below zero by its size.
    EXPECT_EQ(zarn::toUtf8(std::u16string_view(dialog_->fontAt(5).faceName)), "");
    EXPECT_EQ(dialog_->fontAt(-1).size, 0);
    // A change that keeps the fonts leaves the list alone; a new one reloads once, later.
    int inserted = 0;
    // Counts insert notices, not rows, and is connected after the first fill, so it starts from
    // the list as shown.
    dialog_->fonts().rowsInserted.connect([&](const zarn::ModelIndex&, int, int) { ++inserted; });
    {
        SetupUndoScope scope(*setup_, zarn::String(u"edit"));
        gauge2_->setValueT<uint16_t>(VID_POSX, 51);
        addGauge(page1_, u"New", uniqueFont(u"Impact", 20), 0);
        addGauge(page1_, u"New 2", uniqueFont(u"Impact", 22), 0);
    }
    // Closing the scope only marks the list as stale. The reload runs from the event loop, so rows
    // read before drainEvents would still be the old ones.
    EXPECT_TRUE(dialog_->reloadPending());
    zarn::test::drainEvents();
    EXPECT_FALSE(dialog_->reloadPending());
    // Two fonts were added but one notice came, so both edits were gathered into a single reload.
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Arial, 14pt (Cropped)", "Verdana, 10pt", "Impact, 20pt", "Impact, 22pt"}));
}

TEST_F(UniqueFontsDialogTest, EditMovesGaugesAgainstTheOffsetInOneStep)
{
    showAndSettle();
    // Takes the place of the font editor: it hands back the selected font with a new offset, and
    // true stands for an accepted edit.
    dialog_->setEditFontRunner(
        [](wxWindow*, const GaugeFont& font, const std::shared_ptr<::Setup>&, GaugeFont& out) {
            out = font;
            // The offset goes from 2 to 5, so a gauge in this font must move by 2 - 5 = -3 to keep
            // its text in place: 100 becomes 97, and 10 on page 0 becomes 7.
            out.offsetX = 5;
            return true;
        });
    selectRow(0);
    clickButton(*dialog_->editButton());
    // Both gauges in the font move 3 to the left, the one on page 0 too; the page keeps its place.
    EXPECT_EQ(posX(gauge1_), 97);
    EXPECT_EQ(posX(gauge0_), 7);
    // This gauge uses Verdana, so an edit of Arial must not move it.
    EXPECT_EQ(posX(gauge2_), 50);
    EXPECT_EQ(posX(page1_), 7);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Update Font Definitions"}));
    zarn::test::drainEvents();
    EXPECT_EQ(dialog_->fontAt(0).offsetX, 5);
    // Font change and moves share one step, so a single undo has to bring the position back as
    // well.
    history_.undo();
    EXPECT_EQ(posX(gauge1_), 100);
}

TEST_F(UniqueFontsDialogTest, CopyThenPasteReplacesTheSelectedFontEverywhere)
{
    showAndSettle();
    zarn::test::MemoryClipboard clipboard;
    selectRow(1);
    clickButton(*dialog_->copyButton());
    const std::optional<zarn::String> text = zarn::readClipboardText(&clipboard);
    ASSERT_TRUE(text);
    // With a start position of 0, rfind can only match at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(zarn::toUtf8(std::u16string_view(*text)).rfind("GaugeFont<", 0), 0u)
        << zarn::toUtf8(std::u16string_view(*text));
    // Copy took row 1, and paste overwrites the font of whichever row is selected, so the target
    // has to be chosen in between.
    selectRow(0);
    clickButton(*dialog_->pasteButton());
    EXPECT_EQ(labels(), (std::vector<std::string>{"Update Font Definitions"}));
    zarn::test::drainEvents();
    // Every use of Arial on page 1 has turned into Verdana, which was listed already, so the two
    // rows merge into one.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Verdana, 10pt"}));
    // The offset went from 2 to 0: the gauge moved 2 right.
    EXPECT_EQ(posX(gauge1_), 102);
}

// Both failures reach the user: a refused copy and a pasted text whose items give no font.
TEST_F(UniqueFontsDialogTest, CopyAndPasteFailuresAreTold)
{
    showAndSettle();
    zarn::test::MemoryClipboard clipboard;
    selectRow(0);
    {
        clipboard.writes = zarn::test::MemoryClipboard::Writes::Refused;
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        clickButton(*dialog_->copyButton());
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_NE(answers.texts[0].find("Could not copy the font to the clipboard"), std::string::npos);
        // Writes have to work again, because the next blocks put their own text on the clipboard.
        clipboard.writes = zarn::test::MemoryClipboard::Writes::Taken;
    }
    {
        // The marker is there, so the text is taken for a font, but its content holds none. That
        // is what leads to the message, unlike the text without a marker further down.
        ASSERT_TRUE(zarn::writeClipboardText(&clipboard, zarn::String(u"GaugeFont<opalite/>")));
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        clickButton(*dialog_->pasteButton());
        EXPECT_EQ(answers.texts, (std::vector<std::string>{"invalid font"}));
    }
    {
        // Without the marker nothing happens at all.
        ASSERT_TRUE(zarn::writeClipboardText(&clipboard, zarn::String(u"Arial,14")));
        // No answer is prepared, as no message box is expected here.
        zarn::test::MessageBoxAnswers answers({});
        clickButton(*dialog_->pasteButton());
    }
    // Neither the refused copy nor the two useless pastes may leave an undo step or touch the
    // list.
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Arial, 14pt (Cropped)", "Verdana, 10pt"}));
}

TEST_F(UniqueFontsDialogTest, FindShowsTheFirstGaugeElseThePage)
{
    showAndSettle();
    selectRow(0);
    clickButton(*dialog_->findButton());
    ASSERT_EQ(shown_.size(), 1u);
    // Page 1 uses this font too, yet its gauge is preferred. The comparison is by address, so it
    // must be that very item and not one that looks alike.
    EXPECT_EQ(shown_[0].nodeAs<SetupItem>(), gauge1_.get());
    // A font only a page uses: the page is shown.
    {
        SetupUndoScope scope(*setup_, zarn::String(u"edit"));
        // Only the page changes, its gauges keep their fonts. Georgia thus has no gauge, and it
        // comes first in the list because a page is read before the gauges on it.
        writeGaugeFont(uniqueFont(u"Georgia", 12), *page1_);
    }
    zarn::test::drainEvents();
    ASSERT_EQ(rows(), (std::vector<std::string>{"Georgia, 12pt", "Arial, 14pt (Cropped)", "Verdana, 10pt"}));
    selectRow(0);
    clickButton(*dialog_->findButton());
    // The first find is still recorded, so the new place is the second entry.
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1].nodeAs<SetupItem>(), page1_.get());
}

TEST_F(UniqueFontsDialogTest, ContextMenuListsAndDeletesTheFontsGauges)
{
    showAndSettle();
    selectRow(0);
    // The menu comes back as a plain pointer, and the test takes ownership of it.
    std::unique_ptr<wxMenu> menu(dialog_->makeContextMenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "List associated gauges");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "Delete all associated gauges");

    // Sends the menu event by hand with the entry's id. Popping up the menu would block until
    // someone closed it.
    auto choose = [&](size_t position) {
        wxCommandEvent event(wxEVT_MENU, menu->FindItemByPosition(position)->GetId());
        event.SetEventObject(menu.get());
        menu->ProcessEvent(event);
        zarn::test::drainEvents();
    };
    choose(0);
    // Searched by name below the dialog. The cast gives null both when no window is found and when
    // it is of another type, and the check that follows catches either.
    auto* list = dynamic_cast<vantic::fonts::FontLocationDialog*>(
        wxWindow::FindWindowByName(vantic::fonts::FontLocationDialog::kWindowName, dialog_));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetTitle(), "Associated Gauges / Screens");
    std::vector<std::string> texts;
    for (const auto& row : list->model()->rows())
        texts.push_back(zarn::toUtf8(std::u16string_view(row.first)));
    // The gauge on page 0 is included although that page adds no font to the list of fonts. Gauges
    // come before pages.
    EXPECT_EQ(texts, (std::vector<std::string>{"Gauge: Speed", "Gauge: Hidden", "Screen: Page 1"}));
    list->Destroy();

    choose(1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Delete Gauges with font Arial,14"}));
    // The fixture's references keep the deleted items readable, so validity can be asked after
    // they have left the setup. The Verdana gauge must survive.
    EXPECT_FALSE(gauge1_->isValid());
    EXPECT_FALSE(gauge0_->isValid());
    EXPECT_TRUE(gauge2_->isValid());
    history_.undo();
    // Deleting left only "Gear" on page 1; undo brings "Speed" back, which makes two again.
    EXPECT_EQ(page1_->itemCount(TID_GAUGE), 2);
}

TEST_F(UniqueFontsDialogTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        dialog_->Destroy();
        dialog_ = new UniqueFontsDialog(frame_, setup_);
        showAndSettle();
        // Set directly, without a mouse click, so that the picture also shows how a selected row
        // looks in each theme.
        dialog_->grid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
        dialog_->Refresh();
        zarn::test::drainEvents();
        zarn::test::saveControlPng(*dialog_, dark ? "unique-fonts-dark" : "unique-fonts-light");
    }
}
