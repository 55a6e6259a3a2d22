/*
 * Builds dialogs from a content panel, with an icon column beside stacked rows, above an area of
 * button rows. The parts are made by build(), either at once by the constructor that takes a
 * message or on the first call that needs them. Each button added through addButtons() closes the
 * dialog with its own id through endDialog(), as do accept() and cancel(). showModal() sizes,
 * centres and runs the dialog.
 */
#include "zarn/gui/wx/widgets/CustomDialog.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/commandlinkbutton.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/widgets/MenuItem.h"

namespace zarn::gui::wx {
namespace {

constexpr int kBorder = 5;
// Long messages wrap at this width (96-DPI units).
constexpr int kMessageWrapWidth = 440;

// The row is the second lowest byte of the placement: 0x0203 gives (0x0203 >> 8) & 0xff = 2, and
// 0x0003 gives row 0.
int rowOf(int placement)
{
    return (placement >> 8) & 0xff;
}

} // namespace

CustomDialog::CustomDialog(wxWindow* parent, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style)
{
}

CustomDialog::CustomDialog(wxWindow* parent, const String& title, const String& message, long style)
    : wxDialog(parent, wxID_ANY, toWx(title), wxDefaultPosition, wxDefaultSize, style)
{
    build(message);
}

void CustomDialog::build(const String& message)
{
    auto* outer = new wxBoxSizer(wxVERTICAL);
    content_ = new wxPanel(this);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    iconColumn_ = new wxBoxSizer(wxVERTICAL);
    rows_ = new wxBoxSizer(wxVERTICAL);
    top->Add(iconColumn_, 0, wxALL, kBorder);
    top->Add(rows_, 1, wxEXPAND | wxALL, kBorder);
    content_->SetSizer(top);
    if (!message.empty()) {
        message_ = new wxStaticText(content_, wxID_ANY, toWx(message));
        // Wrap() breaks the text as it stands now into lines, so it must follow the creation of
        // the label with its message.
        message_->Wrap(scaleByDpi(this, kMessageWrapWidth));
        rows_->Add(message_, 0, wxEXPAND | wxALL, kBorder);
    }
    buttonArea_ = new wxBoxSizer(wxVERTICAL);
    outer->Add(content_, 1, wxEXPAND);
    outer->Add(buttonArea_, 0, wxEXPAND | wxALL, kBorder);
    SetSizer(outer);
}

void CustomDialog::setContent(wxWindow* content)
{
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

// Before build() has run there is no content panel, and the dialog itself serves as the parent.
// Controls meant for the rows should therefore be created after the panel exists, for example
// after addRow().
wxWindow* CustomDialog::contentParent() const noexcept
{
    return content_ != nullptr ? static_cast<wxWindow*>(content_) : const_cast<CustomDialog*>(this);
}

wxBoxSizer* CustomDialog::addRow(int proportion, int flags)
{
    if (rows_ == nullptr)
        build({});
    // The new row becomes the target of addControl() and addStretch() until the next addRow();
    // earlier rows can be filled only through the returned sizer.
    currentRow_ = new wxBoxSizer(wxHORIZONTAL);
    rows_->Add(currentRow_, proportion, flags);
    return currentRow_;
}

void CustomDialog::addControl(wxWindow* control, int proportion, int flags, int border)
{
    if (currentRow_ == nullptr)
        addRow();
    currentRow_->Add(control, proportion, flags, border);
}

void CustomDialog::addStretch()
{
    if (currentRow_ == nullptr)
        addRow();
    currentRow_->AddStretchSpacer();
}

void CustomDialog::addIcon(const Icon& icon)
{
    if (icon.isEmpty())
        return;
    if (rows_ == nullptr)
        build({});
    const wxBitmap bitmap = IconSource::bitmapForWindow(*icon.source(), this);
    if (!bitmap.IsOk())
        return;
    icon_ = new wxStaticBitmap(content_, wxID_ANY, bitmap);
    iconColumn_->Add(icon_, 0, wxALL, kBorder);
}

wxBoxSizer* CustomDialog::buttonRow(int row)
{
    // Finds the first row not below the wanted one, which is either the row itself or the place to
    // insert it. With rows 1 and 3 present, asking for 2 stops at row 3 and inserts at index 1.
    auto at = std::find_if(buttonRows_.begin(), buttonRows_.end(), [&](const auto& r) { return r.first >= row; });
    if (at != buttonRows_.end() && at->first == row)
        return at->second;
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The stretch in front pushes the buttons of the row to the right edge.
    sizer->AddStretchSpacer();
    // Rows stand in the order of their placement byte.
    buttonArea_->Insert(size_t(at - buttonRows_.begin()), sizer, 0, wxEXPAND);
    // The list and buttonArea_ take the row at the same index and must stay in step, since the
    // sizer's position is worked out from the list. The insertion comes last because it may
    // invalidate the iterator.
    buttonRows_.insert(at, {row, sizer});
    return sizer;
}

void CustomDialog::addButtons(const ButtonList& buttons)
{
    if (rows_ == nullptr)
        build({});
    for (const ButtonDescription& description : buttons) {
        wxButton* button = nullptr;
        const wxString label = toWx(description.label);
        if (rowOf(description.placement) == 0) {
            // A command button: a large button with its note, among the content rows.
            button = new wxCommandLinkButton(content_, description.id, label, toWx(description.note));
            rows_->Add(button, 0, wxEXPAND | wxALL, kBorder);
        } else {
            button = new wxButton(this, description.id, label);
            buttonRow(rowOf(description.placement))->Add(button, 0, wxLEFT, kBorder);
        }
        if (!description.icon.isEmpty())
            button->SetBitmap(iconBitmapBundle(description.icon));
        const int id = description.id;
        // The event is not skipped, so the dialog's standard handling of ids such as wxID_OK does
        // not run after this.
        button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { endDialog(id); });
        if (description.isDefault) {
            button->SetDefault();
            button->SetFocus();
            defaultButton_ = button;
        }
        buttons_.push_back(button);
    }
    // Escape answers as the window's close box does: Cancel when there is one.
    const bool hasCancel =
        std::any_of(buttons_.begin(), buttons_.end(), [](const wxButton* b) { return b->GetId() == wxID_CANCEL; });
    // Without a Cancel button the one added last answers Escape: after Yes and No, Escape gives
    // No.
    if (!hasCancel && !buttons_.empty())
        SetEscapeId(buttons_.back()->GetId());
}

void CustomDialog::applyMessageStyle()
{
    // Only the dark theme needs colours set here; otherwise the dialog keeps its defaults.
    if (!isDarkTheme())
        return;
    SetBackgroundColour(systemColour(15));
    if (content_ != nullptr)
        content_->SetBackgroundColour(systemColour(5));
    const wxColour text = systemColour(18);
    SetForegroundColour(text);
    if (message_ != nullptr)
        message_->SetForegroundColour(systemColour(8));
}

int CustomDialog::showModal()
{
    // Fitting comes before centring, which depends on the final size.
    if (fitToContents_)
        Fit();
    if (GetParent() != nullptr)
        CentreOnParent();
    else
        Centre();
    return ShowModal();
}

void CustomDialog::endDialog(int code)
{
    // EndModal() is valid only while a modal loop runs. A modeless dialog keeps the code as its
    // return code and is hidden, not destroyed.
    if (IsModal()) {
        EndModal(code);
        return;
    }
    SetReturnCode(code);
    Hide();
}

} // namespace zarn::gui::wx
