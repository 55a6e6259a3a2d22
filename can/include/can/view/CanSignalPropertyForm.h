#pragma once
// The property form beside the receive grid: the definition of the selected
// receive signals under "Signal Properties", thirteen rows from "Name" to
// "Comment". Several signals edit together (a row whose values differ shows
// "{Multiple}" and one edit writes them all); a predefined signal shows but
// never changes; a selection with a protected signal, or any selection of an
// OBD-II port, leaves the form empty. Every edit is one undo step.

#include <can/records/CanSetupSignal.h>

#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/property/PropertyModel.h"

#include <memory>
#include <vector>

class wxWindow;

namespace can {

class CanSignalAliases;

class CanSignalPropertyForm : public zarn::gui::wx::PropertyForm {
public:
    explicit CanSignalPropertyForm(wxWindow* parent);
    ~CanSignalPropertyForm() override;

    // Rebuilds the form for the grid's selection. aliases is the page whose
    // message layout follows a multiplex edit (may be null); obdiiPort says
    // that the port is in OBD-II mode, which shows nothing. The editors are
    // made again at once, so a store change the form itself made is to be
    // answered from idle, never from inside the edit. The signals the form
    // already edits, or one signal after another, keep the editors, which
    // show the store's values again.
    void setSignals(std::vector<CanSetupSignal> signals, CanSignalAliases* aliases, bool obdiiPort = false);
    // An empty form.
    void clearSignals();

    // The category "signal" and its thirteen properties of one signal, each
    // with copies of the signal of its own; an edit of a predefined signal is
    // dropped. A signal without a channel item adds nothing.
    static void defineProperties(const CanSetupSignal& signal, zarn::PropertyModel& model,
                                 CanSignalAliases* aliases);
    // What the form shows for a selection, filled into model (cleared
    // first): the signals it edits, none for an OBD-II port or a selection
    // with a protected signal. One signal's properties go in as they are;
    // several signals share one property per key.
    static std::vector<CanSetupSignal> fillProperties(std::vector<CanSetupSignal> signals, CanSignalAliases* aliases,
                                                      bool obdiiPort, zarn::PropertyModel& model);
    // The editors of the form's value kinds; the constructor calls it.
    static void registerEditors();

    zarn::PropertyModel& properties() noexcept { return properties_; }
    const std::vector<CanSetupSignal>& signals() const noexcept { return signals_; }

private:
    static void defineShared(const std::shared_ptr<CanSetupSignal>& signal, zarn::PropertyModel& model,
                             CanSignalAliases* aliases);
    bool hasFocusedEditor() const;

    zarn::PropertyModel properties_;
    std::vector<CanSetupSignal> signals_;
    // The signal the rows of a one-signal selection read and write.
    std::shared_ptr<CanSetupSignal> single_;
    CanSignalAliases* aliases_ = nullptr;
    bool built_ = false;
};

} // namespace can
