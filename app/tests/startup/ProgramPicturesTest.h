#pragma once
// Window tests that draw the program's own pictures: the toolkit started once
// per suite, the icons filed in its resource index, light theme after each case.

#include <wx/image.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

class ProgramPicturesTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        wxInitAllImageHandlers();
        // Each suite may start a new application object with an empty index.
        auto& provider = zarn::gui::wx::App::instance()->resourceProvider();
        if (provider.find("png", "tick.png", 100) == nullptr)
            vantic::resources::fileResources(provider, {vantic::resources::iconResources()});
    }
    void TearDown() override
    {
        zarn::gui::wx::App::instance()->setDarkTheme(0);
        // A toolkit assertion would otherwise wait in a dialog.
        EXPECT_EQ(asserts_.count(), 0) << "toolkit assertions";
    }

private:
    zarn::test::WxAssertCounter asserts_;
};
