#include "AboutDialog.h"

#include <boost/version.hpp>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/version.h>

#include "opalite5/op5.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/SplashCanvas.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/os/Shell.h"
#include "zarn/os/VersionInfo.h"

zarn::String aboutText()
{
    const auto info = zarn::VersionInfo::forModule();
    const zarn::VersionInfo program = info ? *info : zarn::VersionInfo();
    uint16_t store[4] = {};
    OP5_getLibraryVersion(store);
    zarn::String text = zarn::translate(u"Version %1\nBuilt On %2\n")
                            .arg(zarn::gui::wx::SplashCanvas::versionText(program))
                            .arg(program.buildDateTime());
    text += zarn::translate(u"Opalite Version: %0.%1.%2\n").arg(store[0]).arg(store[1]).arg(store[2]).str();
    text += zarn::translate(u"wxWidgets Version: %0.%1.%2\n")
                .arg(wxMAJOR_VERSION)
                .arg(wxMINOR_VERSION)
                .arg(wxRELEASE_NUMBER)
                .str();
    text += zarn::translate(u"Boost Library Version: %0.%1.%2")
                .arg(BOOST_VERSION / 100000)
                .arg(BOOST_VERSION / 100 % 1000)
                .arg(BOOST_VERSION % 100)
                .str();
    return text;
}

AboutBox::AboutBox(wxWindow* parent)
    : zarn::gui::wx::Dialog(parent, zarn::translate(u"About %1").arg(zarn::String(kProductTitle)))
{
    SetName("AboutBox");
    const int border = FromDIP(10);
    auto* column = new wxBoxSizer(wxVERTICAL);

    if (const zarn::gui::wx::Icon logo = zarn::findThemedResource(u"zarn_logo_150.png")) {
        auto* picture = new wxStaticBitmap(this, wxID_ANY, logo.bitmapBundle());
        picture->SetName("logo");
        column->Add(picture, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    }
    auto* title = new wxStaticText(this, wxID_ANY, zarn::gui::wx::toWx(kProductTitle));
    title->SetFont(GetFont().Scaled(1.6f).Bold());
    title->SetName("title");
    column->Add(title, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, border);

    auto* text = new wxStaticText(this, wxID_ANY, zarn::gui::wx::toWx(aboutText()));
    text->SetName("aboutText");
    column->Add(text, 0, wxALL, border);

    const auto info = zarn::VersionInfo::forModule();
    const zarn::String legal = info ? info->legalCopyright() : zarn::String();
    if (!legal.empty()) {
        auto* notice = new wxStaticText(this, wxID_ANY, zarn::gui::wx::toWx(legal));
        notice->SetName("legalNotice");
        column->Add(notice, 0, wxLEFT | wxRIGHT | wxBOTTOM, border);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* licenses = new wxButton(this, wxID_ANY, zarn::gui::wx::toWx(zarn::translate(u"View Licenses").str()));
    licenses->SetName("viewLicenses");
    licenses->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onViewLicenses(); });
    buttons->Add(licenses, 0, wxRIGHT, border);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK), 0);
    column->Add(buttons, 0, wxEXPAND | wxALL, border);

    SetSizerAndFit(column);
    CentreOnParent();
}

zarn::String AboutBox::licensesFolder()
{
    return zarn::joinPath(zarn::getAppDataDirectory(), u"licenses");
}

void AboutBox::onViewLicenses()
{
    const zarn::String folder = licensesFolder();
    const auto told =
        zarn::gui::wx::shellFailureBox(this, zarn::translate(u"The folder \"%0\" could not be opened.").arg(folder).str());
    if (!zarn::exploreFolder(folder, told)) {
        zarn::logging::warning("AboutBox::onViewLicenses: could not open ", folder);
        zarn::gui::wx::AppMessageBox(zarn::translate(u"The folder \"%0\" could not be opened.").arg(folder),
                                     wxOK | wxICON_WARNING, this);
    }
}

void showAboutDialog(wxWindow* parent)
{
    AboutBox box(parent);
    box.ShowModal();
}
