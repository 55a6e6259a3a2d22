#pragma once
// A fixture whose tests run tasks on a started driver service thread, with
// this thread as the GUI thread and a folder of their own.

#include <string_view>

#include "devices/service/DriverService.h"
#include "devices/service/DriverServiceThread.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

class ServiceThreadTest : public zarn::test::TempDirTest {
protected:
    explicit ServiceThreadTest(std::string_view prefix) : TempDirTest(prefix) {}

    void SetUp() override
    {
        zarn::Thread::setMainThread();
        thread.start();
    }
    void TearDown() override
    {
        thread.stop();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::Thread::clearMainThread();
    }

    Display::DriverService service;
    Display::DriverServiceThread thread{service};
};
