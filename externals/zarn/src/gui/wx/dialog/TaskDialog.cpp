/*
 * Builds a dialog from a parameter block: a content panel with icon, texts and command links, and
 * below it an optional separator and a footer with check box and buttons. buildContent() creates
 * the panels, fills them and, if asked, lays them out in the dialog. Links and footer buttons
 * alike pass through bindElement(), which records them and routes their clicks to onElement().
 * That runs the base dialog's action for the id and then ends the dialog with the same id.
 */
#include "zarn/gui/wx/dialog/TaskDialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stockitem.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/HsvColour.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/Sizers.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/gui/wx/icons/ImageWidget.h"

namespace zarn::gui::wx {
namespace {

constexpr long kTaskDialogStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;
constexpr int kLinkGap = 5;
constexpr int kButtonGap = 5;

// The button's own text wins, then the toolkit's label for a stock id, without mnemonic or
// accelerator. The underscore is the last resort, so a button is never left without a label.
String taskButtonLabel(const TaskDialogButton& button)
{
    if (!button.label.empty())
        return button.label;
    if (wxIsStockID(button.id))
        return fromWx(wxGetStockLabel(button.id, wxSTOCK_NOFLAGS));
    return String(u"_");
}

} // namespace

TaskDialog::TaskDialog(wxWindow* parent, const TaskDialogParams& params)
    : Dialog(parent, params.title, kTaskDialogStyle, wxEmptyString)
{
    buildContent(params);
}

// Lowers only the HSV value to 0.8 of itself, keeping hue and saturation: a grey of 240 becomes
// about 192.
wxColour TaskDialog::separatorColour(const wxColour& shade)
{
    const Rgba darker = scaleHsvValue(Rgba{shade.Red(), shade.Green(), shade.Blue(), 255}, 0.8f);
    return wxColour(darker.red, darker.green, darker.blue);
}

// Child windows are tabbed through in the order they are created, so the content panel with its
// links comes before the footer with its buttons. Moving the creation of a panel moves its place
// in that order.
void TaskDialog::buildContent(const TaskDialogParams& params)
{
    const bool dark = isDarkTheme();
    const wxColour light = dark ? systemColour(SystemColour::AppWorkspace) : *wxWHITE;
    const wxColour shade = systemColour(dark ? SystemColour::ButtonShadow : SystemColour::ButtonFace);
    SetBackgroundColour(light);
    const int s = scaleByDpi(this, 5);

    contentPanel_ = new Panel(this);
    contentPanel_->SetBackgroundColour(light);
    if (params.showSeparator) {
        separator_ = new Panel(this);
        // A width of -1 leaves the horizontal size free, while minimum and maximum together pin
        // the height to one pixel.
        separator_->SetMinSize(wxSize(-1, 1));
        separator_->SetMaxSize(wxSize(-1, 1));
        separator_->SetInitialSize(wxSize(-1, 1));
        separator_->SetBackgroundColour(separatorColour(shade));
    }
    // The footer in the system's dialog colour, under the white content.
    if (params.showFooter) {
        footerPanel_ = new Panel(this);
        footerPanel_->SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    }

    // An absent icon stays a null pointer, as do absent texts. The column below is still given
    // them, with the gap next to them set to 0.
    ImageWidget* image = params.icon.isEmpty() ? nullptr : new ImageWidget(contentPanel_, params.icon);
    if (image != nullptr)
        image->SetBackgroundColour(light);
    if (!params.instruction.empty()) {
        instructionLabel_ = new Label(contentPanel_, params.instruction);
        instructionLabel_->SetFont(mainInstructionFont(this, GetFont()));
        instructionLabel_->SetForegroundColour(mainInstructionColour());
    }
    if (!params.content.empty()) {
        contentLabel_ = new Label(contentPanel_, params.content);
        // A negative width means no wrapping at a fixed width; 0 and above are passed to Wrap().
        if (params.contentWrapWidth >= 0)
            contentLabel_->Wrap(params.contentWrapWidth);
        if (params.contentFlag)
            contentLabel_->setWrap(true);
    }
    auto* links = new wxBoxSizer(wxVERTICAL);
    for (const TaskDialogButton& link : params.commandLinks) {
        links->Add(makeCommandLink(contentPanel_, link), 0, wxEXPAND);
        // The gap follows each link, the last one included, so the column of links ends with 5
        // pixels of space.
        links->AddSpacer(kLinkGap);
    }

    // Three chains: the outer column holds a column with the row of the icon
    // and the texts, then the links after a double gap.
    using Space = SizerBuilder::Space;
    wxSizer* column = SizerBuilder::vertical(0)
                          .add(SizerBuilder::vertical(0).add(
                                   SizerBuilder::horizontal(0)
                                       .add(image, 0, 0)
                                       .add(SizerBuilder::vertical(0)
                                                .add(instructionLabel_, 0, wxEXPAND)
                                                .add(Space{instructionLabel_ != nullptr && contentLabel_ != nullptr ? s : 0})
                                                .add(contentLabel_, 0, wxEXPAND),
                                            1, wxEXPAND | wxLEFT, image != nullptr ? s : 0),
                                   0, wxEXPAND),
                               0, wxEXPAND)
                          .add(Space{2 * s})
                          .addSizer(&links, 1, wxEXPAND)
                          .build(0);
    auto* contentFrame = new wxBoxSizer(wxVERTICAL);
    contentFrame->Add(column, 1, wxALL | wxEXPAND, s);
    contentPanel_->SetSizer(contentFrame);

    // Without a footer neither params.buttons nor the check box text is looked at, and
    // isCheckBoxChecked() then answers false.
    if (footerPanel_ != nullptr) {
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        bool first = true;
        for (const TaskDialogButton& entry : params.buttons) {
            // Gaps go only between buttons: three buttons get two gaps.
            if (!first)
                buttons->AddSpacer(kButtonGap);
            first = false;
            buttons->Add(makeButton(footerPanel_, entry), 0, wxEXPAND);
        }
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (!params.checkBoxText.empty()) {
            checkBox_ = new wxCheckBox(footerPanel_, wxID_ANY, toWx(params.checkBoxText));
            checkBox_->SetValue(params.checkBoxValue);
            if (!params.checkBoxToolTip.empty())
                checkBox_->SetToolTip(toWx(params.checkBoxToolTip));
            row->Add(checkBox_, 1, wxALIGN_CENTER_VERTICAL);
        } else {
            // Either the check box or this spacer takes the free width, which keeps the buttons at
            // the right edge.
            row->AddStretchSpacer(1);
        }
        row->Add(buttons, 0, wxEXPAND);
        auto* footerFrame = new wxBoxSizer(wxVERTICAL);
        footerFrame->Add(row, 1, wxALL | wxEXPAND, s);
        footerPanel_->SetSizer(footerFrame);
    }

    // When this is off, the panels exist as children but are given no sizer here, so their placing
    // and the dialog's size are left to the caller. When on, only the content panel has a
    // proportion, so extra height goes to it and the footer keeps its own.
    if (params.layoutAndCentre) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(contentPanel_, 1, wxEXPAND);
        if (separator_ != nullptr)
            sizer->Add(separator_, 0, wxEXPAND);
        if (footerPanel_ != nullptr)
            sizer->Add(footerPanel_, 0, wxEXPAND);
        SetSizerAndFit(sizer);
        Centre(wxBOTH);
    }
}

Button* TaskDialog::makeButton(wxWindow* parent, const TaskDialogButton& button)
{
    auto* made = new Button(parent, button.id, taskButtonLabel(button), button.icon);
    bindElement(made, button);
    return made;
}

Button* TaskDialog::makeCommandLink(wxWindow* parent, const TaskDialogButton& button)
{
    // The empty last member is the third text, which a command link here does without.
    auto* made = new TaskButton(parent, button.id, {button.icon, taskButtonLabel(button), button.note, {}});
    bindElement(made, button);
    return made;
}

void TaskDialog::bindElement(Button* element, const TaskDialogButton& description)
{
    elements_.push_back(element);
    // Copied so that the handler holds a plain number and no reference to the caller's
    // description, which may be gone by the time of a click.
    const int id = description.id;
    // An element that keeps the dialog open gets no handler here, so its click never reaches
    // onElement().
    if (!description.keepsOpen)
        element->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { onElement(id); });
    // If several elements are marked as default, the last one bound ends up with both the default
    // role and the focus. Links are bound before footer buttons.
    if (description.flags() == kButtonDefault) {
        // Also the default item of the top-level window.
        element->SetDefault();
        element->SetFocus();
    }
}

void TaskDialog::onElement(int id)
{
    // A click after the end of this show changes nothing.
    if (hasEnded())
        return;
    // The actions below run code that may destroy the dialog. The guard is tested before the
    // object is touched again.
    const GuardedPtr<Dialog> self(this);
    // The base's answer first: OK runs the affirmative action, Apply
    // validates and transfers, Cancel runs the escape action.
    if (id == affirmativeId()) {
        onAffirmative();
    } else if (id == wxID_APPLY) {
        if (Validate())
            TransferDataFromWindow();
    } else if (id == escapeId() || (escapeId() == -1 && id == wxID_CANCEL)) {
        // Reached by the configured escape id, or by Cancel when that id is -1, the toolkit's
        // value for none chosen. With Close as the escape id, Cancel does not come here.
        onEscape();
    }
    // Ends with the element's id unless the base has ended it already.
    if (self)
        endDialog(id);
}

bool TaskDialog::isCheckBoxChecked() const
{
    // Reads the live control, so it has to be asked while the dialog still exists.
    return checkBox_ != nullptr && checkBox_->IsChecked();
}

} // namespace zarn::gui::wx
