/*
 * Shows a small modal form with a prompt, an edit for a CAN identifier, and OK and Cancel buttons.
 * The constructor does all the work: it creates the controls, nests them in sizers, fixes the
 * smallest size and joins the edit's Enter to the affirmative action. The controls are children of
 * the dialog, so wxWidgets destroys them with it and the destructor has nothing to free.
 */
#include <can/view/CanIdDialog.h>

#include <wx/app.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/values/CanIdEdit.h"

#include <algorithm>

namespace can {

namespace gw = zarn::gui::wx;

namespace {

// Gives the dialog's title; without a running application it is empty.
zarn::String appName()
{
    return wxTheApp != nullptr ? gw::fromWx(wxTheApp->GetAppDisplayName()) : zarn::String();
}

} // namespace

CanIdDialog::CanIdDialog(wxWindow* parent, const zarn::String& prompt)
    : Dialog(parent, appName(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("CanIdDialog"))
{
    prompt_ = new gw::Label(this, prompt);
    edit_ = new gw::CanIdEdit(this, 0, gw::CanIdEdit::Options::fromUserSettings());
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);

    const int gap = gw::standardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Both buttons have proportion 1 and so share the width evenly. The rows of the column have
    // proportion 0, so extra height stays below them.
    buttons->Add(ok_, 1, wxRIGHT, gap);
    buttons->Add(cancel_, 1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(prompt_, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(edit_, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(buttons, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizerAndFit(sizer);
    // Room for an extended identifier and a longer name in the prompt.
    const wxSize fitted = GetClientSize();
    SetMinClientSize(fitted);
    // Widens the dialog to at least 320 device-independent pixels while the minimum stays at the
    // fitted size: fitted to 250 at normal scaling it opens 320 wide, but can be narrowed to 250
    // again.
    SetClientSize(std::max(fitted.x, FromDIP(320)), fitted.y);
    ok_->SetDefault();
    Centre(wxBOTH);

    // Enter in the edit commits the identifier and accepts, as OK does.
    edit_->enterPressed.connect(this, [this](zarn::CanId) { onAffirmative(); });
}

CanIdDialog::~CanIdDialog() = default;

} // namespace can
