/*
 * Keeps one replaceable factory function for each kind of cell editor, so that models can request
 * an editor without knowing the code that builds it. A hook that was not set is empty, and callers
 * must test it before calling.
 */
#include <channels/model/CellEditorHooks.h>

#include <utility>

namespace channels {

namespace {

// A local static is constructed on first use, so a hook can be set even while other files' globals
// are still being initialised.
ChannelPickerEditor& pickerEditor()
{
    static ChannelPickerEditor editor;
    return editor;
}

TextCellEditor& textEditor()
{
    static TextCellEditor editor;
    return editor;
}

NumberCellEditor& numberEditor()
{
    static NumberCellEditor editor;
    return editor;
}

UnsignedCellEditor& unsignedEditor()
{
    static UnsignedCellEditor editor;
    return editor;
}

ChoiceCellEditor& choiceEditor()
{
    static ChoiceCellEditor editor;
    return editor;
}

} // namespace

void setChannelPickerEditor(ChannelPickerEditor editor)
{
    pickerEditor() = std::move(editor);
}

// Returns a reference to the stored hook, so a later set call also changes what a kept reference
// sees.
const ChannelPickerEditor& channelPickerEditor()
{
    return pickerEditor();
}

void setTextCellEditor(TextCellEditor editor)
{
    textEditor() = std::move(editor);
}

const TextCellEditor& textCellEditor()
{
    return textEditor();
}

void setNumberCellEditor(NumberCellEditor editor)
{
    numberEditor() = std::move(editor);
}

const NumberCellEditor& numberCellEditor()
{
    return numberEditor();
}

void setUnsignedCellEditor(UnsignedCellEditor editor)
{
    unsignedEditor() = std::move(editor);
}

const UnsignedCellEditor& unsignedCellEditor()
{
    return unsignedEditor();
}

void setChoiceCellEditor(ChoiceCellEditor editor)
{
    choiceEditor() = std::move(editor);
}

const ChoiceCellEditor& choiceCellEditor()
{
    return choiceEditor();
}

} // namespace channels
