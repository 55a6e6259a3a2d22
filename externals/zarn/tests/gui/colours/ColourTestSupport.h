#pragma once
// Helpers of the colour editor tests: a frame to put editors in, and answers
// to modal dialogs given by posted calls, so that no test leaves a modal
// dialog waiting.

#include <functional>

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/frame.h>
#include <wx/timer.h>

#if defined(ZARN_TEST_HAVE_GTK)
#include <gtk/gtk.h>
#endif

#include "zarn/gui/wx/colours/ColourPickerDialog.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn::test {

// GTK's own dialogs are modal without counting as shown.
inline bool isModalDialog(wxWindow* window)
{
    auto* dialog = dynamic_cast<wxDialog*>(window);
    return dialog != nullptr && dialog->IsModal();
}

template <class T>
T* findTopLevel()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<T*>(window); found != nullptr && (found->IsShown() || isModalDialog(window)))
            return found;
    return nullptr;
}

// Tries an answer now and then while the toolkit runs (a modal loop
// included) until it takes or the rounds run out.
class AnswerPoller : public wxTimer {
public:
    AnswerPoller(std::function<bool()> attempt, int rounds) : attempt_(std::move(attempt)), rounds_(rounds)
    {
        Start(5);
    }
    void Notify() override
    {
        if (done_)
            return;
        if (attempt_() || --rounds_ <= 0) {
            done_ = true;
            Stop();
            wxTheApp->CallAfter([this] { delete this; });
        }
    }

private:
    std::function<bool()> attempt_;
    int rounds_;
    bool done_ = false;
};

inline bool isMappedOnScreen(wxWindow& window)
{
#if defined(ZARN_TEST_HAVE_GTK)
    return window.GetHandle() != nullptr && gtk_widget_get_mapped(window.GetHandle());
#else
    return window.IsShownOnScreen();
#endif
}

// Runs answer on the first top-level window of type T once it is on screen.
template <class T>
void answerWhenShown(std::function<void(T&)> answer, int rounds = 2000)
{
    new AnswerPoller(
        [answer = std::move(answer)] {
            T* window = findTopLevel<T>();
            if (window == nullptr || !isMappedOnScreen(*window))
                return false;
            answer(*window);
            return true;
        },
        rounds);
}

inline void clickButton(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

#if defined(ZARN_TEST_HAVE_GTK)
// GTK's colour chooser is no wx top-level window: it is found among GTK's.
inline GtkWidget* shownGtkColourChooser()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next)
        if ((GTK_IS_COLOR_CHOOSER_DIALOG(item->data) || GTK_IS_COLOR_SELECTION_DIALOG(item->data)) &&
            gtk_widget_get_visible(GTK_WIDGET(item->data)))
            found = GTK_WIDGET(item->data);
    g_list_free(windows);
    return found;
}
#endif

// Answers the system colour dialog once it is up: OK with the colour, or Cancel.
inline void answerSystemColourDialog(bool ok, const wxColour& colour = wxColour(), int rounds = 2000)
{
    new AnswerPoller(
        [ok, colour] {
#if defined(ZARN_TEST_HAVE_GTK)
            GtkWidget* widget = shownGtkColourChooser();
            if (widget == nullptr || !gtk_widget_get_mapped(widget))
                return false;
            if (ok) {
                const GdkRGBA rgba{colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                                   colour.Alpha() / 255.0};
                if (GTK_IS_COLOR_SELECTION_DIALOG(widget)) {
                    // wxGTK's colour dialog is GTK's older colour selection
                    // dialog (gtk.h may come before this header, so no
                    // GDK_DISABLE_DEPRECATION_WARNINGS).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
                    GtkWidget* selection =
                        gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(widget));
                    gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(selection), &rgba);
#pragma GCC diagnostic pop
                } else {
                    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(widget), &rgba);
                }
            }
            gtk_dialog_response(GTK_DIALOG(widget), ok ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
            return true;
#else
            auto* dialog = findTopLevel<wxColourDialog>();
            if (dialog == nullptr)
                return false;
            dialog->EndModal(ok ? wxID_OK : wxID_CANCEL);
            return true;
#endif
        },
        rounds);
}

// Ends a modal dialog still up after a long wait, so that a test whose
// answer went astray fails instead of hanging.
class ModalGuard : public wxTimer {
public:
    ModalGuard() { StartOnce(20000); }
    void Notify() override
    {
#if defined(ZARN_TEST_HAVE_GTK)
        if (GtkWidget* chooser = shownGtkColourChooser())
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
#endif
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
                dialog->EndModal(wxID_ABORT);
    }
};

class ColourFrameTest : public WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Colours"), zarn::test::inputAreaFor(wxSize(420, 200)), wxSize(420, 200));
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    wxFrame* frame_ = nullptr;
};

} // namespace zarn::test
