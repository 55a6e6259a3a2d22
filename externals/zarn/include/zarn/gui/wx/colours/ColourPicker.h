#pragma once
// zarn::gui::wx::ColourPicker: the colour editor. A swatch, a text field that
// shows the colour's name (or its hex text) and suggests colour names while
// the user types, and a "..." button that opens the ColourPickerDialog. A
// change the user makes is reported once through colourChanged; picking the
// colour the picker already has reports nothing.

#include <memory>

#include <wx/gdicmn.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/model/ModelIndex.h"

namespace zarn::gui::wx {

class AutoCompleteHandler;
class Button;
class ColourModel;
class ColourModelAutoComplete;
class TextEdit;

class ColourPicker : public Panel {
public:
    ColourPicker(wxWindow* parent, long style = 0);
    ~ColourPicker() override;

    // Applies the colour and takes its default as the picker's default.
    void setColour(const SmartColour& colour);
    // The one way the colour changes: a fixed colour equal to a named one
    // follows the named one; a real change is recorded among the recent
    // colours and reported.
    void applyColour(const SmartColour& colour);
    SmartColour colour() const { return colour_; }
    // Opens the dialog; OK applies its colour and remembers its size.
    void showDialog();

    // From now on the text shows the hex text of the value.
    void setShowHex();
    bool showsHex() const noexcept { return showHex_; }
    void setShowText(bool show);
    void setTabNavigation(bool on) noexcept { tabNavigation_ = on; }
    void setTitle(const String& title) { title_ = title; }
    const String& title() const noexcept { return title_; }
    // Shown by the empty text field.
    void setHint(const String& text);
    void SetToolTip(const wxString& tip);

    // Shows text in the text field.
    virtual void setText(const String& text);

    void colourChanged(IColourSource* source) override;

    TextEdit* textEdit() const noexcept { return text_; }
    Panel* swatch() const noexcept { return swatch_; }
    Button* button() const noexcept { return button_; }
    AutoCompleteHandler& suggestions() const noexcept { return *suggestions_; }
    ColourModelAutoComplete& suggestionModel() const noexcept { return *suggestionModel_; }
    ColourModel& colourModel() const noexcept { return *colourModel_; }
    // Rows of the suggestion list that stand for a colour.
    bool isSuggestionAcceptable(const ModelIndex& index) const;

    // The user's change, with the new colour.
    const Signal<const SmartColour&>& colourChanged() const noexcept { return colourChanged_; }

private:
    void updateText();
    static void paintSwatch(void* object, wxDC& dc);
    void onKey(wxKeyEvent& event);
    void onWheel(wxMouseEvent& event);
    void onTextCommitted(const String& text);
    void onTextEdited(const String& text);
    void onSuggestionChosen(const ModelIndex& index);

    SmartColour colour_;
    Signal<const SmartColour&> colourChanged_;
    Panel* swatch_ = nullptr;
    TextEdit* text_ = nullptr;
    Button* button_ = nullptr;
    bool showText_ = true;
    bool showHex_ = false;
    bool tabNavigation_ = true;
    String title_;
    int wheelRest_ = 0;
    RefCountedGuardedPtr<ColourModelAutoComplete> suggestionModel_;
    RefCountedGuardedPtr<ColourModel> colourModel_;
    std::unique_ptr<AutoCompleteHandler> suggestions_;
};

// The size of the last picker dialog that ended with OK; (-1, -1) before.
wxSize colourPickerDialogSize();
void setColourPickerDialogSize(const wxSize& size);

} // namespace zarn::gui::wx
