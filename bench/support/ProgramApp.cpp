/*
 * Brings up wxWidgets with the program's own application class, then its image handlers, resources
 * and help ids, in that order, because each step uses what the one before set up.
 */
#include "ProgramApp.h"

#include "BenchSupport.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <string>

namespace vantic::bench {

bool startProgramApp(const char* name)
{
    static const bool started = [name] {
        // Set before wxEntryStart, so that the toolkit initializes this object rather than one of
        // its own.
        wxApp::SetInstance(new zarn::gui::wx::App);
        static int argc = 1;
        // Static because argv points into the string's buffer, which must outlive this
        // initializer.
        static std::string program = name;
        static char* argv[] = {program.data(), nullptr};
        if (!wxEntryStart(argc, argv))
            return false;
        wxInitAllImageHandlers();
        // As the program files its resources and reads its help table.
        auto& resources = zarn::gui::wx::App::instance()->resourceProvider();
        vantic::resources::fileResources(resources,
                                         {vantic::resources::iconResources(), vantic::resources::helpResources()});
        const zarn::ResourceEntry* help = resources.find("string", "help-default.xml", 100);
        require(help != nullptr, "the program's help table is not among its resources");
        const auto* text = reinterpret_cast<const char*>(help->data);
        // The table is passed as a begin and end pointer, so its length comes from the entry's
        // size and not from a terminating zero.
        zarn::gui::wx::HelpIdRegistry::instance().load(text, text + help->size);
        return true;
    }();
    return started;
}

} // namespace vantic::bench
