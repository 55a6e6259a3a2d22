#include "settings/UserSettingsLoader.h"

#include <cmath>
#include <exception>

#include <wx/tooltip.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Path.h"

#include "settings/PreferenceEditorsWx.h"
#include "settings/ThemeColours.h"
#include "settings/ThemeGradients.h"
#include "settings/ToolTipTimes.h"
#include "settings/UnreadableFile.h"
#include "zarn/gui/wx/popup/ToolTipService.h"

namespace vantic::settings {

namespace {

long toolTipMilliseconds(double seconds)
{
    return std::lround(seconds * 1000.0);
}

void applyToolTipTimes()
{
    const ToolTipTimes& times = ToolTipTimes::instance();
    // The preferences edit the headless times; the program's tool-tip
    // service follows them, and the toolkit's own tips only while the service
    // does not run: it switched them off, and they would show beside its own.
    zarn::gui::wx::ToolTipService& service = zarn::gui::wx::ToolTipService::instance();
    service.setDwellTime(times.dwellTime());
    service.setShowTime(times.showTime());
    wxToolTip::Enable(times.showTime() > 0 && !service.isStarted());
    wxToolTip::SetDelay(toolTipMilliseconds(times.dwellTime()));
    if (times.showTime() > 0)
        wxToolTip::SetAutoPop(toolTipMilliseconds(times.showTime()));
}

void followToolTipTimes()
{
    static const bool connected = [] {
        ToolTipTimes::instance().changed.connect([] { applyToolTipTimes(); });
        return true;
    }();
    (void)connected;
    applyToolTipTimes();
}

} // namespace

std::unique_ptr<UserSettings> createUserSettings()
{
    auto settings = std::make_unique<UserSettings>([](bool) {
        defineThemeColours();
        defineThemeGradients();
    });
    followToolTipTimes();
    installPreferenceEditors();
    return settings;
}

std::unique_ptr<UserSettings> loadUserSettings(const zarn::String& path, const zarn::String& productName,
                                               zarn::String& errorOut)
{
    errorOut.clear();
    auto settings = createUserSettings();
    settings->setFilePath(path);
    try {
        settings->load();
    } catch (const std::exception& e) {
        const auto* zarnError = dynamic_cast<const zarn::Exception*>(&e);
        const zarn::String reason = zarnError ? zarnError->message() : zarn::fromUtf8(e.what());
        // The file was refused before any setting changed: the defaults stay.
        UnreadableFile file = settings->unreadableFile();
        if (file.path.empty())
            file.path = path;
        const zarn::String what = zarn::translate(u"Your settings").str();
        if (!file.openError.empty()) {
            const zarn::String text = unopenableFileMessage(
                what, zarn::translate(u"%0 starts with its default settings.").arg(productName).str(), file.path,
                file.openError);
            zarn::logging::error("loadUserSettings: ", text);
            // Told at an earlier start and still so: the log alone keeps it.
            if (!toldOfUnopenableFile(file.path))
                errorOut = text;
            return settings;
        }
        errorOut = unreadableFileMessage(what,
                                         zarn::translate(u"%0 starts with its default settings.").arg(productName).str(),
                                         file, reason);
        zarn::logging::error("loadUserSettings: ", errorOut);
    }
    // It opens: a later problem with it is told again.
    if (errorOut.empty())
        forgetUnopenableFile(path);
    return settings;
}

} // namespace vantic::settings
