#pragma once
// The updater's progress dialog: the release notes of an update, the progress
// of its installer download, the outcome, and on the user's word the start of
// the installer. Shown without being modal; it destroys itself when closed.

#include <memory>

#include <wx/dialog.h>

#include "zarn/update/AppUpdateChecker.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/support/ProgressBar.h"

class wxButton;
class wxHtmlWindow;
class wxStaticText;

namespace zarn::gui::wx {

class AppUpdaterProgressDialog : public wxDialog, public GuardedObject {
public:
    static constexpr int kProgressRange = 1000;

    AppUpdaterProgressDialog(wxWindow* parent, const AppUpdateItem& item,
                             std::shared_ptr<AppUpdateProgressShared> progress);
    ~AppUpdaterProgressDialog() override;

    // Install: starts the installer (after checking it once more) and asks the
    // application to close, then ends the dialog.
    void accept();
    // One step of the progress display; the animation timer drives it.
    void updateProgress();

    bool isPulsing() const noexcept { return pulsing_; }
    bool isErrorState() const noexcept { return errorState_; }
    ProgressBar& progressBar() noexcept { return *gauge_; }

    // The page the HTML view shows: the release notes in the given colours.
    static String releaseNotesPage(const AppUpdateItem& item, const wxColour& background, const wxColour& text);

private:
    void onFinished(const AppUpdateItem& item);

    AppUpdateItem item_;
    std::shared_ptr<AppUpdateProgressShared> progress_;
    wxStaticText* whatsNew_ = nullptr;
    wxHtmlWindow* html_ = nullptr;
    ProgressBar* gauge_ = nullptr;
    wxStaticText* status_ = nullptr;
    wxStaticText* detail_ = nullptr;
    wxButton* install_ = nullptr;
    wxButton* cancel_ = nullptr;
    RefCountedGuardedPtr<AnimTimer> timer_;
    SettingsPropertyList settings_;
    String lastDetail_;
    bool pulsing_ = false;
    bool errorState_ = false;
};

} // namespace zarn::gui::wx
