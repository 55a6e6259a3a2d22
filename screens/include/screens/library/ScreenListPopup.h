#pragma once
// The design page's screen picker: the document's pages as library tiles in
// a pop-up laid over the page, the edited page selected. It reports the page
// the user picks and closes as soon as the user clicks or looks elsewhere,
// presses Escape or picks a page; closing destroys it.

#include <cstdint>
#include <memory>

#include <wx/gdicmn.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/notify/ShadowFrame.h"
#include "zarn/settings/SettingsProperty.h"

class ScreenLibraryPanel;
class ScreenLibrarySourceSetup;
class Setup;
class wxEvent;

class ScreenListPopup : public zarn::gui::wx::ShadowFrame, public zarn::GuardedObject {
public:
    ScreenListPopup(wxWindow* designPage, std::shared_ptr<Setup> document);
    ~ScreenListPopup() override;

    // Pages the source does not list leave the selection as it is.
    void selectPage(uint16_t pageNumber);
    // Reports the selected page (when there is one) and closes.
    void choose();
    bool Show(bool show = true) override;
    // A slot that passes a positive page number on to pageChosen.
    void forwardPageChosen(int pageNumber);
    // Asked to close: it goes at the next idle time.
    bool isClosing() const noexcept { return closing_; }

    // The design page's screen rectangle less 32 DIP on every side.
    static wxRect placementOver(const wxWindow* designPage);

    ScreenLibraryPanel& libraryPanel() const noexcept { return *libraryPanel_; }
    const std::shared_ptr<ScreenLibrarySourceSetup>& source() const noexcept { return source_; }

    zarn::Signal<int> pageChosen;

private:
    static int filterThunk(void* object, wxEvent& event);
    int filterEvent(wxEvent& event);
    void onFocusChange(wxWindow* previous, wxWindow* current);
    void closePopup();

    std::shared_ptr<Setup> document_;
    std::shared_ptr<ScreenLibrarySourceSetup> source_;
    ScreenLibraryPanel* libraryPanel_ = nullptr;
    zarn::SettingsPropertyList settings_;
    bool filterInstalled_ = false;
    bool closing_ = false;
};
