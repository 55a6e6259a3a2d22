// The channel picker: its list with or without the None row, the pick and
// its one report, lookups, the excluded channel, the lock, the wheel and
// pictures in both themes.

#include "PickerTestSupport.h"
#include "TypingPace.h"

#include <channels/lists/ChannelListCopyData.h>
#include <channels/lists/NameListClipboardData.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include <setup/channels/SetupChannel.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"

#include <wx/uiaction.h>
#include <wx/bitmap.h>
#include <wx/dataobj.h>
#include <wx/settings.h>

#include <memory>
#include <optional>

using zarn::String;

namespace {

using pickertest::PickerWindowTest;

// Counts the wheel steps that reach the hook.
class CountingPicker : public channels::ChannelPicker {
public:
    using ChannelPicker::ChannelPicker;
    int steps = 0;

protected:
    void onWheelSteps(int count) override { steps += count; }
};

class ChannelPickerTest : public PickerWindowTest {
protected:
    channels::ChannelPicker* makePicker(int options = 0, uint32_t filter = 0x400)
    {
        auto* picker = new CountingPicker(frame_, options);
        picker->setChannelModel(channels->getFilterModel(filter));
        picker->channelChanged.connect([this](const zarn::GuardedPtr<Channel>& pick) { reports.push_back(pick.get()); });
        frame_->Layout();
        return picker;
    }
    std::string shown(const channels::ChannelPicker& picker) const
    {
        return picker.textEdit()->GetValue().utf8_string();
    }
    // A picker low in the window, so that its list opens over the window
    // above the box, clicked into; the pointer then left on the box or moved
    // to rest where the list opens.
    channels::ChannelPicker* clickedLowPicker(bool pointerOverTheList)
    {
        channels::ChannelPicker* picker = makePicker();
        picker->SetSize(wxRect(wxPoint(4, 80), wxSize(360, picker->GetBestSize().y)));
        zarn::test::drainEvents();
        zarn::test::clickWindow(*picker->textEdit());
        EXPECT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == picker->textEdit(); }));
        if (pointerOverTheList) {
            wxUIActionSimulator sim;
            EXPECT_TRUE(
                zarn::test::movePointer(sim, picker->textEdit()->GetScreenRect().GetTopLeft() + wxPoint(40, -8)));
        }
        return picker;
    }
    // As the user accepts the suggestion list's row of the hiding proxy.
    void choose(channels::ChannelPicker& picker, int row)
    {
        picker.suggestions().accepted.emit(zarn::ModelIndex(row, 0));
    }

    std::vector<Channel*> reports;
};

TEST_F(ChannelPickerTest, TheListOffersAnEmptyNoneRowUnlessOptionFourLeavesItOut)
{
    struct Case {
        int options;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {0, {"", "Boost", "Oil", "water", "WATER2"}},
        {4, {"Boost", "Oil", "water", "WATER2"}},
    };
    for (const Case& c : cases) {
        channels::ChannelPicker* picker = makePicker(c.options);
        EXPECT_EQ(texts(picker->hidingProxy()), c.rows) << c.options;
        picker->setChannel(channel(u"Oil"));
        reports.clear();
        choose(*picker, 0);
        if (c.options == 0) {
            // The None row clears the pick and reports the empty handle.
            EXPECT_EQ(reports, std::vector<Channel*>{nullptr});
            EXPECT_FALSE(picker->getChannel().get());
            EXPECT_EQ(shown(*picker), "");
        } else {
            EXPECT_EQ(reports, std::vector<Channel*>{&unified(u"Boost")});
            EXPECT_EQ(shown(*picker), "Boost");
        }
        picker->Destroy();
    }
}

TEST_F(ChannelPickerTest, ThePickIsTheUnifiedChannelAndTheSamePickReportsNothing)
{
    channels::ChannelPicker* picker = makePicker();
    SetupChannel* member = setupChannel(u"Oil");
    ASSERT_TRUE(member);
    ASSERT_NE(static_cast<Channel*>(member), static_cast<Channel*>(&unified(u"Oil")));
    picker->setChannel(zarn::GuardedPtr<Channel>(member));
    EXPECT_EQ(picker->getChannel().get(), &unified(u"Oil"));
    EXPECT_EQ(reports, std::vector<Channel*>{&unified(u"Oil")});
    picker->setChannel(channel(u"Oil"));
    picker->setChannel(zarn::GuardedPtr<Channel>(member));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(shown(*picker), zarn::toUtf8(unified(u"Oil").label()));
    // The setup channel behind the pick, and its item.
    EXPECT_EQ(picker->getChannelItem().get(), member);
    EXPECT_EQ(picker->getChannelItemRef(), member->item());
    // By name: exact, case counts.
    picker->setChannelByName(String(u"oil"));
    EXPECT_FALSE(picker->getChannel().get());
    picker->setChannelByName(String(u"WATER2"));
    EXPECT_EQ(picker->getChannel().get(), &unified(u"WATER2"));
    EXPECT_EQ(reports.size(), 3u);
    picker->clearChannel();
    EXPECT_EQ(reports.back(), nullptr);
    EXPECT_FALSE(picker->getChannelItemRef());
    EXPECT_EQ(picker->matchChannel(channel(u"Oil")).get(), static_cast<Channel*>(member));
    EXPECT_FALSE(picker->matchChannel(channel(u"Hid")).get());
    picker->setChannelModel({});
    EXPECT_FALSE(picker->matchChannel(channel(u"Oil")).get());
    picker->setChannelByName(String(u"Oil"));
    EXPECT_EQ(reports.size(), 4u);
}

TEST_F(ChannelPickerTest, TheFilteredChannelLeavesTheListAndTheSuggestions)
{
    channels::ChannelPicker* picker = makePicker();
    picker->setFilter(channel(u"Oil"));
    EXPECT_EQ(texts(picker->hidingProxy()), (std::vector<std::string>{"", "Boost", "water", "WATER2"}));
    picker->suggestions().updateSuggestions(String(u"o"), picker->GetScreenRect());
    for (const zarn::ModelIndex& match : picker->suggestions().matches())
        EXPECT_NE(zarn::toUtf8(picker->hidingProxy().text(match, zarn::kDisplayRole)), "Oil");
    EXPECT_FALSE(picker->suggestions().matches().empty());
    picker->suggestions().hidePopup();
    picker->setFilter({});
    EXPECT_EQ(texts(picker->hidingProxy()), (std::vector<std::string>{"", "Boost", "Oil", "water", "WATER2"}));
}

TEST_F(ChannelPickerTest, TheLockDisablesAPickTheModelDoesNotOffer)
{
    channels::ChannelPicker* picker = makePicker();
    picker->setChannel(channel(u"Hid"));
    EXPECT_TRUE(picker->IsEnabled());
    picker->setLockedWhenNotOffered(true);
    EXPECT_FALSE(picker->IsEnabled());
    EXPECT_FALSE(picker->Enable(true));
    EXPECT_FALSE(picker->IsEnabled());
    picker->setLockedWhenNotOffered(false);
    EXPECT_TRUE(picker->IsEnabled());
    picker->setLockedWhenNotOffered(true);
    picker->setChannel(channel(u"Oil"));
    EXPECT_TRUE(picker->IsEnabled());
    // The requested state still counts.
    EXPECT_TRUE(picker->Enable(false));
    EXPECT_FALSE(picker->IsEnabled());
    picker->setChannel(channel(u"Boost"));
    EXPECT_FALSE(picker->IsEnabled());
}

TEST_F(ChannelPickerTest, AnItemWithoutAChannelShowsItsNameWithAnEmptyPick)
{
    channels::ChannelPicker* picker = makePicker();
    picker->setChannelItem(setupChannel(u"Oil")->item());
    EXPECT_EQ(picker->getChannel().get(), &unified(u"Oil"));
    // The text sensor's item has no channel of its own.
    const zarn::RCPtr<SetupItem> sensor = model->findItemNamed(TID_BIT_STRING, String(u"t"));
    ASSERT_TRUE(sensor);
    reports.clear();
    picker->setChannelItem(sensor);
    EXPECT_FALSE(picker->getChannel().get());
    EXPECT_EQ(reports, std::vector<Channel*>{nullptr});
    EXPECT_EQ(shown(*picker), "t");
    // No item: the empty pick shows nothing, and nothing is reported again.
    picker->setChannelItem(nullptr);
    EXPECT_EQ(shown(*picker), "");
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ChannelPickerTest, WheelRotationBelowOneDeltaIsKeptUntilItMakesAStep)
{
    auto* picker = static_cast<CountingPicker*>(makePicker());
    const auto wheel = [&](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetEventObject(picker->textEdit());
        picker->textEdit()->ProcessWindowEvent(event);
    };
    wheel(60);
    EXPECT_EQ(picker->wheelRest(), 60);
    EXPECT_EQ(picker->steps, 0);
    wheel(60);
    EXPECT_EQ(picker->wheelRest(), 0);
    EXPECT_EQ(picker->steps, 1);
    wheel(-300);
    EXPECT_EQ(picker->steps, -1);
    EXPECT_EQ(picker->wheelRest(), -60);
}

TEST_F(ChannelPickerTest, FocusShowsTheNameAndTheLabelReturnsWithoutIt)
{
    channels::ChannelPicker* picker = makePicker();
    picker->setChannel(channel(u"Oil"));
    picker->textEdit()->setText(wxS("O"));
    EXPECT_TRUE(picker->showText(false));
    EXPECT_EQ(shown(*picker), "Oil");
    EXPECT_FALSE(picker->showText(false));
    picker->multipleText();
    EXPECT_EQ(shown(*picker), "");
    EXPECT_EQ(picker->textEdit()->GetHint().utf8_string(), "{Multiple}");
    EXPECT_EQ(picker->getChannel().get(), &unified(u"Oil"));
}

TEST_F(ChannelPickerTest, PropertiesButtonsFollowTheOptions)
{
    struct Case {
        int options;
        bool button;
        std::string text;
    };
    const Case cases[] = {{0, false, ""}, {1, true, ""}, {2, true, "Properties"}, {3, true, "Properties"}};
    for (const Case& c : cases) {
        channels::ChannelPicker* picker = makePicker(c.options);
        ASSERT_EQ(picker->propertiesButton() != nullptr, c.button) << c.options;
        if (c.button) {
            EXPECT_EQ(picker->propertiesButton()->GetLabel().utf8_string(), c.text);
        }
        EXPECT_EQ(picker->chooseButton()->GetLabel(), wxString::FromUTF8("\xE2\x80\xA6"));
        EXPECT_EQ(picker->GetName(), "zarnpanel");
        picker->Destroy();
    }
}

TEST_F(ChannelPickerTest, TheDialogsChoiceBecomesThePick)
{
    channels::ChannelPicker* picker = makePicker();
    picker->setFilter(channel(u"Boost"));
    picker->setChannel(channel(u"Oil"));
    picker->showSelectionDialog();
    channels::ChannelSelectionDialog* dialog = picker->selectionDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getChannel().get(), &unified(u"Oil"));
    EXPECT_EQ(texts(dialog->hidingProxy()), (std::vector<std::string>{"{None}", "Oil", "water", "WATER2"}));
    // Opening again replaces the open dialog.
    picker->showSelectionDialog();
    zarn::test::drainEvents();
    ASSERT_TRUE(picker->selectionDialog());
    dialog = picker->selectionDialog();
    dialog->selectChannel(channel(u"WATER2"));
    reports.clear();
    dialog->onAffirmative();
    zarn::test::drainEvents();
    EXPECT_EQ(reports, std::vector<Channel*>{&unified(u"WATER2")});
    EXPECT_FALSE(picker->selectionDialog());
    picker->setChannelModel({});
    EXPECT_EQ(picker->runSelectionDialog(), wxID_CANCEL);
}

// A drag that carries some data.
struct Carrier : zarn::gui::wx::IDragHandler, zarn::gui::wx::IDragSource {
    explicit Carrier(wxDataObject* carried) : data(carried) {}
    wxDataObject* dataObject() override { return data.get(); }
    std::unique_ptr<wxDataObject> data;
};

TEST_F(ChannelPickerTest, AChannelListDropsOntoThePickerAsACopy)
{
    channels::ChannelPicker* picker = makePicker();
    auto& engine = zarn::gui::wx::DragEventHandler::instance();
    const wxPoint at = picker->GetScreenRect().GetPosition() + wxPoint(5, 5);
    const auto send = [&](wxEventType type) {
        zarn::gui::wx::DragDropEvent event(type, at);
        event.SetEventObject(picker->textEdit());
        picker->textEdit()->ProcessWindowEvent(event);
        return event.result();
    };
    const wxColour normal = picker->textEdit()->GetForegroundColour();

    // Text that names no channel: nothing changes.
    Carrier text(new wxTextDataObject(wxS("Nope, none")));
    engine.startDrag(&text, wxMOUSE_BTN_LEFT, at, &text);
    ASSERT_EQ(engine.source(), &text);
    EXPECT_EQ(send(zarn::gui::wx::EVT_DRAG_DROP), wxDragNone);
    EXPECT_FALSE(picker->getChannel().get());
    engine.endDrag(true);
    // Neither a list nor text: refused.
    Carrier bitmap(new wxBitmapDataObject(wxBitmap(2, 2)));
    engine.startDrag(&bitmap, wxMOUSE_BTN_LEFT, at, &bitmap);
    EXPECT_EQ(send(zarn::gui::wx::EVT_DRAG_QUERY), wxDragNone);
    EXPECT_EQ(send(zarn::gui::wx::EVT_DRAG_DROP), wxDragNone);
    engine.endDrag(true);

    auto* list = new channels::ChannelListCopyData(model.get());
    list->setChannels({channel(u"Boost"), channel(u"Oil")});
    Carrier channelsDrag(list);
    engine.startDrag(&channelsDrag, wxMOUSE_BTN_LEFT, at, &channelsDrag);
    EXPECT_EQ(send(zarn::gui::wx::EVT_DRAG_QUERY), wxDragCopy);
    EXPECT_EQ(picker->textEdit()->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    send(zarn::gui::wx::EVT_DRAG_LEAVE);
    EXPECT_EQ(picker->textEdit()->GetForegroundColour(), normal);
    send(zarn::gui::wx::EVT_DRAG_QUERY);
    EXPECT_EQ(send(zarn::gui::wx::EVT_DRAG_DROP), wxDragCopy);
    EXPECT_EQ(picker->getChannel().get(), &unified(u"Boost"));
    EXPECT_EQ(reports, std::vector<Channel*>{&unified(u"Boost")});
    EXPECT_EQ(picker->textEdit()->GetForegroundColour(), normal);
    engine.endDrag(true);
}

TEST_F(ChannelPickerTest, ANameListDroppedPicksTheFirstNamedChannel)
{
    channels::ChannelPicker* picker = makePicker();
    auto& engine = zarn::gui::wx::DragEventHandler::instance();
    const wxPoint at = picker->GetScreenRect().GetPosition() + wxPoint(5, 5);
    const auto drop = [&](wxDataObject* data) {
        Carrier carrier(data);
        engine.startDrag(&carrier, wxMOUSE_BTN_LEFT, at, &carrier);
        zarn::gui::wx::DragDropEvent query(zarn::gui::wx::EVT_DRAG_QUERY, at);
        query.SetEventObject(picker->textEdit());
        picker->textEdit()->ProcessWindowEvent(query);
        EXPECT_EQ(query.result(), wxDragCopy);
        zarn::gui::wx::DragDropEvent event(zarn::gui::wx::EVT_DRAG_DROP, at);
        event.SetEventObject(picker->textEdit());
        picker->textEdit()->ProcessWindowEvent(event);
        engine.endDrag(true);
        return event.result();
    };
    // The analysis program's list: unknown names are passed over.
    auto* names = new channels::NameListClipboardData;
    names->setNames({u"Nope", u"Oil", u"Boost"});
    EXPECT_EQ(drop(names), wxDragCopy);
    EXPECT_EQ(picker->getChannel().get(), &unified(u"Oil"));
    // Plain text, one name a line.
    EXPECT_EQ(drop(new wxTextDataObject(wxS("  Boost\r\nOil"))), wxDragCopy);
    EXPECT_EQ(picker->getChannel().get(), &unified(u"Boost"));
    EXPECT_EQ(reports, (std::vector<Channel*>{&unified(u"Oil"), &unified(u"Boost")}));
}

// A name typed at once into a picker that has not shown its suggestions yet
// (the first use after a start), all keys on their way before the first is
// handled, as a quick typist's are: the box holds the whole name and Enter
// picks that channel. Each round is a new picker, its list made afresh.
TEST_F(ChannelPickerTest, ANameTypedAtOnceOnTheFirstUseIsPickedWhole)
{
    open(channeltest::speedDocument);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    const std::string name = "GPS_Speed_2";
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        reports.clear();
        channels::ChannelPicker* picker = makePicker();
        picker->SetSize(wxRect(wxPoint(4, 4), wxSize(360, picker->GetBestSize().y)));
        zarn::test::drainEvents();
        zarn::test::clickWindow(*picker->textEdit());
        ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == picker->textEdit(); }));
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        int releases = 0;
        for (const char c : name) {
            const auto [key, shift] = zarn::test::usLayoutKey(c);
            sim.Char(key, shift ? wxMOD_SHIFT : wxMOD_NONE);
            releases += shift ? 2 : 1;
        }
        ASSERT_TRUE(zarn::test::waitUntil([&] { return arrivals.keyUps() >= releases; }));
        zarn::test::drainEvents();
        EXPECT_EQ(shown(*picker), name) << "every key reached the box";
        zarn::test::pressKey(WXK_RETURN);
        ASSERT_TRUE(picker->getChannel());
        EXPECT_EQ(zarn::toUtf8(picker->getChannel()->name()), name);
        EXPECT_EQ(reports.size(), 1u);
        picker->Destroy();
        zarn::test::drainEvents();
    }
}

// A name typed while the picker's tip comes up (the pointer rests on the box
// the user clicked into): the tip takes nothing of what was typed, and
// Enter picks the whole name.
TEST_F(ChannelPickerTest, ATipShowingWhileANameIsTypedKeepsTheName)
{
    open(channeltest::speedDocument);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    zarn::test::FakeTimerClock clock;
    clock.ms = 1000;
    zarn::gui::wx::ToolTipService tips(clock);
    tips.start();
    channels::ChannelPicker* picker = makePicker();
    picker->SetSize(wxRect(wxPoint(4, 4), wxSize(360, picker->GetBestSize().y)));
    picker->SetToolTip("The channel the conversion reads");
    zarn::test::drainEvents();
    zarn::test::clickWindow(*picker->textEdit());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == picker->textEdit(); }));
    zarn::test::typeKeys("GPS_Speed_");
    ASSERT_EQ(shown(*picker), "GPS_Speed_");
    // The pointer moves a little on the box and rests: the tip shows.
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, picker->textEdit()->GetScreenRect().GetPosition() + wxPoint(30, 6)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tips.trackedWindow() != nullptr; }));
    clock.ms += 600;
    tips.onTick();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tips.toolTip() != nullptr && tips.toolTip()->isTipShown(); }));
    zarn::test::drainEvents();
    EXPECT_EQ(wxWindow::FindFocus(), picker->textEdit()) << "the tip takes no focus";
    zarn::test::typeKeys("2");
    EXPECT_EQ(shown(*picker), "GPS_Speed_2");
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_TRUE(picker->getChannel());
    EXPECT_EQ(zarn::toUtf8(picker->getChannel()->name()), "GPS_Speed_2");
    tips.stop();
}

// The "…" button's list as a person uses it, typing as soon as it shows: a
// chord with Ctrl or Alt is no letter typed and leaves the row where it is,
// the keys find the row whose name begins with them, "_" included, and
// Return picks the row found.
struct TypedInTheList {
    const char* what;
    // The pick the list opens on (null: none), the chord pressed first, then
    // the text typed.
    const char16_t* pick;
    int chordKey;
    int chordModifiers;
    const char* typed;
    const char* found;
};

void PrintTo(const TypedInTheList& typed, std::ostream* out)
{
    *out << typed.what;
}

class ChannelSelectionTypingTest : public ChannelPickerTest, public ::testing::WithParamInterface<TypedInTheList> {
protected:
    static std::string selected(const channels::ChannelSelectionDialog& dialog)
    {
        const zarn::GuardedPtr<Channel> channel = dialog.getChannel();
        return channel ? zarn::toUtf8(channel->name()) : std::string("(none)");
    }
};

const TypedInTheList kTypedInTheList[] = {
    {"NoPickCtrlThenUnderscore", nullptr, 'o', wxMOD_CONTROL, "SPEED_M", "SPEED_MS"},
    {"AltThenUnderscoreInSmallLetters", u"water", 's', wxMOD_ALT, "speed_mt", "SPEED_MT"},
    {"CtrlShiftThenLetters", u"Oil", 'o', wxMOD_CONTROL | wxMOD_SHIFT, "Speed 2", "Speed 2 Raw"},
};

TEST_P(ChannelSelectionTypingTest, KeysTypedAsTheListOpensFindTheRowAndReturnPicksIt)
{
    const TypedInTheList& typed = GetParam();
    open(channeltest::signalDocument);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    channels::ChannelPicker* picker = makePicker();
    picker->SetSize(wxRect(wxPoint(4, 4), wxSize(360, picker->GetBestSize().y)));
    if (typed.pick != nullptr)
        picker->setChannel(channel(typed.pick));
    const std::string opened = typed.pick != nullptr ? zarn::toUtf8(String(typed.pick)) : "(none)";
    zarn::test::drainEvents();
    zarn::test::clickWindow(*picker->chooseButton());
    channels::ChannelSelectionDialog* dialog = picker->selectionDialog();
    ASSERT_NE(dialog, nullptr) << "the button opens the list";
    ASSERT_TRUE(zarn::test::waitUntil([dialog] { return dialog->IsShown(); }));
    EXPECT_EQ(selected(*dialog), opened);
    zarn::test::pressKey(typed.chordKey, typed.chordModifiers);
    EXPECT_EQ(selected(*dialog), opened) << "the chord is no letter typed";
    zarn::test::typeKeys(typed.typed);
    EXPECT_EQ(selected(*dialog), typed.found) << "the typed name finds its row";
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_TRUE(zarn::test::waitUntil([picker] { return picker->selectionDialog() == nullptr; }))
        << "Return takes the row";
    ASSERT_TRUE(picker->getChannel());
    EXPECT_EQ(zarn::toUtf8(picker->getChannel()->name()), typed.found);
}

INSTANTIATE_TEST_SUITE_P(Ways, ChannelSelectionTypingTest, ::testing::ValuesIn(kTypedInTheList),
                         [](const ::testing::TestParamInfo<TypedInTheList>& info) {
                             return std::string(info.param.what);
                         });

// A name typed at a person's pace (a key every 15 ms) into the box clicked
// into, with the pointer left where the person leaves it, on a desktop
// without a window manager (the keyboard follows the pointer, also into the
// suggestion list when it opens under it) and on one with a window manager:
// the box shows every letter as it comes, never the pick or nothing between
// them, also when the last letters leave no suggestion; Enter picks the
// channel typed, or refuses a name that no channel has.
struct TypedAtPace {
    const char* what;
    channeltest::Desktop desktop;
    // The pointer stays where it clicked, or rests where the list opens.
    bool overTheList;
    const char* name;
    bool named;
};

void PrintTo(const TypedAtPace& typed, std::ostream* out)
{
    *out << typed.what;
}

class ChannelPickerPaceTest : public ChannelPickerTest, public ::testing::WithParamInterface<TypedAtPace> {};

using channeltest::Desktop;

const TypedAtPace kTypedAtPace[] = {
    {"NoWindowManagerPointerOnTheBox", Desktop::NoWindowManager, false, "Speed 2 Raw", true},
    {"NoWindowManagerPointerWhereTheListOpens", Desktop::NoWindowManager, true, "Speed 2 Raw", true},
    {"NoWindowManagerPointerWhereTheListOpensNoSuchName", Desktop::NoWindowManager, true, "Speed 2 Rain", false},
    {"WindowManagerPointerOnTheBox", Desktop::WindowManager, false, "Speed 2 Raw", true},
    {"WindowManagerPointerWhereTheListOpens", Desktop::WindowManager, true, "Speed 2 Raw", true},
    {"WindowManagerPointerWhereTheListOpensNoSuchName", Desktop::WindowManager, true, "Speed 2 Rain", false},
};

TEST_P(ChannelPickerPaceTest, TheBoxShowsWhatIsTypedAndEnterTakesIt)
{
    const TypedAtPace& typed = GetParam();
    open(channeltest::signalDocument);
    std::optional<channeltest::WindowManager> manager;
    channeltest::setUpDesktop(typed.desktop, manager, *frame_);
    ASSERT_FALSE(HasFatalFailure());
    channels::ChannelPicker* picker = clickedLowPicker(typed.overTheList);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> shownTexts;
    const zarn::SignalConnection showing = picker->textEdit()->textChanged.connect(
        [&shownTexts](const String& text) { shownTexts.push_back(zarn::toUtf8(text)); });
    const std::string name = typed.name;
    channeltest::typeAtPace(name);
    EXPECT_TRUE(zarn::test::waitUntil([&] { return shown(*picker) == name; })) << "the box holds what was typed";
    zarn::test::drainEvents();
    std::vector<std::string> prefixes;
    for (size_t length = 1; length <= name.size(); ++length)
        prefixes.push_back(name.substr(0, length));
    EXPECT_EQ(shownTexts, prefixes) << "the box shows each letter as it comes";
    EXPECT_EQ(shown(*picker), name);
    EXPECT_EQ(picker->suggestions().isPopupShown(), typed.named);
    if (typed.named) {
        zarn::test::pressKey(WXK_RETURN);
        ASSERT_TRUE(picker->getChannel()) << "Enter picks";
        EXPECT_EQ(zarn::toUtf8(picker->getChannel()->name()), name);
        EXPECT_EQ(reports.size(), 1u);
        return;
    }
    zarn::test::MessageBoxAnswers answers({wxID_OK});
    // The box's modal loop keeps the key's release from the picker.
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return answers.shown() > 0; })) << "a message says why";
    EXPECT_EQ(answers.texts, std::vector<std::string>{"No channel named \"" + name + "\" can be chosen here."});
    EXPECT_FALSE(picker->getChannel()) << "nothing is picked";
    EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Desktops, ChannelPickerPaceTest, ::testing::ValuesIn(kTypedAtPace),
                         [](const ::testing::TestParamInfo<TypedAtPace>& info) {
                             return std::string(info.param.what);
                         });

// "Lap" typed at a person's pace into a picker of lap channels and Enter:
// the channel taken is the one the suggestions show selected, with the
// pointer on the box or resting where the list opens, with and without a
// window manager; moved onto another row of the list, the pointer selects
// that row, and Enter takes it.
struct LapTyped {
    const char* what;
    channeltest::Desktop desktop;
    bool overTheList;
    // The pointer then moves onto the list's first row.
    bool hoverFirstRow;
};

void PrintTo(const LapTyped& typed, std::ostream* out)
{
    *out << typed.what;
}

class ChannelPickerLapFixture : public ChannelPickerTest {
protected:
    static void lapDocument(channeltest::FileBuilder& f)
    {
        for (const char* name : {"Current Lap Num", "Last Lap Average Speed", "Last Lap Num", "Last Lap Time",
                                 "Last Lap Time Delta", "Oil", "Predicted Lap Time"})
            f.output(name);
    }
    // The row the suggestions show selected; empty for none.
    static std::string shownSelected(zarn::gui::wx::AutoCompleteHandler& suggestions)
    {
        zarn::gui::wx::ModelGrid& grid = *suggestions.grid();
        if (grid.selection().isEmpty())
            return {};
        return zarn::toUtf8(grid.cellText(grid.selection().first().row(), 0));
    }
};

class ChannelPickerLapTest : public ChannelPickerLapFixture, public ::testing::WithParamInterface<LapTyped> {};

const LapTyped kLapTyped[] = {
    {"NoWindowManagerPointerOnTheBox", Desktop::NoWindowManager, false, false},
    {"NoWindowManagerPointerWhereTheListOpens", Desktop::NoWindowManager, true, false},
    {"NoWindowManagerPointerMovedOntoTheFirstRow", Desktop::NoWindowManager, true, true},
    {"WindowManagerPointerOnTheBox", Desktop::WindowManager, false, false},
    {"WindowManagerPointerWhereTheListOpens", Desktop::WindowManager, true, false},
    {"WindowManagerPointerMovedOntoTheFirstRow", Desktop::WindowManager, true, true},
};

TEST_P(ChannelPickerLapTest, EnterTakesTheSuggestionShownSelected)
{
    const LapTyped& typed = GetParam();
    open(lapDocument);
    std::optional<channeltest::WindowManager> manager;
    channeltest::setUpDesktop(typed.desktop, manager, *frame_);
    ASSERT_FALSE(HasFatalFailure());
    channels::ChannelPicker* picker = clickedLowPicker(typed.overTheList);
    ASSERT_FALSE(HasFatalFailure());
    channeltest::typeAtPace("Lap");
    ASSERT_TRUE(zarn::test::waitUntil([&] { return shown(*picker) == "Lap"; }));
    zarn::test::drainEvents();
    zarn::gui::wx::AutoCompleteHandler& suggestions = picker->suggestions();
    ASSERT_TRUE(suggestions.isPopupShown());
    if (typed.hoverFirstRow) {
        zarn::gui::wx::ModelGrid& grid = *suggestions.grid();
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::cellOnScreen(grid, 0, 0)));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return shownSelected(suggestions) == zarn::toUtf8(grid.cellText(0, 0)); }));
    }
    const std::string selected = shownSelected(suggestions);
    ASSERT_FALSE(selected.empty()) << "the list shows a suggestion selected";
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return picker->getChannel().get() != nullptr; })) << "Enter picks";
    EXPECT_EQ(zarn::toUtf8(picker->getChannel()->name()), selected);
    EXPECT_EQ(reports.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ChannelPickerLapTest, ::testing::ValuesIn(kLapTyped),
                         [](const ::testing::TestParamInfo<LapTyped>& info) { return std::string(info.param.what); });

// The suggestions of "Lap" with the pointer on the first row, in both themes.
class ChannelPickerLapPicturesTest : public ChannelPickerLapFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Set before the frame is made, as the program starts in its theme.
    zarn::test::ScopedTheme theme_{GetParam()};
};

TEST_P(ChannelPickerLapPicturesTest, TheListWithThePointersRowSelected)
{
    open(lapDocument);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    channels::ChannelPicker* picker = makePicker();
    picker->SetSize(wxRect(wxPoint(4, 80), wxSize(360, picker->GetBestSize().y)));
    zarn::test::drainEvents();
    zarn::test::clickWindow(*picker->textEdit());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == picker->textEdit(); }));
    zarn::test::typeKeys("Lap");
    zarn::gui::wx::AutoCompleteHandler& suggestions = picker->suggestions();
    ASSERT_TRUE(suggestions.isPopupShown());
    zarn::gui::wx::ModelGrid& grid = *suggestions.grid();
    {
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::cellOnScreen(grid, 0, 0)));
    }
    ASSERT_TRUE(zarn::test::waitUntil([&] { return shownSelected(suggestions) == zarn::toUtf8(grid.cellText(0, 0)); }));
    grid.Update();
    EXPECT_TRUE(zarn::test::saveControlPng(*suggestions.popupWindow(),
                                           GetParam() ? "ChannelPickerLap-dark" : "ChannelPickerLap-light"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ChannelPickerLapPicturesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

// Enter on a name the list does not hold (no suggestion left to take) is
// refused with a message saying why, and the pick stays; a name it holds,
// typed whole after the suggestions were closed, is picked.
TEST_F(ChannelPickerTest, ANameTheListDoesNotHoldIsRefusedWithAMessage)
{
    open(channeltest::signalDocument);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    channels::ChannelPicker* picker = makePicker();
    picker->SetSize(wxRect(wxPoint(4, 4), wxSize(360, picker->GetBestSize().y)));
    picker->setChannel(channel(u"Oil"));
    reports.clear();
    zarn::test::drainEvents();
    zarn::test::MessageBoxAnswers answers({wxID_OK});
    zarn::test::clickWindow(*picker->textEdit());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == picker->textEdit(); }));
    zarn::test::pressKey('a', wxMOD_CONTROL);
    zarn::test::typeKeys("Speed InputSpeed A");
    EXPECT_FALSE(picker->suggestions().isPopupShown()) << "no channel holds the text";
    // The box's modal loop keeps the key's release from the picker.
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return answers.shown() > 0; })) << "a message says why";
    zarn::test::drainEvents();
    EXPECT_EQ(answers.texts, std::vector<std::string>{"No channel named \"Speed InputSpeed A\" can be chosen here."});
    EXPECT_EQ(picker->getChannel().get(), &unified(u"Oil")) << "the pick stays";
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(shown(*picker), "Oil");

    // Typed whole with the suggestions closed, a name of the list is picked.
    zarn::test::clickWindow(*picker->textEdit());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == picker->textEdit(); }));
    zarn::test::pressKey('a', wxMOD_CONTROL);
    zarn::test::typeKeys("water");
    zarn::test::pressKey(WXK_ESCAPE);
    EXPECT_FALSE(picker->suggestions().isPopupShown());
    zarn::test::pressKey(WXK_RETURN);
    EXPECT_EQ(answers.shown(), 1u) << "no second message";
    EXPECT_EQ(picker->getChannel().get(), &unified(u"water"));
}

TEST_F(ChannelPickerTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        auto* picker = new channels::ChannelPicker(frame_, 1);
        picker->setChannelModel(channels->getFilterModel(0x400));
        picker->setChannel(channel(u"Oil"));
        picker->SetSize(picker->GetBestSize());
        ASSERT_TRUE(zarn::test::waitUntil(
            [&] { return zarn::test::isPaintedOnScreen(*picker) && zarn::test::showsText(*picker->textEdit()); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*picker, dark ? "ChannelPicker-dark" : "ChannelPicker"));
        picker->suggestions().updateSuggestions(String(u"w"), picker->GetScreenRect());
        zarn::test::drainEvents();
        ASSERT_TRUE(picker->suggestions().isPopupShown());
        zarn::gui::wx::ModelGrid& grid = *picker->suggestions().grid();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return grid.viewport()->IsShownOnScreen(); }));
        grid.Update();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid.isDirty(); }));
        EXPECT_TRUE(zarn::test::saveControlPng(*picker->suggestions().popupWindow(),
                                               dark ? "ChannelPicker-suggestions-dark" : "ChannelPicker-suggestions"));
        picker->suggestions().hidePopup();
        picker->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace
