#include "export/LockedSetupOptionsDialog.h"

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/SettingsPropertyCheckBox.h"

namespace vantic::exporting {

namespace gw = zarn::gui::wx;

LockedSetupOptionsDialog::LockedSetupOptionsDialog(wxWindow* parent, const zarn::String& defaultName)
    : Dialog(parent, zarn::translate(u"Locked Setup Options").str(),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    // What is embedded is the text of the field, the setup's whole path at
    // first: the label says so, since the folders' names leave with the file.
    embedNameCheck_ = new gw::CheckBox(this, zarn::translate(u"Embed Setup File Path (visible to users)").str());
    embedNameCheck_->SetToolTip(gw::toWx(
        zarn::translate(u"Include the original setup file path in the locked setup.  This may be changed if desired "
                        u"to remove user information or to specify a remote URL instead.")
            .str()));
    nameEdit_ = new gw::TextEdit(this, defaultName);
    embedNameCheck_->SetValue(true);

    embedSourceCheck_ = new gw::CheckBox(this, zarn::translate(u"Embed Source Setup File").str());
    embedSourceCheck_->SetToolTip(
        gw::toWx(zarn::translate(u"File is LZMA compressed, AES-256 encrypted and embedded in the locked setup.").str()));
    passwordLabel_ = new gw::Label(this, zarn::translate(u"Password").str());
    passwordEdit_ = new gw::TextEdit(this, zarn::String());
    confirmLabel_ = new gw::Label(this, zarn::translate(u"Confirm Password").str());
    confirmEdit_ = new gw::TextEdit(this, zarn::String());
    showPasswordCheck_ = new gw::CheckBox(this, zarn::translate(u"Show Password").str());
    // Why Ok is greyed, while it is.
    passwordNote_ = new gw::IconLabel(this, gw::Icon(zarn::findThemedResource(u"warning.png").source()),
                                      zarn::translate(u"The two passwords do not match.").str());

    okButton_ = gw::createOkButton(this);
    cancelButton_ = gw::createCancelButton(this);

    const int spacing = gw::standardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(embedNameCheck_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    nameRow->Add(nameEdit_, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(nameRow, 0, wxEXPAND);
    column->AddSpacer(spacing);
    column->Add(embedSourceCheck_, 0);
    column->AddSpacer(spacing);
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1, 1);
    grid->Add(passwordLabel_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(passwordEdit_, 1, wxEXPAND);
    grid->Add(confirmLabel_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(confirmEdit_, 1, wxEXPAND);
    grid->Add(new gw::Label(this, zarn::String()), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(showPasswordCheck_, 1, wxEXPAND);
    grid->AddSpacer(0);
    // Its room is kept, so that the fields stay put as it comes and goes.
    grid->Add(passwordNote_, 1, wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    column->Add(grid, 0, wxEXPAND);
    column->AddStretchSpacer(1);
    column->AddSpacer(spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(okButton_, 0, wxRIGHT, spacing);
    buttons->Add(cancelButton_, 0);
    column->Add(buttons, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(outer);

    // At least as large as the rows need, the note's among them.
    wxSize size = gw::scaleSizeByDpi(this, wxSize(600, 200));
    size.IncTo(GetBestSize());
    SetSize(size);
    Centre(wxBOTH);

    settings().loadFromApp();

    const auto checked = [this](bool) { updateControls(); };
    const auto typed = [this](const zarn::String&) { updateControls(); };
    embedNameCheck_->clicked.connect(checked);
    embedNameCheck_->changed.connect(checked);
    embedSourceCheck_->clicked.connect(checked);
    embedSourceCheck_->changed.connect(checked);
    passwordEdit_->textChanged.connect(typed);
    confirmEdit_->textChanged.connect(typed);
    const auto showPassword = [this](bool) { onShowPasswordChanged(); };
    showPasswordCheck_->clicked.connect(showPassword);
    showPasswordCheck_->changed.connect(showPassword);

    updateControls();
    if (!showPasswordCheck_->GetValue()) {
        passwordEdit_->setPasswordMode(true);
        confirmEdit_->setPasswordMode(true);
    }
}

LockedSetupOptionsDialog::~LockedSetupOptionsDialog()
{
    settings().saveToApp();
}

zarn::SettingsPropertyList LockedSetupOptionsDialog::settings()
{
    zarn::SettingsPropertyList list;
    list.add(gw::SettingsPropertyCheckBox::create(embedNameCheck_, kEmbedPathKey));
    return list;
}

void LockedSetupOptionsDialog::updateControls()
{
    const LockedSetupOptionsControls state = lockedSetupOptionsControls(
        embedNameCheck_->GetValue(), embedSourceCheck_->GetValue(), passwordEdit_->text(), confirmEdit_->text());
    nameEdit_->Enable(state.nameEnabled);
    for (wxWindow* window : std::initializer_list<wxWindow*>{passwordLabel_, passwordEdit_, confirmLabel_,
                                                             confirmEdit_, showPasswordCheck_})
        window->Enable(state.passwordEnabled);
    okButton_->Enable(state.okEnabled);
    const bool explain = state.passwordEnabled && !state.okEnabled;
    if (explain)
        passwordNote_->label()->SetLabel(gw::toWx(
            zarn::translate(passwordEdit_->text().empty() ? u"A password is needed to embed the source setup."
                                                          : u"The two passwords do not match.")
                .str()));
    if (passwordNote_->IsShown() != explain) {
        passwordNote_->Show(explain);
        Layout();
    }
    if (state.resetShowPassword && showPasswordCheck_->GetValue())
        showPasswordCheck_->SetValue(false);
    if (state.resetShowPassword) {
        passwordEdit_->setPasswordMode(true);
        confirmEdit_->setPasswordMode(true);
    }
}

void LockedSetupOptionsDialog::onShowPasswordChanged()
{
    const bool masked = !showPasswordCheck_->GetValue();
    passwordEdit_->setPasswordMode(masked);
    confirmEdit_->setPasswordMode(masked);
}

LockedSetupOptions LockedSetupOptionsDialog::options() const
{
    LockedSetupOptions options;
    options.embedName = embedNameCheck_->GetValue();
    options.name = nameEdit_->text();
    options.embedSource = embedSourceCheck_->GetValue();
    if (options.embedSource) {
        zarn::String password = passwordEdit_->text();
        options.password = zarn::toUtf8(password);
        wipeSecret(password);
    }
    return options;
}

} // namespace vantic::exporting
