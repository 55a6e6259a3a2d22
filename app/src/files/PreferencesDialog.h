#pragma once
// The preferences dialog: one page per category (its one, "General", the
// preference properties in a property grid), with live changes, Apply, OK
// and a Cancel that gives back the settings as they were when the dialog was
// shown or last applied. Modeless; the main frame keeps one and shows it again.

#include <vector>

#include <wx/listctrl.h>

#include "settings/SettingsMemento.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/icons/Icon.h"

class wxImageList;

namespace zarn::gui::wx {
class Button;
class PageContainer;
class SettingsChangedEvent;
class SimplePropertyPanel;
} // namespace zarn::gui::wx

namespace vantic::files {

class PreferencesDialog : public zarn::gui::wx::Dialog {
public:
    PreferencesDialog(wxWindow* parent, const zarn::String& title);
    ~PreferencesDialog() override;

    void addPage(const zarn::String& title, wxPanel* page);
    // Shows the page at index; an index outside the pages keeps the page shown.
    void selectPage(int index);
    // Shows the page (automation's "preferences_page_id"); a window that is
    // no page of the dialog changes nothing.
    void showPage(wxWindow* page);

    // From hidden to shown: a new revert point, nothing to apply yet.
    bool Show(bool show = true) override;
    void onAffirmative() override;
    void onEscape() override;

    void apply();

    wxListView& pageList() const noexcept { return *pageList_; }
    zarn::gui::wx::PageContainer& pages() const noexcept { return *pages_; }
    zarn::gui::wx::SimplePropertyPanel& generalPage() const noexcept { return *generalPage_; }
    zarn::gui::wx::Button& applyButton() const noexcept { return *applyButton_; }

private:
    void onSettingsChanged(zarn::gui::wx::SettingsChangedEvent& event);
    void onPageChosen(wxListEvent& event);
    void onApplyButton(wxCommandEvent& event);
    void takeRevertPoint();
    void closeGridEditor();

    std::vector<zarn::gui::wx::Icon> iconSources_;
    std::unique_ptr<wxImageList> imageList_;
    zarn::RCPtr<settings::SettingsMemento> revertPoint_;
    wxListView* pageList_ = nullptr;
    zarn::gui::wx::PageContainer* pages_ = nullptr;
    zarn::gui::wx::Button* applyButton_ = nullptr;
    zarn::gui::wx::SimplePropertyPanel* generalPage_ = nullptr;
};

// Tells every window under the application's top window, children first,
// that the settings changed; nothing without a top window.
void broadcastSettingsChanged();

// Shows the parent's preferences dialog, made on first use, and raises it.
PreferencesDialog* showPreferencesDialog(wxWindow* parent);

} // namespace vantic::files
