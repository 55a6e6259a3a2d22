#pragma once
// A wxWidgets application for the window tests: started before a suite's first
// test unless one already runs, cleaned up after its last.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

namespace zarn::test {

template <class Base = ::testing::Test>
class WxAppTest : public Base {
protected:
    using Base::Base;

    static void SetUpTestSuite()
    {
        if (wxTheApp != nullptr)
            return;
        wxApp::SetInstance(new wxApp);
        static int argc = 1;
        static char name[] = "zarn_gui_tests";
        static char* argv[] = {name, nullptr};
        ownsApp_ = wxEntryStart(argc, argv);
        ASSERT_TRUE(ownsApp_) << "wxWidgets could not start (no display?)";
    }
    static void TearDownTestSuite()
    {
        if (ownsApp_)
            wxEntryCleanup();
        ownsApp_ = false;
    }

private:
    static inline bool ownsApp_ = false;
};

} // namespace zarn::test
