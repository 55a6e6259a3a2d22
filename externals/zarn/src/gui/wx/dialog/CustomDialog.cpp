#include "zarn/gui/wx/dialog/CustomDialog.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/commandlinkbutton.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stockitem.h>

#include <wx/weakref.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"
#include "zarn/gui/wx/icons/ImageWidget.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace zarn::gui::wx {
namespace {

constexpr int kBorder = 5;
constexpr int kButtonBarBorder = 12;
// Messages wrap at this width (96-DPI units).
constexpr int kMessageWrapWidth = 400;
constexpr int kModernButtonWidth = 86;
constexpr int kModernButtonBorder = 10;
constexpr int kModernBodyBorder = 20;

// The main-instruction font is the desktop's sans face; the program's
// heading sits at 12 points.
constexpr int kHeadingPoints = 12;

// The look of the desktop's own dialogs, which the modern style copies, is
// always available here.
constexpr bool kDesktopHasModernDialogs = true;

// Centred over the window, then moved inside the work area of the display
// that holds most of it.
void centreOverAndKeepOnScreen(wxWindow& window, const wxWindow* over)
{
    wxRect rect = window.GetRect();
    if (over != nullptr) {
        const wxRect target = over->GetScreenRect();
        rect.x = target.x + (target.width - rect.width) / 2;
        rect.y = target.y + (target.height - rect.height) / 2;
    }
    int display = wxDisplay::GetFromWindow(over != nullptr ? over : &window);
    if (display == wxNOT_FOUND)
        display = wxDisplay::GetFromPoint(rect.GetPosition());
    if (display == wxNOT_FOUND)
        display = 0;
    const wxRect area = wxDisplay(unsigned(display)).GetClientArea();
    rect.x = std::max(area.x, std::min(rect.x, area.GetRight() + 1 - rect.width));
    rect.y = std::max(area.y, std::min(rect.y, area.GetBottom() + 1 - rect.height));
    window.Move(rect.GetPosition());
}

} // namespace

wxFont mainInstructionFont(const wxWindow*, const wxFont& base)
{
    // There are no visual-style fonts to ask here: the face the dialogs were
    // drawn with, which fontconfig falls back from to the system's sans.
    wxFont font(wxFontInfo(kHeadingPoints).Family(wxFONTFAMILY_SWISS).FaceName("Segoe UI"));
    if (font.IsOk())
        return font;
    font = base.IsOk() ? base : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(kHeadingPoints);
    return font;
}

wxFont mainInstructionFont(const wxWindow* window)
{
    return mainInstructionFont(window, window != nullptr ? window->GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

wxColour mainInstructionColour()
{
    return isDarkTheme() ? wxColour(122, 192, 255) : wxColour(0, 51, 153);
}

MessageParts splitMessage(const String& message)
{
    const size_t lineBreak = message.find(u'\n');
    if (lineBreak != String::npos && message.compare(lineBreak, 2, u"\n\n") == 0)
        return {message.substr(0, lineBreak), message.substr(lineBreak + 2)};
    return {{}, message};
}

ButtonList singleOkChoice(const String& label, const Icon& icon)
{
    ButtonDescription ok;
    ok.id = wxID_OK;
    ok.label = label;
    ok.placement = 0x900;
    ok.icon = icon;
    return {ok};
}

CustomDialog::CustomDialog(wxWindow* parent, const wxString& title, long style)
    : Dialog(parent, fromWx(title), style, wxEmptyString)
{
}

CustomDialog::CustomDialog(wxWindow* parent, const String& title, const String& message, long style)
    : Dialog(parent, title, style, wxEmptyString)
{
    build(message);
}

void CustomDialog::ensureBuilt()
{
    if (mainSizer_ == nullptr)
        build({});
}

void CustomDialog::build(const String& message)
{
    mainSizer_ = new wxBoxSizer(wxVERTICAL);
    // The rows stand on a panel of their own so that they can take the
    // window colour while the dialog keeps the button face.
    bodyPanel_ = new Panel(this);
    bodySizer_ = new wxBoxSizer(rowOrientation_ == wxHORIZONTAL ? wxVERTICAL : wxHORIZONTAL);
    auto* bodyFrame = new wxBoxSizer(wxVERTICAL);
    bodyFrame->Add(bodySizer_, 1, wxEXPAND | wxALL, kBorder);
    bodyPanel_->SetSizer(bodyFrame);

    buttonPanel_ = new Panel(this, wxTAB_TRAVERSAL | wxBORDER_NONE);
    buttonPanel_->SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    buttonRowSizer_ = new wxBoxSizer(wxHORIZONTAL);
    leftButtons_ = new wxBoxSizer(wxHORIZONTAL);
    middleButtons_ = new wxBoxSizer(wxHORIZONTAL);
    rightButtons_ = new wxBoxSizer(wxHORIZONTAL);
    const int groupFlags = wxEXPAND | wxTOP | wxBOTTOM;
    buttonRowSizer_->AddSpacer(10);
    buttonRowSizer_->Add(leftButtons_, 0, groupFlags, kButtonBarBorder);
    buttonRowSizer_->AddStretchSpacer(1);
    buttonRowSizer_->Add(middleButtons_, 0, groupFlags, kButtonBarBorder);
    buttonRowSizer_->AddStretchSpacer(1);
    buttonRowSizer_->Add(rightButtons_, 0, groupFlags, kButtonBarBorder);
    buttonPanel_->SetSizer(buttonRowSizer_);

    // The panels leave the dialog's edge line in sight.
    mainSizer_->Add(bodyPanel_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kEdgeWidth);
    mainSizer_->Add(buttonPanel_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kEdgeWidth);
    SetSizer(mainSizer_);
    if (!message.empty())
        addMessage(message);
}

void CustomDialog::addMessage(const String& message)
{
    message_ = message;
    const MessageParts parts = splitMessage(message);
    const int wrapWidth = scaleByDpi(this, kMessageWrapWidth);
    messageRow_ = row();
    body_ = new Label(bodyPanel_, parts.body);
    body_->Wrap(wrapWidth);
    if (parts.heading.empty()) {
        row()->Add(body_, 1, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
        return;
    }
    heading_ = new Label(bodyPanel_, parts.heading);
    heading_->SetFont(mainInstructionFont(this));
    heading_->SetForegroundColour(mainInstructionColour());
    heading_->Wrap(wrapWidth);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading_);
    column->AddSpacer(standardSpacing());
    column->Add(body_);
    row()->Add(column, 1, wxALL, kBorder);
}

wxWindow* CustomDialog::contentParent()
{
    ensureBuilt();
    return bodyPanel_;
}

wxBoxSizer* CustomDialog::newRow(int proportion, int flags)
{
    ensureBuilt();
    currentRow_ = new wxBoxSizer(rowOrientation_);
    bodySizer_->Add(currentRow_, proportion, flags, 0);
    return currentRow_;
}

wxBoxSizer* CustomDialog::row()
{
    if (currentRow_ == nullptr)
        newRow(0, wxEXPAND | wxALL);
    return currentRow_;
}

wxWindow* CustomDialog::addControl(wxWindow* control, int proportion, int flags, int border)
{
    row()->Add(control, proportion, flags, border);
    return control;
}

void CustomDialog::addStretch()
{
    row()->AddStretchSpacer(1);
}

void CustomDialog::addImage(const Icon& icon)
{
    if (icon.isEmpty())
        return;
    ensureBuilt();
    icon_ = new ImageWidget(bodyPanel_, icon);
    // The picture stands before the message, as in the desktop's own boxes.
    if (currentRow_ != nullptr && currentRow_ == messageRow_)
        currentRow_->Insert(0, icon_, 0, wxALL, kBorder);
    else
        row()->Add(icon_, 0, wxALL, kBorder);
}

wxBoxSizer* CustomDialog::buttonGroup(int index) const
{
    switch (index) {
    case 0: return leftButtons_;
    case 1: return middleButtons_;
    default: return rightButtons_;
    }
}

wxControl* CustomDialog::addButton(int id, const String& label, int flags, int placement, const Icon& icon)
{
    ensureBuilt();
    wxBoxSizer* group = middleButtons_;
    if (modernLook_ && kDesktopHasModernDialogs)
        group = rightButtons_;
    else if ((placement & 0xf00) == kButtonGroupLeft)
        group = leftButtons_;
    else if ((placement & 0xf00) == kButtonGroupRight)
        group = rightButtons_;

    String text = label;
    // The toolkit asserts on an id without a stock label.
    if (text.empty() && wxIsStockID(id))
        text = fromWx(wxGetStockLabel(id, wxSTOCK_WITH_MNEMONIC));
    auto* button = new Button(buttonPanel_, id, text, icon);
    int border = scaleByDpi(this, kBorder);
    if (modernLook_ && kDesktopHasModernDialogs) {
        button->SetMinSize(wxSize(std::max(button->GetBestSize().x, scaleByDpi(this, kModernButtonWidth)), -1));
        border = scaleByDpi(this, kModernButtonBorder);
    }
    group->Add(button, 0, wxRIGHT, border);

    if ((flags & kButtonKeepsOpen) == 0) {
        // Ends the dialog without the base's OK and Cancel handling.
        button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { endDialog(id); });
    }
    if (flags == kButtonDefault) {
        button->SetDefault();
        button->SetFocus();
        defaultButton_ = button;
    }
    buttons_.push_back(button);
    return button;
}

void CustomDialog::addButtons(const ButtonList& buttons)
{
    ensureBuilt();
    for (const ButtonDescription& description : buttons) {
        if (description.note.empty()) {
            addButton(description.id, description.label, description.flags(), description.placement,
                      description.icon);
            continue;
        }
        auto* link = new wxCommandLinkButton(bodyPanel_, description.id, toWx(description.label),
                                             toWx(description.note));
        if (!description.icon.isEmpty())
            link->SetBitmap(iconBitmapBundle(description.icon));
        bodySizer_->Add(link, 0, wxEXPAND | wxALL, kBorder);
        const int id = description.id;
        if (!description.keepsOpen)
            link->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { endDialog(id); });
        if (description.isDefault) {
            link->SetDefault();
            link->SetFocus();
            defaultButton_ = link;
        }
        buttons_.push_back(link);
    }
}

void CustomDialog::setModernLook()
{
    modernLook_ = true;
    if (!kDesktopHasModernDialogs)
        return;
    ensureBuilt();
    SetBackgroundColour(systemColour(SystemColour::Window));
    bodyPanel_->SetBackgroundColour(systemColour(SystemColour::Window));
    buttonPanel_->SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    if (wxSizerItem* item = bodyPanel_->GetSizer()->GetItem(bodySizer_))
        item->SetBorder(kModernBodyBorder);
}

void CustomDialog::applyMessageStyle()
{
    if (!isDarkTheme())
        return;
    ensureBuilt();
    SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    SetForegroundColour(systemColour(SystemColour::ButtonText));
    bodyPanel_->SetBackgroundColour(systemColour(SystemColour::Window));
    buttonPanel_->SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    if (body_ != nullptr)
        body_->SetForegroundColour(systemColour(SystemColour::WindowText));
}

void CustomDialog::setContent(wxWindow* content)
{
    // The single window replaces the rows and the button bar.
    if (mainSizer_ != nullptr) {
        SetSizer(nullptr);
        bodyPanel_->Destroy();
        buttonPanel_->Destroy();
        bodyPanel_ = buttonPanel_ = nullptr;
        mainSizer_ = currentRow_ = bodySizer_ = buttonRowSizer_ = nullptr;
        leftButtons_ = middleButtons_ = rightButtons_ = nullptr;
        messageRow_ = nullptr;
        heading_ = body_ = nullptr;
        icon_ = nullptr;
        defaultButton_ = nullptr;
        buttons_.clear();
    }
    setFillSizer(this, standardSpacing(), new wxSizerItem(content));
}

void CustomDialog::accept()
{
    endDialog(wxID_OK);
}

void CustomDialog::cancel()
{
    endDialog(wxID_CANCEL);
}

int CustomDialog::ShowModal()
{
    if (fitOnShow_ && GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    if (GetParent() != nullptr)
        CentreOnParent(wxBOTH);
    else
        centreOverAndKeepOnScreen(*this, wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    // GTK leaves the keyboard on no control of a box without a default
    // button, so Return and Space did nothing; the first button takes it, as
    // the platform's box and the desktop's dialog manager give it.
    if (defaultButton_ == nullptr && !buttons_.empty()) {
        const wxWindow* focus = FindFocus();
        if (focus == nullptr || wxGetTopLevelParent(const_cast<wxWindow*>(focus)) != this)
            buttons_.front()->SetFocus();
    }
    return Dialog::ShowModal();
}

Icon CustomDialog::errorIcon()
{
    const wxBitmap bitmap = wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX);
    if (!bitmap.IsOk())
        return {};
    return Icon(std::make_shared<IconSourceFixed>(bitmap));
}

int promptForText(const String& message, String& text, const Icon& icon, const ButtonList& buttons)
{
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    const String title = wxTheApp != nullptr ? fromWx(wxTheApp->GetAppDisplayName()) : String();
    CustomDialog dialog(top, title, message);
    dialog.addImage(icon);
    dialog.newRow(0, wxEXPAND | wxALL);
    auto* edit = new TextEdit(dialog.contentParent(), text, wxTE_PROCESS_ENTER);
    edit->SetName("promptText");
    edit->SelectAll();
    dialog.addControl(edit, 1, wxEXPAND | wxALL, kBorder);
    dialog.addButtons(buttons);
    // Enter answers as the affirmative button does.
    edit->Bind(wxEVT_TEXT_ENTER, [&dialog](wxCommandEvent& event) {
        event.Skip();
        dialog.onAffirmative();
    });
    // GTK gives the focus to a shown window only.
    edit->SetFocus();
    dialog.CallAfter([edit = wxWeakRef<TextEdit>(edit)] {
        if (edit) {
            edit->SetFocus();
            edit->SelectAll();
        }
    });
    const int result = dialog.ShowModal();
    text = edit->text();
    return result;
}

int CustomDialog::editText(const String& prompt, String& value, const Icon& icon, const ButtonList& buttons)
{
    return promptForText(prompt, value, icon, buttons);
}

} // namespace zarn::gui::wx
