#pragma once
// What a docked window shows: its content window, title, icon, attribute
// number and best size. Shared by the docked window and whoever asks it.

#include <wx/gdicmn.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"

class DockedWindowInfo : public zarn::thread::RCObjectBase {
public:
    DockedWindowInfo(wxWindow* content, const zarn::String& title, const zarn::gui::wx::Icon& icon, int attributes,
                     const wxSize& bestSize);

    wxWindow* content() const { return content_.get(); }
    const zarn::String& title() const noexcept { return title_; }
    void setTitle(const zarn::String& title) { title_ = title; }
    const zarn::gui::wx::Icon& icon() const noexcept { return icon_; }
    int attributes() const noexcept { return attributes_; }
    const wxSize& bestSize() const noexcept { return bestSize_; }

private:
    wxWeakRef<wxWindow> content_;
    zarn::String title_;
    zarn::gui::wx::Icon icon_;
    int attributes_ = 0;
    wxSize bestSize_;
};
