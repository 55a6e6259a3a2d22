#pragma once
// The page of maths channels: a script in the setup dialect of the maths
// language, checked while the user types, with a tool bar that inserts
// inputs, operators, constants, functions and channel names, a status line,
// and one channel picker per input the script reads. The display runs the
// compiled token list stored beside the script and reads its inputs through
// the channel item's references 1 to 64, one per input token in program order.
// Script, tokens and bindings are stored when the editor loses the focus and
// when an input is picked.

#include <channels/pages/ChannelEditorPage.h>

#include "qmr/setupmaths/SetupMaths.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/settings/SettingsProperty.h"

#include <wx/timer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Setup;
class SetupMathInfo;
class wxBoxSizer;
class wxGridBagSizer;

namespace qmr {
class MathScriptPanel;
}

namespace zarn::gui::wx {
class AuiToolBar;
class IconLabel;
class ImageWidget;
class Label;
class LabelDivider;
class SplitterLayout;
} // namespace zarn::gui::wx

namespace channels {

class ChannelPicker;

class ChannelEditorPageMath : public ChannelEditorPage {
public:
    static constexpr int kCheckTimerId = 6098;
    static constexpr int kCheckDelayMs = 500;
    // Channels the input pickers offer: numeric values.
    static constexpr uint32_t kInputPickerFlags = 1024;
    // The display's references of a channel's inputs.
    static constexpr int kLastInputReference = 64;

    // What a tool inserts: an operator's text, or the menu it opens.
    enum class ToolKind { Operator, Constant, Function, Channel };
    struct Tool {
        ToolKind kind = ToolKind::Operator;
        zarn::String label;
        zarn::String text;
        int id = 0;
    };

    // One row of the "Inputs" grid; all null for a slot not shown yet.
    struct InputRow {
        zarn::gui::wx::Label* label = nullptr;
        ChannelPicker* picker = nullptr;
        zarn::gui::wx::ImageWidget* errorIcon = nullptr;
        zarn::gui::wx::Label* errorLabel = nullptr;
        wxBoxSizer* sizer = nullptr;
    };

    explicit ChannelEditorPageMath(wxWindow* parent);
    ~ChannelEditorPageMath() override;

    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    void update() override;

    // Follows the setup's channel model; the same setup again changes nothing.
    void setSetup(const std::shared_ptr<Setup>& setup);
    // A fresh maths table of the held setup for completion and the channel menu.
    void rebuildMathInfo();

    // Checks the editor's text, shows the result and keeps its input slots;
    // true with the compiled tokens when the script is valid.
    bool checkScript(std::vector<qmr::LegacyMathToken>& tokens);
    // The rows of the slots the last valid check found read.
    void updateInputs();
    // The script as stored, or a legacy token list in today's syntax.
    zarn::String loadScript();
    // The script with bound inputs written as quoted channel names.
    zarn::String scriptWithNames();
    // Inside the caller's undo step.
    void storeScriptTexts();
    void applyScript(const std::vector<qmr::LegacyMathToken>& tokens);
    void applyInputs();

    void onScriptEdited();
    void onCheckTimer();
    void onScriptCommitted();

    // The tools' insertions: operator tools by their place among the tools,
    // the menus by their entry.
    void insertTool(const Tool& tool);
    void insertConstant(size_t index);
    void insertFunction(int row);
    void insertChannel(const zarn::String& name);

    qmr::MathScriptPanel* scriptPanel() const noexcept { return scriptPanel_; }
    zarn::gui::wx::AuiToolBar* toolBar() const noexcept { return toolBar_; }
    zarn::gui::wx::IconLabel* statusLabel() const noexcept { return status_; }
    const std::vector<Tool>& tools() const noexcept { return tools_; }
    const std::vector<InputRow>& inputRows() const noexcept { return rows_; }
    size_t slotCount() const noexcept { return slotCount_; }
    const std::map<int, size_t>& occurrences() const noexcept { return occurrenceSlots_; }
    const std::set<size_t>& readSlots() const noexcept { return readSlots_; }
    const wxTimer& checkTimer() const noexcept { return checkTimer_; }
    SetupMathInfo* mathInfo() const noexcept { return mathInfo_.get(); }
    zarn::gui::wx::SplitterLayout* mainSplitter() const noexcept { return mainSplitter_; }
    zarn::gui::wx::SplitterLayout* editorSplitter() const noexcept { return editorSplitter_; }

private:
    void buildToolBar();
    void onTool(int id);
    void openToolMenu(const Tool& tool);
    wxPoint toolMenuPosition(int id) const;
    // Marks where each diagnostic's text is; the previous marks go.
    void markDiagnostics(const std::vector<qmr::MathParseResult>& diagnostics);
    void relayout();
    void setStatus(const zarn::String& icon, const zarn::String& text, const zarn::String& tip);
    void createRow(size_t slot);
    // Destroys the row's controls; the row stays, empty.
    void clearRow(size_t slot);
    void removeRowsFrom(size_t slot);
    // The channel bound to a slot as the store has it; empty when none.
    zarn::GuardedPtr<Channel> storedInput(size_t slot) const;
    zarn::GuardedPtr<Channel> namedChannel(const zarn::String& name) const;
    void insertAt(const zarn::String& text, int caretOffset);
    void connectChannelModel();
    zarn::SettingsPropertyList splitterSettings();
    Setup* liveSetup() const;

    zarn::gui::wx::LabelDivider* heading_ = nullptr;
    zarn::gui::wx::SplitterLayout* mainSplitter_ = nullptr;
    zarn::gui::wx::SplitterLayout* editorSplitter_ = nullptr;
    zarn::gui::wx::AuiToolBar* toolBar_ = nullptr;
    qmr::MathScriptPanel* scriptPanel_ = nullptr;
    zarn::gui::wx::IconLabel* status_ = nullptr;
    zarn::gui::wx::LabelDivider* inputsHeading_ = nullptr;
    wxGridBagSizer* inputsGrid_ = nullptr;
    wxBoxSizer* scriptColumn_ = nullptr;
    wxBoxSizer* inputsColumn_ = nullptr;
    std::vector<InputRow> rows_;
    size_t slotCount_ = 0;
    std::map<zarn::String, size_t> namedSlots_;
    std::map<size_t, zarn::String> slotNames_;
    // Input occurrence k (from 1, in program order) to the slot it reads.
    std::map<int, size_t> occurrenceSlots_;
    std::set<size_t> readSlots_;
    zarn::gui::wx::Panel* secondPane_ = nullptr;
    std::unique_ptr<SetupMathInfo> mathInfo_;
    std::vector<Tool> tools_;
    std::weak_ptr<Setup> setup_;
    zarn::SignalConnection modelReset_;
    zarn::SignalConnection modelRowsRemoved_;
    zarn::SignalConnection modelRowsChanged_;
    wxTimer checkTimer_;
};

} // namespace channels
