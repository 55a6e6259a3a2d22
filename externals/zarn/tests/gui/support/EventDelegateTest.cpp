#include <gtest/gtest.h>

#include <wx/event.h>

#include "zarn/gui/wx/support/EventDelegate.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn::gui::wx;

namespace {

struct Counter {
    void hit() { ++hits; }
    int hits = 0;
};

// Counts its own deletion, to show who owns it.
class CountedDelegate : public EventDelegateImpl0eat {
public:
    CountedDelegate(Counter* counter, int& deleted) : EventDelegateImpl0eat(counter, &Counter::hit), deleted_(deleted)
    {
    }
    ~CountedDelegate() override { ++deleted_; }

private:
    int& deleted_;
};

using EventDelegateTest = zarn::test::WxAppTest<>;

bool send(wxEvtHandler& handler, wxEventType type, int id = 7)
{
    wxCommandEvent event(type, id);
    return handler.ProcessEvent(event);
}

TEST_F(EventDelegateTest, BoundDelegateRunsForAnyIdAndEatsTheEvent)
{
    wxEvtHandler handler;
    Counter counter;
    const EventDelegateBinding binding = bindEventDelegate(handler, wxEVT_BUTTON, &counter, &Counter::hit);
    EXPECT_EQ(binding.handler, &handler);
    EXPECT_EQ(binding.eventType, wxEVT_BUTTON);
    EXPECT_EQ(binding.firstId, -1);
    EXPECT_EQ(binding.lastId, -1);

    EXPECT_TRUE(send(handler, wxEVT_BUTTON, 7));
    EXPECT_TRUE(send(handler, wxEVT_BUTTON, 1234));
    EXPECT_FALSE(send(handler, wxEVT_MENU));
    EXPECT_EQ(counter.hits, 2);
    unbindEventDelegate(binding);
}

TEST_F(EventDelegateTest, UnbindRemovesExactlyThatConnectionAndDeletesItsDelegate)
{
    wxEvtHandler handler;
    Counter first;
    Counter second;
    int deleted = 0;
    const EventDelegateBinding a = bindEventDelegate(handler, wxEVT_BUTTON, new CountedDelegate(&first, deleted));
    const EventDelegateBinding b = bindEventDelegate(handler, wxEVT_BUTTON, new CountedDelegate(&second, deleted));

    unbindEventDelegate(a);
    EXPECT_EQ(deleted, 1);
    send(handler, wxEVT_BUTTON);
    EXPECT_EQ(first.hits, 0);
    EXPECT_EQ(second.hits, 1);

    unbindEventDelegate(EventDelegateBinding{});
    unbindEventDelegate(b);
    EXPECT_EQ(deleted, 2);
}

TEST_F(EventDelegateTest, HandlerDeletesTheDelegatesStillBound)
{
    int deleted = 0;
    Counter counter;
    {
        wxEvtHandler handler;
        bindEventDelegate(handler, wxEVT_BUTTON, new CountedDelegate(&counter, deleted));
    }
    EXPECT_EQ(deleted, 1);
}

TEST_F(EventDelegateTest, ScopedBindingUnbindsWhenReplacedAndWhenGone)
{
    wxEvtHandler handler;
    Counter first;
    Counter second;
    {
        ScopedEventDelegateBinding scoped(bindEventDelegate(handler, wxEVT_BUTTON, &first, &Counter::hit));
        scoped.reset(bindEventDelegate(handler, wxEVT_BUTTON, &second, &Counter::hit));
        send(handler, wxEVT_BUTTON);
    }
    EXPECT_FALSE(send(handler, wxEVT_BUTTON));
    EXPECT_EQ(first.hits, 0);
    EXPECT_EQ(second.hits, 1);
}

} // namespace
