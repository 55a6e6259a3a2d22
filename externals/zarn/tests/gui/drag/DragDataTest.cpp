/*
 * Tests how data travels in a drag: which text and formats a drop target can read, how one data
 * object is copied into another, and how the window under a point answers. A drag event carries no
 * data of its own here; it reads from the source of the drag that runs in the shared engine, so
 * the order is to fill the source, start the drag, ask, and end the drag. The fixture's panel
 * answers queries and drops differently, which shows which of the two was sent.
 */
#include "zarn/gui/wx/drag/DragData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "zarn/gui/wx/drag/DragDropEvent.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

const wxDataFormat& gaugeFormat()
{
    static const wxDataFormat format(wxS("application/x-vantic-gauge"));
    return format;
}

// The data object copies the bytes, so the string may go afterwards. Their number is stored with
// them, and no terminating zero is added.
std::unique_ptr<wxCustomDataObject> custom(const wxDataFormat& format, const std::string& bytes)
{
    auto object = std::make_unique<wxCustomDataObject>(format);
    object->SetData(bytes.size(), bytes.data());
    return object;
}

std::string bytesOf(const wxCustomDataObject& object)
{
    return std::string(static_cast<const char*>(object.GetData()), object.GetSize());
}

// Only borrows the data object, so each test keeps its own alive while the drag runs. Null stands
// for a source that has nothing to give.
struct Source : IDragSource {
    wxDataObject* data = nullptr;
    wxDataObject* dataObject() override { return data; }
};

struct Owner : IDragHandler {};

// Claims a size no drag may carry.
class Oversized : public wxDataObjectSimple {
public:
    // Offers plain text, a format that the text target in the copy test takes too, so that the
    // size and not the format is the ground for refusal.
    explicit Oversized(size_t size) : wxDataObjectSimple(wxDF_TEXT), size_(size) {}
    size_t GetDataSize() const override { return size_; }
    bool GetDataHere(void*) const override
    {
        // Counts how often the contents were asked for; mutable because reading is a const
        // operation.
        ++reads;
        return true;
    }
    bool SetData(size_t, const void*) override { return false; }
    mutable int reads = 0;

private:
    size_t size_;
};

class DragDataTest : public test::WxAppTest<> {
protected:
    // A running drag grabs the display's pointer.
    test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "drag data", test::inputAreaFor(wxSize(300, 200)), wxSize(300, 200));
        target_ = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(150, 150));
        // Queries answer move and drops answer copy, so a result of copy can only come from the
        // drop.
        target_->Bind(EVT_DRAG_QUERY, [](DragDropEvent& e) { e.setResult(wxDragMove); });
        target_->Bind(EVT_DRAG_DROP, [this](DragDropEvent& e) {
            dropped_ = e.text();
            e.setResult(wxDragCopy);
        });
        // The engine takes the mouse through the application's top window, so this frame has to be
        // that window before a drag starts.
        wxTheApp->SetTopWindow(frame_);
        frame_->Show();
        ASSERT_TRUE(test::waitUntil([this] { return target_->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        // The engine is shared and would keep pointing at this fixture's source and owner if a
        // test stopped in the middle of a drag.
        DragEventHandler::instance().endDrag(true);
        frame_->Destroy();
        test::drainEvents();
    }
    // The text a drop target reads while a drag of data runs.
    String textDuring(wxDataObject* data)
    {
        source_.data = data;
        DragEventHandler::instance().startDrag(&owner_, wxMOUSE_BTN_LEFT, wxGetMousePosition(), &source_);
        EXPECT_TRUE(DragEventHandler::instance().isActive());
        // The event is built by hand and sent to no window. The drag has to be running here, and
        // it is ended before returning because a second start would be ignored.
        const String text = DragDropEvent(EVT_DRAG_QUERY).text();
        DragEventHandler::instance().endDrag(true);
        return text;
    }

    wxFrame* frame_ = nullptr;
    wxPanel* target_ = nullptr;
    Source source_;
    Owner owner_;
    String dropped_;
};

} // namespace

TEST_F(DragDataTest, TextComesFromEitherTextFormat)
{
    wxTextDataObject both(wxS("Lap time"));
    EXPECT_EQ(textDuring(&both), String(u"Lap time"));
    // Unicode text travels as UTF-8 here.
    auto unicodeOnly = custom(wxDF_UNICODETEXT, "Öl temp \xE2\x84\x83");
    // Without plain text on offer, the text below can only come from the Unicode format. The three
    // escaped bytes are the UTF-8 form of U+2103, the degree Celsius sign.
    ASSERT_FALSE(unicodeOnly->IsSupported(wxDF_TEXT, wxDataObject::Get));
    EXPECT_EQ(textDuring(unicodeOnly.get()), String(u"Öl temp ℃"));
    auto plainOnly = custom(wxDF_TEXT, "RPM");
    EXPECT_EQ(textDuring(plainOnly.get()), String(u"RPM"));
}

TEST_F(DragDataTest, NoSourceNoDataOrNoTextGiveNothing)
{
    const DragDropEvent event(EVT_DRAG_DROP);
    EXPECT_TRUE(event.text().empty()) << "no drag at all";
    EXPECT_FALSE(event.hasFormat(u"application/x-vantic-gauge"));
    EXPECT_EQ(event.dataObject(), nullptr);

    DragEventHandler::instance().startDrag(&owner_, wxMOUSE_BTN_LEFT, wxGetMousePosition());
    EXPECT_TRUE(event.text().empty()) << "a drag without source";
    EXPECT_FALSE(event.hasFormat(u"application/x-vantic-gauge"));
    DragEventHandler::instance().endDrag(true);

    EXPECT_TRUE(textDuring(nullptr).empty()) << "a source without data";
    auto gauge = custom(gaugeFormat(), "gauge");
    EXPECT_TRUE(textDuring(gauge.get()).empty()) << "data without text";
}

TEST_F(DragDataTest, FormatsAreAskedByName)
{
    auto gauge = custom(gaugeFormat(), "<gauge kind=\"dial\"/>");
    source_.data = gauge.get();
    EXPECT_TRUE(source_.hasFormat(u"application/x-vantic-gauge"));
    EXPECT_FALSE(source_.hasFormat(u"application/x-vantic-screen"));
    DragEventHandler::instance().startDrag(&owner_, wxMOUSE_BTN_LEFT, wxGetMousePosition(), &source_);
    const DragDropEvent event(EVT_DRAG_QUERY);
    EXPECT_TRUE(event.hasFormat(u"application/x-vantic-gauge"));
    EXPECT_EQ(event.dataObject(), gauge.get());
    DragEventHandler::instance().endDrag(true);
    source_.data = nullptr;
    EXPECT_FALSE(source_.hasFormat(u"application/x-vantic-gauge"));
}

TEST_F(DragDataTest, CopyingTakesTheFirstSharedFormatOrNothing)
{
    const wxDataFormat a(wxS("application/x-vantic-a"));
    const wxDataFormat b(wxS("application/x-vantic-b"));
    const wxDataFormat c(wxS("application/x-vantic-c"));

    // The target prefers c, which the source lacks: the source's order decides.
    wxDataObjectComposite from;
    // A composite owns the objects added to it, hence the release. The source offers b first and
    // then a.
    from.Add(custom(b, "bee").release(), true);
    from.Add(custom(a, "ay").release());
    wxDataObjectComposite to;
    auto* toC = new wxCustomDataObject(c);
    auto* toA = new wxCustomDataObject(a);
    auto* toB = new wxCustomDataObject(b);
    to.Add(toC, true);
    to.Add(toA);
    to.Add(toB);
    ASSERT_TRUE(copyDataObject(&from, &to));
    // The target lists a before b, yet b is filled, because b comes first in the source. Its other
    // member stays empty: one format is copied, not all that match.
    EXPECT_EQ(to.GetReceivedFormat(), b);
    EXPECT_EQ(bytesOf(*toB), "bee");
    EXPECT_EQ(toA->GetSize(), 0u);

    // The target's preferred format wins when the source has it.
    auto single = custom(a, "old");
    ASSERT_TRUE(copyDataObject(&from, single.get()));
    EXPECT_EQ(bytesOf(*single), "ay");

    // Nothing shared: false, and the target keeps its data.
    auto other = custom(c, "keep");
    EXPECT_FALSE(copyDataObject(&from, other.get()));
    EXPECT_EQ(bytesOf(*other), "keep");
    EXPECT_FALSE(copyDataObject(nullptr, other.get()));
    EXPECT_FALSE(copyDataObject(&from, nullptr));
    // A size that is no size, or more than a drag carries, is never allocated.
    for (const size_t size : {size_t(-1), kMaxDragDataSize + 1}) {
        Oversized huge(size);
        wxTextDataObject text;
        EXPECT_FALSE(copyDataObject(&huge, &text)) << size;
        EXPECT_EQ(huge.reads, 0);
    }
    // A composite without members offers no format, so it ends like a source that shares none.
    wxDataObjectComposite empty;
    EXPECT_FALSE(copyDataObject(&empty, other.get()));
    EXPECT_EQ(bytesOf(*other), "keep");
}

TEST_F(DragDataTest, AnswersAtAPointComeFromTheWindowThere)
{
    // Twenty pixels inside the panel. The other point lies in the corner of the screen, away from
    // the frame.
    const wxPoint onTarget = target_->GetScreenRect().GetPosition() + wxPoint(20, 20);
    const wxPoint nowhere(3, 3);
    EXPECT_TRUE(isDropAccepted(onTarget, onTarget));
    EXPECT_FALSE(isDropAccepted(nowhere, nowhere));
    EXPECT_EQ(dropAtPoint(nowhere, nowhere), wxDragNone);

    wxTextDataObject text(wxS("Oil pressure"));
    source_.data = &text;
    DragEventHandler::instance().startDrag(&owner_, wxMOUSE_BTN_LEFT, wxGetMousePosition(), &source_);
    // The drop handler reads its text from the running drag, so the drag must still be on. Sending
    // the drop does not end it; that is done separately below.
    EXPECT_EQ(dropAtPoint(onTarget, onTarget), wxDragCopy);
    EXPECT_EQ(dropped_, String(u"Oil pressure"));
    DragEventHandler::instance().endDrag(true);
}
