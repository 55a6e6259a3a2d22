// The frame's own user settings (geometry, display, option states) and the
// user's keyboard shortcuts file.

#include "frame/AppMainFrame.h"

#include "actions/ActionGroupModel.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"

#include <algorithm>

namespace {

namespace gw = zarn::gui::wx;

} // namespace

void AppMainFrame::loadSettings()
{
    zarn::logging::info("AppMainFrame::loadSettings");
    // The program reads the settings file before the frame is made.
    if (const zarn::ISettings* settings = zarn::appUserSettings())
        applySettings(*settings);
}

void AppMainFrame::applySettings(const zarn::ISettings& settings)
{
    try {
        gw::applyGeometry(this, settings.valueForKey(u"geometry/main", zarn::Variant(zarn::String())).toString());
        const auto check = [this](const char* key, bool on) {
            if (gw::Action* action = actions_.find(key))
                action->setChecked(on);
        };
        check("actions/hexCanIDs", settings.valueForKey(u"app/hex_can_ids", zarn::Variant(true)).toBool());
        check("actions/openLastSetupAtStartup",
              settings.valueForKey(u"open_last_file_at_startup", zarn::Variant(true)).toBool());
        check("actions/updateUseBetaChannel",
              settings.valueForKey(u"update_use_beta_channel", zarn::Variant(false)).toBool());
    } catch (const zarn::Exception& e) {
        reportProblem(zarn::translate(u"Could not load settings file.").str() + u"\n\n" + e.message());
    }
}

void AppMainFrame::saveSettings()
{
    zarn::logging::info("AppMainFrame::saveSettings");
    zarn::ISettings* settings = zarn::appUserSettings();
    if (settings == nullptr)
        return;
    storeSettings(*settings);
    // The program saves the store itself as it ends.
}

void AppMainFrame::storeSettings(zarn::ISettings& settings) const
{
    try {
        settings.setValueForKey(u"geometry/main", zarn::Variant(gw::geometryToString(this)));
        settings.setValueForKey(u"display_index", zarn::Variant(std::max(0, gw::systemDisplays().displayOf(this))));
    } catch (const zarn::Exception& e) {
        zarn::logging::error("AppMainFrame::saveSettings: Could not save settings file. ", e.message());
    }
}

void AppMainFrame::setOpenLastSetupAtStartup(bool on)
{
    if (zarn::ISettings* settings = zarn::appUserSettings())
        settings->setValueForKey(u"open_last_file_at_startup", zarn::Variant(on));
}

void AppMainFrame::setUpdateUseBetaChannel(bool on)
{
    zarn::ISettings* settings = zarn::appUserSettings();
    if (settings == nullptr || settings->valueForKey(u"update_use_beta_channel", zarn::Variant(false)).toBool() == on)
        return;
    settings->setValueForKey(u"update_use_beta_channel", zarn::Variant(on));
}

bool AppMainFrame::saveUserActionScheme()
{
    ActionGroupModel model(actions_);
    const zarn::String path = userActionsPath();
    // Nothing to keep for a user who never changed a shortcut.
    if (model.isDefault() && !zarn::pathExists(path))
        return true;
    // A file the start could not read still holds the user's bindings (the
    // start told where their copy is): it stays as it is.
    if (const zarn::String why = userActionsUnreadable(); !why.empty()) {
        zarn::logging::warning("AppMainFrame::saveUserActionScheme: \"", path,
                               "\" cannot be read and is left as it is: ", why);
        return false;
    }
    try {
        model.saveUserActions();
        return true;
    } catch (const zarn::Exception& e) {
        reportProblem(zarn::translate(u"The keyboard shortcuts were not saved:\n\n%1").arg(e.message()));
        return false;
    }
}
