#pragma once
// What the graphic pickers share: the current graphic source (never empty:
// GraphicSourceNull stands for none), the setup and the model of sources it
// offers, the Reload, Open and Clear buttons, and the four ways to change the
// choice: pick one in "Select Graphic", open an image file (added to the
// setup, resized to the display first when it is larger), reload it from its
// file, or clear it. graphicChanged is emitted for the user's changes only.

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

#include <functional>
#include <memory>
#include <utility>

class Graphic;
class GraphicPickerDialog;
class GraphicResizeDialog;
class GraphicSource;
class GraphicSourceModel;
class Setup;
class SetupItem;

namespace zarn {
class Model;
}
namespace zarn::gui::wx {
class Button;
}

class GraphicPickerBase : public zarn::gui::wx::Panel, public SetupNodeListener {
public:
    explicit GraphicPickerBase(wxWindow* parent, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~GraphicPickerBase() override;

    // Keeps the setup and offers the model, or the setup's graphic model
    // when none is given; the choice becomes the empty source. Without a
    // setup nothing is offered and the buttons are disabled.
    virtual void setSetup(std::shared_ptr<Setup> setup, zarn::Model* model = nullptr);
    // Shows the source; an empty or dead pointer shows none. Emits nothing.
    virtual void setGraphicSource(const zarn::GuardedPtr<GraphicSource>& source);
    // The mixed state of a multiple selection.
    virtual void setMultiple() {}
    // The Open button: an image file chosen, stored and shown.
    virtual void open();
    // The Reload button: the current graphic read again from its file.
    virtual void reload();
    // The Clear button: no graphic, emitted once.
    virtual void clear();
    // The "..." button: one of the offered sources chosen in "Select Graphic".
    virtual void pick();
    virtual void updateEnabled();

    // The offered source whose name is the graphic's name; none when the
    // graphic is dead or not offered.
    void setGraphic(const zarn::GuardedPtr<Graphic>& graphic);
    // Opens the image file as Open does after its file dialog: a file the
    // setup already holds selects that graphic; a new one larger than the
    // display goes through "Resize to fit screen" first. Failures are
    // reported in a message box over the picker and change nothing.
    void openImageFile(const zarn::String& path);

    // Only sources of this size are listed in "Select Graphic" (0 x 0: all).
    void setSizeFilter(int width, int height) { sizeFilter_ = {width, height}; }
    std::pair<int, int> sizeFilter() const noexcept { return sizeFilter_; }

    // Never empty.
    const zarn::GuardedPtr<GraphicSource>& graphicSource() const noexcept { return source_; }
    // The current source's first graphic; empty when it has none.
    zarn::GuardedPtr<Graphic> graphic() const;
    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    GraphicSourceModel* offeredModel() const;
    bool multiple() const noexcept { return multiple_; }

    zarn::gui::wx::Button* reloadButton() const noexcept { return reload_; }
    zarn::gui::wx::Button* openButton() const noexcept { return open_; }
    zarn::gui::wx::Button* clearButton() const noexcept { return clear_; }

    // The steps that ask the user; tests put their own in. chooseFile gets
    // the initial path and answers the chosen one, empty for Cancel.
    std::function<zarn::String(wxWindow* parent, const zarn::String& initialPath)> chooseFile;
    std::function<int(GraphicResizeDialog&)> runResizeDialog;
    std::function<int(GraphicPickerDialog&)> runPickerDialog;

    zarn::Signal<const zarn::GuardedPtr<GraphicSource>&> graphicChanged;

    void onSetupNodeEvent(const SetupNodeEvent& event) override;

protected:
    // The Reload, Open and Clear buttons, made by the subclasses where their
    // layout wants them.
    void createButtons(wxWindow* parent);
    // Shows the source and emits graphicChanged with it.
    void setAndNotify(const zarn::GuardedPtr<GraphicSource>& source);
    // What the subclass shows of the current source.
    virtual void showSource() {}
    void setMultipleFlag(bool on) noexcept { multiple_ = on; }

private:
    void listenTo(const zarn::RCPtr<SetupItem>& item);

    std::shared_ptr<Setup> setup_;
    zarn::GuardedPtr<GraphicSourceModel> offered_;
    zarn::GuardedPtr<GraphicSource> source_;
    zarn::RCPtr<SetupItem> listened_;
    zarn::gui::wx::Button* reload_ = nullptr;
    zarn::gui::wx::Button* open_ = nullptr;
    zarn::gui::wx::Button* clear_ = nullptr;
    std::pair<int, int> sizeFilter_{0, 0};
    bool multiple_ = false;
};
