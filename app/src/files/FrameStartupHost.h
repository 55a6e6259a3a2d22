/*
 * Adapts the main frame to the IStartupHost interface, so the start-up logic can ask and act
 * without knowing the frame, the settings store or the dialog classes.
 */
#pragma once
// The start-up choices over the main frame, the user settings and the
// choices task dialog.

#include "files/StartupChoices.h"
#include "zarn/base/GuardedObject.h"

class AppMainFrame;

namespace vantic::files {

class FrameStartupHost : public IStartupHost {
public:
    explicit FrameStartupHost(AppMainFrame& frame);

    bool startedAsComServer() const override;
    // Not const, unlike the plain queries around it.
    bool previousRunClean() override;
    bool messageBoxesSuppressed() const override;
    bool recentFilesEmpty() const override;
    zarn::String lastSetupPath() const override;
    void rememberLastSetup(const zarn::String& path) override;
    bool openLastFileAtStartup() const override;
    zarn::String demoSetupPath() const override;
    bool fileExists(const zarn::String& path) const override;
    void openDroppedFile(const zarn::String& path) override;
    bool opensSetup(const zarn::String& path) const override;
    int askStartupChoice(const zarn::String& instruction, const zarn::String& content,
                         const std::vector<StartupChoiceButton>& buttons) override;
    bool frameAlive() const override;
    void destroySplash() override;
    void quit() override;
    bool quitRequested() const override;

private:
    // Does not own the frame. It can become null during the host's life, so each use takes the
    // pointer once with get() and tests it before calling the frame.
    zarn::GuardedPtr<AppMainFrame> frame_;
};

} // namespace vantic::files
