#include "zarn/gui/wx/dialog/MessageBox.h"

#include <mutex>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "zarn/base/Logger.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace zarn::gui::wx::msgbox {
namespace {

std::mutex g_lastErrorLock;
String g_lastError;

constexpr int kMessageBorder = 5;
// The details box keeps this size (96-DPI units) whatever its text.
constexpr int kDetailsWidth = 540;
constexpr int kDetailsHeight = 320;

struct ButtonRule {
    long flag;
    int id;
    long defaultFlag;  // 0: never the default
};

// In the order the buttons stand.
constexpr ButtonRule kButtonRules[] = {
    {wxYES, wxID_YES, 0},          {wxOK, wxID_OK, 0},           {wxNO, wxID_NO, wxNO_DEFAULT},
    {wxCANCEL, wxID_CANCEL, long(wxCANCEL_DEFAULT)},             {wxAPPLY, wxID_APPLY, 0},
    {wxCLOSE, wxID_CLOSE, 0},      {wxHELP, wxID_HELP, 0},       {wxFORWARD, wxID_FORWARD, 0},
    {wxBACKWARD, wxID_BACKWARD, 0}, {wxRESET, wxID_RESET, 0},    {wxMORE, wxID_MORE, 0},
    {wxSETUP, wxID_SETUP, 0},
};

struct ImageRule {
    long flag;
    const char16_t* image;  // null: no picture
};

// The first rule that applies wins; without any, "info.48x48.png".
constexpr ImageRule kImageRules[] = {
    {wxICON_WARNING, u"warning.48x48.png"},  {wxICON_ERROR, u"error.48x48.png"},
    {wxICON_QUESTION, u"question.48x48.png"}, {wxICON_INFORMATION, u"info.48x48.png"},
    {wxICON_AUTH_NEEDED, u"lock.48x48.png"},  {wxICON_NONE, nullptr},
    {wxYES, u"question.48x48.png"},
};

String applicationTitle()
{
    return wxTheApp != nullptr ? fromWx(wxTheApp->GetAppDisplayName()) : String();
}

// The before-dialog hook (the program closes its splash window there) and
// the parent a box gets when none is given.
wxWindow* prepareDialog(wxWindow* parent)
{
    App* app = App::instance();
    if (app == nullptr)
        return parent;
    app->beforeDialog();
    return parent != nullptr ? parent : app->GetTopWindow();
}

String stockLabel(int id)
{
    // wxWidgets has no stock text for these two.
    if (id == wxID_MORE)
        return translate(u"&More");
    if (id == wxID_SETUP)
        return translate(u"&Setup");
    return fromWx(wxGetStockLabel(id, wxSTOCK_WITH_MNEMONIC));
}

ButtonList withStockLabels(ButtonList buttons)
{
    for (ButtonDescription& button : buttons)
        if (button.label.empty())
            button.label = stockLabel(button.id);
    return buttons;
}

void setLastErrorIfEmpty(const String& text)
{
    std::lock_guard guard(g_lastErrorLock);
    if (g_lastError.empty())
        g_lastError = text;
}

int runCustom(CustomDialog& dialog)
{
    const int result = dialog.showModal();
    return result;
}

} // namespace

ButtonList messageBoxButtons(long style)
{
    ButtonList buttons;
    for (const ButtonRule& rule : kButtonRules) {
        if ((style & rule.flag) == 0)
            continue;
        ButtonDescription button;
        button.id = rule.id;
        button.isDefault = rule.defaultFlag != 0 && (style & rule.defaultFlag) != 0;
        button.placement = kMessageButtonPlacement;
        buttons.push_back(std::move(button));
    }
    return buttons;
}

String messageBoxImageName(long style)
{
    for (const ImageRule& rule : kImageRules)
        if ((style & rule.flag) != 0)
            return rule.image != nullptr ? String(rule.image) : String();
    return u"info.48x48.png";
}

int AppMessageBox(const String& message, long style, wxWindow* parent)
{
    if (style & wxICON_ERROR)
        logging::error("AppMessageBox: Error: ", message);
    else if (style & wxICON_WARNING)
        logging::warning("AppMessageBox: Warning: ", message);
    else
        logging::info("AppMessageBox: Message: ", message);

    if (isDarkTheme()) {
        const String image = messageBoxImageName(style);
        Icon icon;
        if (!image.empty())
            icon = Icon(findThemedResource(image).source());
        return appCustomMessageBox(message, icon, messageBoxButtons(style), parent, applicationTitle());
    }

    parent = prepareDialog(parent);
    wxMessageDialog dialog(parent, toWx(message), toWx(applicationTitle()), style);
    // The box is modal to every other window, not only to its parent.
    wxWindowDisabler disabler(parent);
    return dialog.ShowModal();
}

int appMessageBox(const String& message, long style, wxWindow* parent)
{
    return AppMessageBox(message, style, parent);
}

int appCustomMessageBox(const String& message, const Icon& icon, const ButtonList& buttons, wxWindow* parent,
                        const String& caption)
{
    logging::info("AppCustomMessageBox: ", caption, ": ", message);
    parent = prepareDialog(parent);
    const String appTitle = applicationTitle();
    String title = caption;
    if (caption.empty())
        title = appTitle;
    else if (caption.find(appTitle) == String::npos)
        title = caption + u" - " + appTitle;

    CustomDialog dialog(parent, title, message);
    dialog.applyMessageStyle();
    dialog.addImage(icon);
    dialog.addButtons(withStockLabels(buttons));
    return runCustom(dialog);
}

int showCustomMessage(const String& message, const String& details, const Icon& icon, const ButtonList& buttons)
{
    logging::info("AppDetailedMessageBox: ", message);
    wxWindow* parent = prepareDialog(nullptr);
    CustomDialog dialog(parent, applicationTitle(), message);
    dialog.applyMessageStyle();
    dialog.addImage(icon);
    if (!details.empty()) {
        dialog.newRow(1, wxEXPAND);
        auto* text = new wxRichTextCtrl(dialog.contentParent(), wxID_ANY, toWx(details), wxDefaultPosition,
                                        wxDefaultSize, wxRE_MULTILINE | wxRE_READONLY);
        dialog.addControl(text, 1, wxEXPAND | wxALL, kMessageBorder);
    }
    dialog.addButtons(withStockLabels(buttons));
    dialog.setFitToContents(false);
    dialog.SetSize(scaleSizeByDpi(&dialog, wxSize(kDetailsWidth, kDetailsHeight)));
    return runCustom(dialog);
}

int AppMessageBoxWithDetails(const String& message, const String& details, const ButtonList& buttons)
{
    return showCustomMessage(message, details, CustomDialog::errorIcon(), buttons);
}

namespace {

String promptTitle(const String& caption)
{
    const String appTitle = applicationTitle();
    return caption.empty() ? appTitle : caption + u" - " + appTitle;
}

void addPromptButtons(CustomDialog& dialog)
{
    dialog.newRow(1, wxEXPAND);
    dialog.addStretch();
    dialog.newRow(0, wxEXPAND);
    dialog.addControl(new LabelDivider(dialog.contentParent(), String()), 1, wxEXPAND | wxALL, kMessageBorder);
    ButtonList buttons(2);
    buttons[0].id = wxID_OK;
    buttons[0].isDefault = true;
    buttons[0].placement = kCommonButtonPlacement;
    buttons[1].id = wxID_CANCEL;
    buttons[1].placement = kCommonButtonPlacement;
    dialog.addButtons(withStockLabels(buttons));
}

// Focus and whole-text selection once the modal loop runs; a field gone by
// then is left alone.
void focusLater(CustomDialog& dialog, wxTextCtrl* field)
{
    wxWeakRef<wxTextCtrl> guarded(field);
    dialog.CallAfter([guarded] {
        if (wxTextCtrl* f = guarded.get()) {
            f->SetFocus();
            f->SelectAll();
        }
    });
}

wxTextCtrl* makeField(CustomDialog& dialog, const String& value, long style)
{
    auto* field = new wxTextCtrl(dialog.contentParent(), wxID_ANY, toWx(value), wxDefaultPosition, wxDefaultSize,
                                 style | wxTE_PROCESS_ENTER);
    // Enter in the field answers as OK does.
    field->Bind(wxEVT_TEXT_ENTER, [&dialog](wxCommandEvent&) { dialog.EndModal(wxID_OK); });
    return field;
}

} // namespace

String AppGetTextFromUser(const String& message, const String& defaultValue, const Icon& icon, wxWindow* parent,
                          const String& caption)
{
    logging::info("AppGetTextFromUser: ", message);
    parent = prepareDialog(parent);
    CustomDialog dialog(parent, promptTitle(caption), message);
    dialog.addImage(icon);
    dialog.newRow(1, wxEXPAND | wxALL);
    wxTextCtrl* field = makeField(dialog, defaultValue, 0);
    field->SetName("promptText");
    dialog.addControl(field, 1, wxALL, kMessageBorder);
    addPromptButtons(dialog);
    focusLater(dialog, field);
    if (runCustom(dialog) != wxID_OK)
        return {};
    return fromWx(field->GetValue());
}

String AppGetPasswordFromUser(wxWindow* parent, const String& message, const Icon& icon, const String& caption)
{
    // The message only: a password never reaches the log.
    logging::info("AppGetPasswordFromUser: ", message);
    parent = prepareDialog(parent);
    CustomDialog dialog(parent, promptTitle(caption), message);
    dialog.addImage(icon);
    dialog.newRow(1, wxEXPAND | wxALL);
    // GTK cannot unmask a field in place: a plain twin takes over while "Show" is ticked.
    wxTextCtrl* masked = makeField(dialog, {}, wxTE_PASSWORD);
    wxTextCtrl* plain = makeField(dialog, {}, 0);
    masked->SetName("promptPassword");
    plain->SetName("promptPasswordShown");
    plain->Hide();
    dialog.addControl(masked, 1, wxALL, kMessageBorder);
    dialog.addControl(plain, 1, wxALL, kMessageBorder);
    auto* show = new wxCheckBox(dialog.contentParent(), wxID_ANY, toWx(translate(u"Show")));
    show->SetName("promptShow");
    dialog.addControl(show, 0, wxRIGHT | wxTOP | wxBOTTOM, kMessageBorder);
    show->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& event) {
        wxTextCtrl* from = event.IsChecked() ? masked : plain;
        wxTextCtrl* to = event.IsChecked() ? plain : masked;
        to->ChangeValue(from->GetValue());
        from->Hide();
        to->Show();
        to->GetParent()->Layout();
        to->SetFocus();
        to->SetInsertionPointEnd();
    });
    addPromptButtons(dialog);
    focusLater(dialog, masked);
    if (runCustom(dialog) != wxID_OK)
        return {};
    return fromWx((show->IsChecked() ? plain : masked)->GetValue());
}

FileConflictPrompt fileConflictPrompt(const String& destination)
{
    FileConflictPrompt prompt;
    prompt.path = destination;
    prompt.alternativePath = uniqueNumberedPath(destination);
    prompt.title = applicationTitle();
    prompt.instruction = translate(u"The destination file already exists");
    prompt.content = fileName(destination);
    return prompt;
}

int askFileConflict(const FileConflictPrompt& prompt, wxWindow* parent, bool* applyToAll)
{
    logging::info("AppFileConflict: ", prompt.path);
    parent = prepareDialog(parent);
    CustomDialog dialog(parent, prompt.title, prompt.instruction);
    dialog.applyMessageStyle();
    if (auto* instruction = dialog.messageText())
        instruction->SetFont(instruction->GetFont().Larger().Bold());
    dialog.addImage(prompt.icon);
    dialog.newRow(0, wxEXPAND);
    dialog.addControl(new wxStaticText(dialog.contentParent(), wxID_ANY, toWx(prompt.content)), 1, wxALL, kMessageBorder);

    ButtonList buttons;
    buttons.push_back({kReplaceFile, translate(u"Replace the file in the destination"), true, 0, prompt.replaceIcon,
                       translate(u"The existing file will be overwritten.")});
    buttons.push_back({kKeepBothFiles, translate(u"Keep both files"), false, 0, prompt.keepBothIcon,
                       translate(u"The copied file will be called \"%0\".").arg(fileName(prompt.alternativePath))});
    if (prompt.canSkip)
        buttons.push_back({kSkipFile, translate(u"Skip this file"), true, 0, prompt.skipIcon, {}});
    buttons.push_back({wxID_CANCEL, translate(u"Cancel"), false, kCommonButtonPlacement, {}, {}});
    dialog.addButtons(buttons);

    wxCheckBox* all = nullptr;
    if (applyToAll != nullptr) {
        all = new wxCheckBox(dialog.contentParent(), wxID_ANY, toWx(translate(u"Apply to all conflicts")));
        all->SetName("applyToAll");
        dialog.newRow(0, wxEXPAND);
        dialog.addControl(all, 0, wxALL, kMessageBorder);
    }
    const int result = runCustom(dialog);
    if (applyToAll != nullptr)
        *applyToAll = all->IsChecked();
    return result;
}

bool confirmOverwrite(const String& path, int fileOptions)
{
    if (messageBoxSuppressCount() == 0 || !pathExists(path))
        return true;
    if (fileOptions & kAllowFileOverwrite) {
        if (fileOptions & kSilentFileOverwrite)
            return true;
        const String text = translate(u"Save Project: Overwrite file?\n%0").arg(path);
        if (AppMessageBox(text, wxICON_QUESTION | wxYES_NO) == wxID_YES)
            return true;
        setLastErrorIfEmpty(translate(u"User did not allow file overwrite."));
        return false;
    }
    setAutomationLastError(
        String(translate(
            u"File already exists and overwrites are not allowed by the file options (OverwriteAllow == false).\n")) +
        path);
    return false;
}

int& messageBoxSuppressCount()
{
    thread_local int count = 0;
    return count;
}

String automationLastError()
{
    std::lock_guard guard(g_lastErrorLock);
    return g_lastError;
}

void setAutomationLastError(const String& text)
{
    std::lock_guard guard(g_lastErrorLock);
    g_lastError = text;
}

void clearAutomationLastError()
{
    setAutomationLastError({});
}

int messageBoxOrQueue(const String& text, wxWindow* parent)
{
    if (messageBoxSuppressCount() == 0)
        return AppMessageBox(text, wxOK | wxICON_ERROR, parent);
    logging::error("AppMessageBox suppressed: Error: ", text);
    setAutomationLastError(text);
    return wxID_CANCEL;
}

String shellFailureMessage(const String& what, const String& reason)
{
    String because = reason;
    if (!because.empty() && because.front() >= u'a' && because.front() <= u'z')
        because.front() = static_cast<char16_t>(because.front() - u'a' + u'A');
    if (!because.empty() && because.back() != u'.')
        because += u'.';
    // Apart, so that a long path in either wraps as a paragraph of its own.
    return what + u"\n\n" + because;
}

ShellFailureHandler shellFailureBox(wxWindow* parent, const String& what)
{
    return [weak = wxWeakRef<wxWindow>(parent), what](const String& path, const String& reason) {
        logging::warning("The desktop did not open ", path, ": ", reason);
        const String failed = what.empty() ? translate(u"\"%0\" could not be opened.").arg(path).str() : what;
        wxWindow* over = weak ? weak.get() : wxGetActiveWindow();
        if (over != nullptr && (over->IsBeingDeleted() || !over->IsShownOnScreen()))
            over = nullptr;
        messageBoxOrQueue(shellFailureMessage(failed, reason), over != nullptr ? wxGetTopLevelParent(over) : nullptr);
    };
}

} // namespace zarn::gui::wx::msgbox
