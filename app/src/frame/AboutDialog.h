#pragma once
// The about box: logo, product title, versions of the program and of the
// libraries it is built on, the legal notice, and the licences' folder.

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"

// "Version 1.2.3 build 4\nBuilt On <date>\nOpalite Version: ...\nwxWidgets
// Version: ...\nBoost Library Version: ...".
zarn::String aboutText();

class AboutBox : public zarn::gui::wx::Dialog {
public:
    static constexpr char16_t kProductTitle[] = u"ZARN Vantic Studio";

    explicit AboutBox(wxWindow* parent);

    // "licenses" in the folder of the program's run-time files.
    static zarn::String licensesFolder();

private:
    void onViewLicenses();
};

// Shows the about box modally over parent.
void showAboutDialog(wxWindow* parent);
