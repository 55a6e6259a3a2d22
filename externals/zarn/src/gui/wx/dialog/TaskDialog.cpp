#include "zarn/gui/wx/dialog/TaskDialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stockitem.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/gui/wx/icons/IconSourceInvertLightness.h"
#include "zarn/gui/wx/icons/ImageWidget.h"

namespace zarn::gui::wx {
namespace {

constexpr long kTaskDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
constexpr int kLinkGap = 5;
constexpr int kButtonGap = 5;

String taskButtonLabel(const ButtonDescription& description)
{
    // An empty label of a non-stock id stays empty: the button draws itself.
    if (!description.label.empty() || !wxIsStockID(description.id))
        return description.label;
    return fromWx(wxGetStockLabel(description.id, wxSTOCK_NOFLAGS));
}

} // namespace

TaskDialog::TaskDialog(wxWindow* parent, const TaskDialogDescription& description)
    : Dialog(parent, description.title, kTaskDialogStyle, wxEmptyString)
{
    build(description);
}

wxColour TaskDialog::separatorColour(const wxColour& line)
{
    const uint8_t rgb[3] = {line.Red(), line.Green(), line.Blue()};
    float hue = 0, saturation = 0, lightness = 0;
    rgbToHsl(rgb, hue, saturation, lightness);
    uint8_t out[3] = {};
    hslToRgb(hue, saturation, lightness * 0.8f, out);
    return wxColour(out[0], out[1], out[2]);
}

void TaskDialog::build(const TaskDialogDescription& description)
{
    const bool dark = isDarkTheme();
    const wxColour contentBackground = dark ? systemColour(wxSYS_COLOUR_APPWORKSPACE) : *wxWHITE;
    const wxColour lineColour = systemColour(dark ? wxSYS_COLOUR_BTNSHADOW : wxSYS_COLOUR_BTNFACE);
    SetBackgroundColour(contentBackground);
    const int e = scaleByDpi(this, 5);

    contentPanel_ = new Panel(this);
    contentPanel_->SetBackgroundColour(contentBackground);
    auto* contentRow = new wxBoxSizer(wxHORIZONTAL);
    if (!description.icon.isEmpty()) {
        auto* image = new ImageWidget(contentPanel_, description.icon);
        contentRow->Add(image, 0, wxALL, e);
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (!description.mainInstruction.empty()) {
        instruction_ = new Label(contentPanel_, description.mainInstruction);
        instruction_->SetFont(headingFont(this));
        instruction_->SetForegroundColour(headingColour());
        column->Add(instruction_, 0, wxEXPAND | wxALL, e);
    }
    if (!description.content.empty()) {
        content_ = new Label(contentPanel_, description.content);
        if (description.contentWrapWidth >= 0)
            content_->Wrap(description.contentWrapWidth);
        if (description.rewrapContent)
            content_->setWrap(true);
        column->Add(content_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, e);
    }
    if (!description.commandLinks.empty()) {
        auto* links = new wxBoxSizer(wxVERTICAL);
        for (const ButtonDescription& link : description.commandLinks) {
            auto* button = new TaskButton(contentPanel_, link.id, {link.icon, taskButtonLabel(link), link.note, {}});
            links->Add(button, 0, wxEXPAND);
            links->AddSpacer(kLinkGap);
            bindElement(button, link);
        }
        column->Add(links, 0, wxEXPAND | wxTOP, 2 * e);
    }
    contentRow->Add(column, 1, wxEXPAND | wxLEFT, e);
    auto* contentFrame = new wxBoxSizer(wxVERTICAL);
    contentFrame->Add(contentRow, 1, wxEXPAND | wxALL, e);
    contentPanel_->SetSizer(contentFrame);

    if (description.separatorLine) {
        separator_ = new Panel(this);
        separator_->SetMinSize(wxSize(-1, 1));
        separator_->SetMaxSize(wxSize(-1, 1));
        separator_->SetBackgroundColour(separatorColour(lineColour));
    }

    if (description.buttonPanel) {
        buttonPanel_ = new Panel(this);
        buttonPanel_->SetBackgroundColour(lineColour);
        auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
        if (description.hasVerification) {
            verification_ = new wxCheckBox(buttonPanel_, wxID_ANY, toWx(description.verificationText));
            verification_->SetValue(description.verificationChecked);
            if (!description.verificationToolTip.empty())
                verification_->SetToolTip(toWx(description.verificationToolTip));
            buttonRow->Add(verification_, 0, wxALIGN_CENTER_VERTICAL);
        }
        buttonRow->AddStretchSpacer(1);
        bool first = true;
        for (const ButtonDescription& entry : description.buttons) {
            if (!first)
                buttonRow->AddSpacer(kButtonGap);
            first = false;
            auto* button = new Button(buttonPanel_, entry.id, taskButtonLabel(entry), entry.icon);
            buttonRow->Add(button, 0);
            bindElement(button, entry);
        }
        auto* buttonFrame = new wxBoxSizer(wxVERTICAL);
        buttonFrame->Add(buttonRow, 1, wxEXPAND | wxALL, e);
        buttonPanel_->SetSizer(buttonFrame);
    }

    if (description.layoutNow) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(contentPanel_, 1, wxEXPAND);
        if (separator_ != nullptr)
            sizer->Add(separator_, 0, wxEXPAND);
        if (buttonPanel_ != nullptr)
            sizer->Add(buttonPanel_, 0, wxEXPAND);
        SetSizerAndFit(sizer);
        Centre(wxBOTH);
    }
}

void TaskDialog::bindElement(Button* element, const ButtonDescription& description)
{
    elements_.push_back(element);
    const int id = description.id;
    if (!description.keepsOpen)
        element->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { onElement(id); });
    if (description.flags() == kButtonDefault) {
        element->SetDefault();
        element->SetFocus();
    }
}

void TaskDialog::onElement(int id)
{
    // A click after the end of this show changes nothing.
    if (hasEnded())
        return;
    const GuardedPtr<Dialog> self(this);
    // The base's answer first: OK runs the affirmative action, Apply
    // validates and transfers, Cancel runs the escape action.
    if (id == affirmativeId()) {
        onAffirmative();
    } else if (id == wxID_APPLY) {
        if (Validate())
            TransferDataFromWindow();
    } else if (id == escapeId() || (escapeId() == -1 && id == wxID_CANCEL)) {
        onEscape();
    }
    // Ends with the element's id unless the base has ended it already.
    if (self)
        endDialog(id);
}

bool TaskDialog::isVerificationChecked() const
{
    return verification_ != nullptr && verification_->IsChecked();
}

} // namespace zarn::gui::wx
