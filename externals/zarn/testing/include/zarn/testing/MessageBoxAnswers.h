#pragma once
// Answers the program's message boxes (AppMessageBox) as a user would: with
// the button pressed. The light theme's system box ends its modal loop with
// that button's id, as wx's own test hook (wxTEST_DIALOG) has it; the dark
// theme's box gets the button itself pressed. Each box's text is noted. An
// answer that is no button of the box (a style flag such as wxYES given for
// the id wxID_YES) and a box the list does not answer fail the test; such a
// box is answered Cancel. Other dialogs, file dialogs among them, go by.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

namespace zarn::test {

class MessageBoxAnswers : public wxModalDialogHook {
public:
    // The ids of the buttons to press, one box after the other.
    explicit MessageBoxAnswers(std::vector<int> answers) : answers_(std::move(answers)) { Register(); }
    ~MessageBoxAnswers() override
    {
        Unregister();
        EXPECT_EQ(shown(), answers_.size()) << "boxes asked for but not shown";
    }
    MessageBoxAnswers(const MessageBoxAnswers&) = delete;
    MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

    // The texts of the boxes shown so far, in order.
    std::vector<std::string> texts;

    std::size_t shown() const noexcept { return texts.size(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            const int answer = next(zarn::toUtf8(gui::wx::fromWx(box->GetMessage())));
            const auto offered = gui::wx::msgbox::messageBoxButtons(box->GetMessageDialogStyle());
            const bool given = std::any_of(offered.begin(), offered.end(),
                                           [answer](const gui::wx::ButtonDescription& b) { return b.id == answer; });
            if (!given) {
                ADD_FAILURE() << "the box \"" << texts.back() << "\" has no button " << answer;
                return wxID_CANCEL;
            }
            return answer;
        }
        if (auto* box = dynamic_cast<gui::wx::CustomDialog*>(dialog)) {
            const int answer = next(zarn::toUtf8(box->message()));
            wxWeakRef<wxDialog> weak(box);
            // Pressed once the box's loop runs.
            wxTheApp->CallAfter([weak, box, answer, text = texts.back()] {
                if (!weak)
                    return;
                for (wxControl* button : box->buttons()) {
                    if (button->GetId() != answer)
                        continue;
                    wxCommandEvent press(wxEVT_BUTTON, answer);
                    press.SetEventObject(button);
                    button->ProcessWindowEvent(press);
                    return;
                }
                ADD_FAILURE() << "the box \"" << text << "\" has no button " << answer;
                box->EndModal(wxID_CANCEL);
            });
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    int next(std::string text)
    {
        texts.push_back(std::move(text));
        if (texts.size() <= answers_.size())
            return answers_[texts.size() - 1];
        ADD_FAILURE() << "an unexpected box: \"" << texts.back() << "\"";
        return wxID_CANCEL;
    }

    std::vector<int> answers_;
};

} // namespace zarn::test
