#pragma once
// What a grid asks for a cell editor. Declared without any wxWidgets header so
// that headless models can implement it; only a GUI caller creates windows.

class wxWindow;

namespace zarn {

class Model;
class ModelIndex;
class Variant;
class ModelEditorHost;

class ModelEditorFactory {
public:
    virtual ~ModelEditorFactory() = default;
    // True for the interface; models whose editors come from their traits say false.
    virtual bool editorOption() const { return true; }
    // The editor of the cell, or null. The index belongs to gridModel, which
    // may be a proxy chain over the factory's model.
    virtual wxWindow* createEditor(wxWindow* parent, Model& gridModel, const ModelIndex& index,
                                   const Variant& currentValue, ModelEditorHost* host) = 0;
    // Destroys an editor it made once the current event has been handled
    // (disposeWindowLater); nothing is done to the model.
    virtual void destroyEditor(wxWindow* editor, Model& gridModel, const ModelIndex& index);
};

// Core code cannot destroy windows itself: the GUI library installs the
// function that does (installing its message dispatcher installs it).
using WindowDisposer = void (*)(wxWindow*);
void setWindowDisposer(WindowDisposer disposer) noexcept;
WindowDisposer windowDisposer() noexcept;
// Hands a window to the installed disposer; false, and the window left
// alone, when none is installed or the window is null.
bool disposeWindowLater(wxWindow* window);

} // namespace zarn
