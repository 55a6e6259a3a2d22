#pragma once
// zarn::ModelTraitsEditors: the base of column tables whose cells edit in
// place. Its helpers make a cell's editor (text, number, spin box, read-only
// choice, one hexadecimal byte, CAN identifier) and connect the editor's value signal to the
// write-back every such cell shares: raise inUpdate, hand the value to the
// column's setter with the row the editor was made for, tell the model that
// the cell changed, end the edit when closeAfterCommit is set, put inUpdate
// back (also when the setter throws). A setter's exception goes on to the
// caller after the flag is restored; the model then hears nothing and the
// edit stays open.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/NumberCellEditors.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorHost.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/property/ChoicePolicy.h"

namespace zarn {

template <typename T>
class ModelTraitsEditors : public ModelTraits<T> {
public:
    // Raised while an editor writes back; owners take the document's
    // notifications meanwhile as their own edit.
    bool inUpdate = false;
    // A completing write ends the in-place edit.
    bool closeAfterCommit = true;

    // The text of the cell; every committed change is written.
    template <typename Setter>
    gui::wx::TextEdit* createTextEdit(const FieldTraitsEditorParams& params, const String& text, const T& row,
                                      Setter setter)
    {
        auto* edit = new gui::wx::TextEdit(params.parent, text, gui::wx::cellEditorStyle(params.editorKind));
        prepareTextEditor(*edit);
        edit->valueChanged.connect(edit, [this, slot = slotFor(params), row, setter](const String& value) {
            if (slot.ownerAlive())
                runSlot(slot, true, [&] { write(row, setter, value); });
        });
        connectEnterCloses(*edit, params);
        return edit;
    }

    template <typename Setter>
    gui::wx::DoubleEdit* createDoubleEdit(const FieldTraitsEditorParams& params, double value, const T& row,
                                          Setter setter)
    {
        auto* edit = new gui::wx::DoubleEdit(params.parent, value, gui::wx::cellEditorStyle(params.editorKind));
        prepareTextEditor(*edit);
        edit->valueChanged.connect(edit, [this, slot = slotFor(params), row, setter](double number) {
            if (slot.ownerAlive())
                runSlot(slot, true, [&] { write(row, setter, number); });
        });
        connectEnterCloses(*edit, params);
        return edit;
    }

    // In a grid's cell the steps and the typed value stay the edit's until
    // it ends: Enter, or leaving the cell, writes the value once, and nothing
    // when it is the value the cell had; Escape drops it. Without a grid every
    // step or typed value is written, and Enter writes and completes.
    template <typename Setter>
    gui::wx::SpinBox* createSpinBox(const FieldTraitsEditorParams& params, int minimum, int maximum, int value,
                                    const T& row, Setter setter)
    {
        auto* box = new gui::wx::SpinBox(params.parent, minimum, maximum, value, wxBORDER_THEME);
        box->selectAll();
        auto* grid = dynamic_cast<gui::wx::AbstractGrid*>(params.host);
        if (grid == nullptr) {
            box->valueChanged.connect(box, [this, slot = slotFor(params), row, setter](int number) {
                if (slot.ownerAlive())
                    runSlot(slot, false, [&] { write(row, setter, number); });
            });
            box->committed.connect(box, [this, slot = slotFor(params), row, setter](int number) {
                if (slot.ownerAlive())
                    runSlot(slot, true, [&] { write(row, setter, number); });
            });
            return box;
        }
        // The value the cell holds as far as this edit knows.
        auto held = std::make_shared<int>(box->value());
        auto writeNew = [this, slot = slotFor(params), row, setter, held](int number, bool complete) {
            if (!slot.ownerAlive())
                return;
            if (number == *held) {
                if (complete)
                    completeEdit(slot.params, true);
                return;
            }
            *held = number;
            runSlot(slot, complete, [&] { write(row, setter, number); });
        };
        box->committed.connect(box, [writeNew](int number) { writeNew(number, true); });
        grid->editorClosing().connect(
            box, [box, writeNew](wxWindow* closing, CloseEditorAction action, bool&, bool&) {
                if (closing == box && action == CloseEditorAction::Commit)
                    writeNew(box->value(), false);
            });
        return box;
    }

    // One byte of the row as two hexadecimal digits, 00 to FF; every committed
    // byte is written and completes.
    template <typename Setter>
    gui::wx::UIntEdit* createByteHexEdit(const FieldTraitsEditorParams& params, uint8_t value, const T& row,
                                         Setter setter)
    {
        auto* edit =
            new gui::wx::UIntEdit(params.parent, value, 255, 2, 16, gui::wx::cellEditorStyle(params.editorKind));
        prepareTextEditor(*edit);
        edit->valueChanged.connect(edit, [this, slot = slotFor(params), row, setter](uint64_t byte) {
            if (slot.ownerAlive())
                runSlot(slot, true, [&] { write(row, setter, static_cast<uint8_t>(byte)); });
        });
        connectEnterCloses(*edit, params);
        return edit;
    }

    // A read-only drop-down of the policy's choices in their order, at the
    // first choice of the value (none when no choice has it). A choice is
    // written and the edit stays open.
    template <typename V, typename Setter>
    gui::wx::DataBoundComboBox<V>* createChoiceBox(const FieldTraitsEditorParams& params, const ChoicePolicy<V>& policy,
                                                   const V& value, const T& row, Setter setter)
    {
        auto* box = new gui::wx::DataBoundComboBox<V>(params.parent, wxCB_READONLY);
        for (const Choice<V>& choice : policy.choices)
            box->append(choice.text, choice.value);
        box->setValue(value);
        box->valueChanged.connect(box, [this, slot = slotFor(params), row, setter](const V& picked) {
            if (slot.ownerAlive())
                runSlot(slot, false, [&] { write(row, setter, picked); });
        });
        return box;
    }

    // The identifier edit of a cell, borderless; Enter in it ends the edit
    // without a write of its own. connectCanIdEdit binds it to a row. Null
    // when the edit is destroyed while it is set up.
    gui::wx::CanIdEdit* createCanIdEditor(const FieldTraitsEditorParams& params, CanId id,
                                          const gui::wx::CanIdEdit::Options& options)
    {
        const long style = wxBORDER_NONE | (params.editorKind == 1 ? wxTE_CENTRE : 0);
        const wxWeakRef<gui::wx::CanIdEdit> edit(new gui::wx::CanIdEdit(params.parent, id, options, style));
        if (!edit)
            return nullptr;
        edit->enterPressed.connect(edit.get(), [this, slot = slotFor(params)](CanId) {
            if (slot.ownerAlive())
                completeEdit(slot.params, false);
        });
        edit->edit().SelectAll();
        return edit.get();
    }

    // Every identifier the user gives is written; Enter completes. The edit's
    // earlier slots of this kind go first, so an edit shown again for another
    // row writes to that row alone.
    template <typename Setter>
    void connectCanIdEdit(gui::wx::CanIdEdit& edit, const FieldTraitsEditorParams& params, const T& row,
                          Setter setter)
    {
        edit.valueChanged.connect(&edit, [this, slot = slotFor(params), row, setter](CanId id) {
            if (slot.ownerAlive())
                runSlot(slot, false, [&] { write(row, setter, id); });
        });
        edit.enterPressed.connect(&edit, [this, slot = slotFor(params)](CanId) {
            if (slot.ownerAlive())
                completeEdit(slot.params, true);
        });
    }

    // An identifier column's editor that is made once per parent and shown
    // again for the next row while it lives: its earlier slots all go, it
    // takes the row's identifier and is bound to that row alone. Another
    // parent gets an editor of its own, not kept. Null when the edit is
    // destroyed while it is set up.
    template <typename Setter>
    gui::wx::CanIdEdit* reuseCanIdEditor(const FieldTraitsEditorParams& params, CanId id,
                                         const gui::wx::CanIdEdit::Options& options, const T& row, Setter setter)
    {
        if (gui::wx::CanIdEdit* kept = keptIdEditor_.get(); kept && kept->GetParent() == params.parent) {
            kept->valueChanged.disconnectReceiver(kept);
            kept->enterPressed.disconnectReceiver(kept);
            kept->setValue(id);
            connectCanIdEdit(*kept, params, row, setter);
            kept->Show();
            return kept;
        }
        gui::wx::CanIdEdit* edit = createCanIdEditor(params, id, options);
        if (edit == nullptr)
            return nullptr;
        connectCanIdEdit(*edit, params, row, setter);
        if (!keptIdEditor_) {
            keptIdEditor_ = edit;
            editors.emplace_back(edit);
        }
        return edit;
    }

    // reuseCanIdEditor brought to the display options and the row's
    // identifier, its text selected; the first one made is hidden by the grid
    // rather than destroyed, so that the next cell shows it again.
    template <typename Setter>
    gui::wx::CanIdEdit* keptCanIdEditor(const FieldTraitsEditorParams& params, CanId id,
                                        const gui::wx::CanIdEdit::Options& options, const T& row, Setter setter)
    {
        gui::wx::CanIdEdit* edit = reuseCanIdEditor(params, id, options, row, setter);
        if (edit == nullptr)
            return nullptr;
        edit->setOptions(options);
        edit->setValue(id);
        edit->edit().SelectAll();
        if (this->reusableEditor(edit) == nullptr && editors.size() == 1 && editors.front().get() == edit)
            this->reusableEditors.push_back({edit, [](wxWindow* window) { window->Hide(); }});
        return edit;
    }

    // The common part of a column declaration: its id, the header, a width
    // sample (the header itself when the sample is shorter, so that the
    // header is never cut), and the help key, whose tip the header shows and
    // which the column answers for the key role.
    static void declareColumn(typename ModelTraits<T>::Column& column, int id, String header, const String& sample,
                              const std::string& key)
    {
        column.headerText = std::move(header);
        column.columnId = id;
        column.widthSample = sample.size() >= column.headerText.size() ? sample : column.headerText;
        column.headerToolTip = gui::wx::helpId(key).tip;
        column.headerValueFn = [key](int role) { return role == kKeyRole ? Variant(String(key)) : Variant(); };
    }

    // The editors these traits keep for reuse, as long as each lives.
    std::vector<wxWeakRef<wxWindow>> editors;

    // Ends the in-place edit through the grid's host: a completing write
    // (commit) only while closeAfterCommit is set, a plain close always.
    void completeEdit(const FieldTraitsEditorParams& params, bool commit) const
    {
        if (params.host == nullptr || (commit && !closeAfterCommit))
            return;
        params.host->closeEditor(commit ? CloseEditorAction::Commit : CloseEditorAction::Cancel);
    }

    // What a slot keeps of the edit it belongs to: the model that made the
    // editor (the traits live as long as it) and the editor parameters.
    struct SlotContext {
        FieldTraitsEditorParams params;
        GuardedPtr<Model> owner;
        bool owned = false;

        bool ownerAlive() const noexcept { return !owned || owner.isValid(); }
    };

    SlotContext slotFor(const FieldTraitsEditorParams& params) const
    {
        SlotContext slot;
        slot.params = params;
        if (Model* model = dynamic_cast<Model*>(params.factory)) {
            slot.owner = model;
            slot.owned = true;
        }
        return slot;
    }

    // The write-back of a slot, for editors that columns make themselves:
    // raise inUpdate, write, tell the model, complete when asked. A slot
    // calls it only while slot.ownerAlive(): a model that is gone took these
    // traits with it.
    template <typename Write>
    void runSlot(const SlotContext& slot, bool complete, Write&& write)
    {
        struct Restore {
            const SlotContext& slot;
            bool& flag;
            bool previous;
            ~Restore()
            {
                if (slot.ownerAlive())
                    flag = previous;
            }
        } restore{slot, inUpdate, inUpdate};
        inUpdate = true;
        write();
        if (!slot.ownerAlive())
            return;
        if (Model* model = slot.owner.get())
            model->notifySelection(ModelSelection(slot.params.index));
        if (complete && slot.ownerAlive())
            completeEdit(slot.params, true);
    }

protected:
    // The slots keep their row as it was when the editor was made; each
    // write goes through a copy, which shares the row's items.
    template <typename Setter, typename V>
    static void write(const T& row, Setter& setter, const V& value)
    {
        T target = row;
        setter(target, value);
    }

    // Themed border is already in the style; the whole text is selected so
    // that typing replaces it.
    static void prepareTextEditor(gui::wx::TextEdit& edit)
    {
        edit.Refresh();
        edit.SelectAll();
    }

    // Enter without a change commits nothing; it still ends the edit.
    void connectEnterCloses(gui::wx::TextEdit& edit, const FieldTraitsEditorParams& params)
    {
        edit.enterPressed.connect(&edit, [this, slot = slotFor(params)](const String&) {
            if (slot.ownerAlive())
                completeEdit(slot.params, true);
        });
    }

private:
    wxWeakRef<gui::wx::CanIdEdit> keptIdEditor_;
};

} // namespace zarn
