#pragma once
// The toolkit with the program's icons and help texts, as the zoom controls
// need them: their icons are looked up and their help ids must be registered.

#include "vantic/resources/FileResources.h"
#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <string_view>

class ZoomAppTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        if (wxTheApp == nullptr)
            return;
        static int registeredAt = 0;
        if (registeredAt == zarn::test::toolkitStarts())
            return;
        registeredAt = zarn::test::toolkitStarts();
        vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                         {vantic::resources::iconResources()});
        for (const auto& row : vantic::resources::helpResources())
            if (std::string_view(row.name) == "help-default.xml")
                zarn::gui::wx::HelpIdRegistry::instance().load(reinterpret_cast<const char*>(row.data),
                                                                reinterpret_cast<const char*>(row.data) + row.size);
    }
    void SetUp() override { ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start"; }
};
