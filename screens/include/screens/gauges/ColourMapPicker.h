#pragma once
// The property-grid editor of a gauge's colour map: the map's gradient, or a
// text where there is none to show ("{None}", "{Multiple}"), beside the "..."
// button that opens "Configure Colour Map".

#include <screens/colours/ColourMapPreviewPanel.h>

#include <setup/sensors/ColourMap.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

#include <functional>
#include <memory>

class wxButton;
class wxStaticText;

class ColourMapPickerDialog;
class SetupModel;

class ColourMapPicker : public zarn::gui::wx::Panel {
public:
    ColourMapPicker(wxWindow* parent, std::shared_ptr<SetupModel> setup = {}, const ColourMap& initial = {},
                    long style = wxTAB_TRAVERSAL | wxNO_BORDER);

    void showText(const zarn::String& text);
    void showMultiple();
    // Style 0 means no map: the text "{None}" instead of the gradient. Does not emit changed.
    void setValue(const ColourMap& map);
    void setColourMap(const ColourMap& map) { setValue(map); }

    // The "..." step: the dialog starts at "5 Colour" for a map that is off;
    // OK with a different map shows it and emits changed.
    void edit();

    const ColourMap& value() const noexcept { return value_; }
    const ColourMap& colourMap() const noexcept { return value_; }
    const std::shared_ptr<SetupModel>& setup() const noexcept { return setup_; }
    wxStaticText* label() const noexcept { return label_; }
    ColourMapPreviewPanel* gradient() const noexcept { return gradient_; }
    ColourMapPreviewPanel* preview() const noexcept { return gradient_; }
    wxButton* button() const noexcept { return button_; }

    // Runs the dialog modally; tests put their own in.
    std::function<int(ColourMapPickerDialog&)> showDialog;

    zarn::Signal<const ColourMap&> changed;

private:
    std::shared_ptr<SetupModel> setup_;
    ColourMap value_;
    wxStaticText* label_ = nullptr;
    ColourMapPreviewPanel* gradient_ = nullptr;
    wxButton* button_ = nullptr;
};

// Colour-map properties (ColourMapPropertyPolicy) are edited in a
// ColourMapPicker. Registering again changes nothing.
void registerColourMapPropertyEditor();
