#pragma once
// What a view that shows cell editors offers the editors and their owners:
// closing the open editor, keeping or dropping its edit. Declared headless so
// that models and their editor factories can hold a host.

namespace zarn {

// How an open cell editor ends: Commit writes its value back first.
enum class CloseEditorAction : int { Cancel = 0, Commit = 1 };

class ModelEditorHost {
public:
    virtual ~ModelEditorHost() = default;
    // Nothing when no editor is open.
    virtual void closeEditor(CloseEditorAction action) = 0;
};

} // namespace zarn
