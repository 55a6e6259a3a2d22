#pragma once
// The property grid's editor of one gauge font: the face with suggestions from
// the installed faces, bold and italic, the full dialog behind "..." and the
// size. Every user change is reported through fontChanged.

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/gui/wx/core/Panel.h"

#include <memory>

class Setup;

namespace zarn {
class Model;
}

namespace zarn::gui::wx {
class AutoCompleteHandler;
class BitmapToggleButton;
class Button;
class SpinBox;
class TextEdit;
}

class GaugeFontSelector : public zarn::gui::wx::Panel {
public:
    static constexpr int kMinSize = 2;
    static constexpr int kMaxSize = 999;

    GaugeFontSelector(wxWindow* parent, const zarn::String& title, const zarn::GaugeFont& font,
                      long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~GaugeFontSelector() override;

    // False, with only the toggles and the size disabled, for a font that is
    // not usable; otherwise shows it, its size cut into 2..999. Emits nothing.
    bool setFont(const zarn::GaugeFont& font);
    // The text in grey in place of the face, as "{Multiple}".
    void showPlaceholder(const zarn::String& text);
    void setSetup(std::shared_ptr<Setup> setup);

    // Narrower than its row, the face field gives way down to faceFloor();
    // with less room it hides, as GTK refuses a text field thinner than its
    // own frame.
    bool Layout() override;
    int faceFloor() const noexcept { return faceFloor_; }

    const zarn::GaugeFont& font() const noexcept { return font_; }
    zarn::gui::wx::TextEdit* faceEdit() const noexcept { return faceEdit_; }
    zarn::gui::wx::Button* dialogButton() const noexcept { return dialogButton_; }
    zarn::gui::wx::BitmapToggleButton* boldToggle() const noexcept { return bold_; }
    zarn::gui::wx::BitmapToggleButton* italicToggle() const noexcept { return italic_; }
    zarn::gui::wx::SpinBox* sizeBox() const noexcept { return sizeBox_; }
    zarn::gui::wx::AutoCompleteHandler& suggestions() const noexcept { return *suggestions_; }

    // The faces the suggestions offer, as the toolkit lists them.
    static zarn::Model& facesModel();
    // The face of a row of facesModel (empty outside it), and the row of a
    // face by exact name (-1 when none).
    static const zarn::String& faceName(int row);
    static int faceRow(const zarn::String& name);

    zarn::Signal<const zarn::GaugeFont&> fontChanged;

    // Opens the font dialog; a test may replace it. It gets the selector,
    // the title, the current font and the setup, and returns true with the
    // chosen font in its last argument when the dialog ended with OK.
    using DialogRunner = std::function<bool(wxWindow*, const zarn::String&, const zarn::GaugeFont&,
                                            const std::shared_ptr<Setup>&, zarn::GaugeFont&)>;
    static void setDialogRunner(DialogRunner runner);

private:
    void chooseFace(int row);
    void onFaceCommitted(const zarn::String& text);
    void onFaceTyped(const zarn::String& text);
    void onSizeChanged(int size);
    void onSizeRefused(const zarn::String& text);
    void onStyleToggled();
    void onDialogButton();

    zarn::String title_;
    zarn::GaugeFont font_;
    std::shared_ptr<Setup> setup_;
    zarn::gui::wx::TextEdit* faceEdit_ = nullptr;
    zarn::gui::wx::Button* dialogButton_ = nullptr;
    zarn::gui::wx::BitmapToggleButton* bold_ = nullptr;
    zarn::gui::wx::BitmapToggleButton* italic_ = nullptr;
    zarn::gui::wx::SpinBox* sizeBox_ = nullptr;
    std::unique_ptr<zarn::gui::wx::AutoCompleteHandler> suggestions_;
    zarn::String prefix_;
    bool settingSize_ = false;
    int faceFloor_ = 0;
};

// Gauge font properties are edited in a GaugeFontSelector. Registering again
// changes nothing.
void registerGaugeFontPropertyEditor();
