/*
 * Edits the script of a maths channel and the channels bound to its inputs. Typing starts a timer
 * whose check marks errors and refreshes the input rows without writing to the document; losing
 * the focus commits script, tokens and bindings in undo steps. checkScript fills the slot maps
 * that updateInputs and applyInputs work from, so it has to run before them. Slots and rows_ count
 * from zero, while the script and the labels count from one: $1 is slot 0. The updating() guard
 * keeps the page's own changes from coming back as edits.
 */
#include <channels/pages/ChannelEditorPageMath.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/channels/SetupMathInfo.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/MathsText.h>

#include <opalite5/Identifiers.h>

#include <wx/gbsizer.h>
#include <wx/sizer.h>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathFunction.h"
#include "qmr/legacy/LegacyMath.h"
#include "qmr/script/MathScriptPanel.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/code/CodeEditor.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/IconSourceText.h"
#include "zarn/gui/wx/icons/ImageWidget.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/gui/wx/menu/AuiToolbarArt.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/menu/ScrolledMenu.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/resource/AppObject.h"

#include <algorithm>
#include <string>

namespace channels {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

// The keys under which the sash states are saved between sessions; a state stored under another
// key would not be found.
constexpr const char16_t* kMainSplitterKey = u"ChannelEditorPageMath/splitter/main";
constexpr const char16_t* kEditorSplitterKey = u"ChannelEditorPageMath/splitter/editor";
// The rows a channel menu shows before it scrolls.
constexpr int kChannelMenuRows = 20;

gw::Icon themedIcon(const char16_t* name)
{
    // Without an application there are no resources to draw from.
    return zarn::AppObject::instance() != nullptr ? gw::Icon(zarn::findThemedResource(String(name))) : gw::Icon();
}

gw::Icon textIcon(const String& text)
{
    return gw::Icon(std::make_shared<gw::IconSourceText>(wxSize(16, 16), text, 12));
}

String mathLabel(const char16_t* text)
{
    return zarn::translate(String(text)).str();
}

// The text's length in the editor's positions (UTF-8 bytes).
int editorLength(const String& text)
{
    // The result can be larger than the text's own size: "π" followed by a space gives 3, two
    // bytes for the letter and one for the space. Caret and indicator positions must therefore go
    // through here.
    return static_cast<int>(gw::toWx(text).utf8_str().length());
}

// Parses the script over a tree that accepts quoted channel names.
qmr::MathParseResult parseWithNames(const String& script, qmr::OpaliteMath::SyntaxTree& tree,
                                    std::vector<qmr::MathSourceSpan>* spans)
{
    // Has to be set before parsing, or the quoted names would not be accepted. The spans may be
    // null when the caller does not need them.
    tree.allowChannelNames(true);
    return qmr::OpaliteMath::parseSetupScript(script, tree, spans);
}

// Whether the script compiles into tokens, without showing anything.
bool compiles(const String& script)
{
    try {
        qmr::OpaliteMath::SyntaxTree tree;
        if (!parseWithNames(script, tree, nullptr).ok || !tree.errors().empty())
            return false;
        std::vector<qmr::LegacyMathToken> tokens;
        // Run only to see whether it throws: a script can parse and still fail to become tokens.
        // Nothing here touches the page's slot maps, unlike checkScript, so applyInputs can ask in
        // the middle of its step.
        qmr::OpaliteMath::programText(tree, tokens);
        return true;
    } catch (const zarn::Exception&) {
        return false;
    }
}

} // namespace

ChannelEditorPageMath::ChannelEditorPageMath(wxWindow* parent)
    : ChannelEditorPage(parent), checkTimer_(this, kCheckTimerId)
{
    mainSplitter_ = new gw::SplitterLayout(this);
    editorSplitter_ = new gw::SplitterLayout(this);
    secondPane_ = new gw::Panel(this);
    toolBar_ = new gw::AuiToolBar(this);
    toolBar_->SetArtProvider(new gw::AuiToolbarArt);
    heading_ = new gw::LabelDivider(this, mathLabel(u"Maths Function"));
    zarn::AssignHelpId(gw::helpId("ChannelEditorPageMath/box"), heading_);
    scriptPanel_ = new qmr::MathScriptPanel(this);
    zarn::AssignHelpId(gw::helpId("ChannelEditorPageMath/code"), scriptPanel_);
    status_ = new gw::IconLabel(this, themedIcon(u"tick.png"), mathLabel(u"No Errors"));
    // A long message wraps under the editor rather than running past it.
    status_->label()->setWrap(true);
    zarn::AssignHelpId(gw::helpId("ChannelEditorPageMath/scriptStatus"), status_);
    inputsHeading_ = new gw::LabelDivider(this, mathLabel(u"Inputs"));
    zarn::AssignHelpId(gw::helpId("ChannelEditorPageMath/inputsLabel"), inputsHeading_);
    const int gap = gw::scaleByDpi(this, 5);
    inputsGrid_ = new wxGridBagSizer(gap, gap);
    buildToolBar();

    auto* column = new wxBoxSizer(wxVERTICAL);
    // Kept besides its place in the splitter, because relayout has to lay out both columns
    // directly.
    scriptColumn_ = column;
    column->Add(toolBar_, 0, wxEXPAND);
    column->Add(scriptPanel_, 1, wxEXPAND);
    column->Add(status_, 0, wxEXPAND | wxTOP, gap);
    column->SetMinSize(wxSize(-1, gw::scaleByDpi(this, 80)));
    auto* inputs = new wxBoxSizer(wxVERTICAL);
    inputsColumn_ = inputs;
    inputs->Add(inputsHeading_, 0, wxEXPAND | wxBOTTOM, gap);
    inputs->Add(inputsGrid_, 0, wxEXPAND);
    editorSplitter_->split(column, inputs, false);
    mainSplitter_->split(editorSplitter_, secondPane_, true);
    // Room for four long numbers side by side wherever the sash is dragged;
    // the page itself asks only what its rows need, so that it fits beside
    // the channel list in the program's first window.
    const int numberWidth = GetTextExtent(wxS("9999999999999999999")).x;
    mainSplitter_->setLeastDragLength(0, 4 * numberWidth + 32);
    // The empty pane keeps a narrow width: a wider page widens the editor.
    mainSplitter_->setPaneSizes(-1, gw::standardSpacing());

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading_, 0, wxEXPAND | wxBOTTOM, gap);
    sizer->Add(mainSplitter_, 1, wxEXPAND);
    SetSizer(sizer);
    // Comes after the splits and the default pane sizes, so that a saved state replaces the
    // defaults and is not overwritten by them.
    splitterSettings().loadFromApp();

    scriptPanel_->editor()->textChanged.connect(this, &ChannelEditorPageMath::onScriptEdited);
    scriptPanel_->editor()->focusLost.connect(this, &ChannelEditorPageMath::onScriptCommitted);
    // Bound to the timer's own id, so events of other timers do not start a check.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onCheckTimer(); }, kCheckTimerId);
}

// The script panel was given a plain pointer to mathInfo_, so it is cleared first and the object
// released last. The splitters can still be read for saving, as wxWidgets destroys child windows
// only in the base destructor. The timer and the model's signals are cut off before the page's
// members go.
ChannelEditorPageMath::~ChannelEditorPageMath()
{
    scriptPanel_->setMathInfo(nullptr);
    splitterSettings().saveToApp();
    checkTimer_.Stop();
    modelReset_.disconnect();
    modelRowsRemoved_.disconnect();
    modelRowsChanged_.disconnect();
    mathInfo_.reset();
}

// Used both for loading in the constructor and for saving in the destructor, so the two agree on
// the keys.
zarn::SettingsPropertyList ChannelEditorPageMath::splitterSettings()
{
    zarn::SettingsPropertyList list;
    list.add(mainSplitter_->stateSetting(kMainSplitterKey));
    list.add(editorSplitter_->stateSetting(kEditorSplitterKey));
    return list;
}

// Gives each tool a fresh control id and keeps it in tools_, where onTool finds it again. Operator
// tools carry the text they insert, which also serves as their icon; menu tools carry an empty
// text and are told apart by their kind.
void ChannelEditorPageMath::buildToolBar()
{
    struct OperatorTool {
        const char16_t* label;
        const char16_t* text;
    };
    static constexpr OperatorTool kOperators[] = {
        {u"Input 1", u"$1"}, {u"Input 2", u"$2"}, {u"Input 3", u"$3"},       {u"Plus", u"+"},
        {u"Minus", u"-"},    {u"Divide", u"/"},   {u"Multiply", u"*"}, {u"Exponentiate", u"**"},
    };
    for (const OperatorTool& entry : kOperators) {
        Tool tool{ToolKind::Operator, mathLabel(entry.label), String(entry.text), wxWindow::NewControlId()};
        const String tip = zarn::translate(u"Insert Operator: %0").arg(tool.label).str();
        toolBar_->AddTool(tool.id, gw::toWx(tool.label), textIcon(tool.text).bitmapBundle(), gw::toWx(tip));
        tools_.push_back(std::move(tool));
    }
    struct MenuTool {
        ToolKind kind;
        const char16_t* label;
        const char16_t* tip;
    };
    static constexpr MenuTool kMenus[] = {
        {ToolKind::Constant, u"Constant", u"Insert Constant"},
        {ToolKind::Function, u"Function", u"Insert Function"},
        {ToolKind::Channel, u"Channel", u"Insert Channel"},
    };
    for (const MenuTool& entry : kMenus) {
        Tool tool{entry.kind, mathLabel(entry.label), String(), wxWindow::NewControlId()};
        const gw::Icon icon = entry.kind == ToolKind::Constant   ? textIcon(u"\u03C0")
                              : entry.kind == ToolKind::Function ? textIcon(u"f(x)")
                                                                 : themedIcon(u"channels.png");
        toolBar_->AddTool(tool.id, gw::toWx(tool.label), icon.bitmapBundle(), gw::toWx(mathLabel(entry.tip)));
        tools_.push_back(std::move(tool));
    }
    // Belongs after the last AddTool: the toolbar lays out its tools here, and toolMenuPosition
    // depends on their rectangles.
    toolBar_->Realize();
    // Bound without an id, so one handler serves all the tools; onTool ignores an id that is not
    // in tools_.
    toolBar_->Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { onTool(event.GetId()); });
}

void ChannelEditorPageMath::onTool(int id)
{
    const auto tool = std::find_if(tools_.begin(), tools_.end(), [id](const Tool& t) { return t.id == id; });
    if (tool == tools_.end())
        return;
    if (tool->kind == ToolKind::Operator)
        insertTool(*tool);
    else
        openToolMenu(*tool);
}

// Tool rectangles are relative to the toolbar, but the menus are placed relative to the page, so
// the toolbar's position is added when the page is its parent. With the toolbar at y 20 and a tool
// ending at 27, the menu opens at y 47.
wxPoint ChannelEditorPageMath::toolMenuPosition(int id) const
{
    const wxRect rect = toolBar_->GetToolRect(id);
    const wxPoint below(rect.GetLeft(), rect.GetBottom());
    return toolBar_->GetParent() == this ? toolBar_->GetPosition() + below : below;
}

void ChannelEditorPageMath::openToolMenu(const Tool& tool)
{
    const wxPoint at = toolMenuPosition(tool.id);
    if (tool.kind == ToolKind::Constant) {
        gw::MenuPopup menu;
        const auto& constants = qmr::OpaliteMath::setupConstants();
        // The items keep the index rather than a reference to the constant; insertConstant looks
        // it up again and checks its range.
        for (size_t i = 0; i < constants.size(); ++i)
            menu.appendItem(gw::toWx(constants[i].name), [this, i] { insertConstant(i); });
        // PopupMenu returns only once the menu has closed, which is why this menu can live on the
        // stack.
        PopupMenu(&menu, at);
        return;
    }
    if (tool.kind == ToolKind::Function) {
        gw::MenuPopup menu;
        // This model is released when the method ends, so the items keep only the row number and
        // insertFunction fetches the model again. That relies on both calls listing the functions
        // in the same order.
        const auto functions = qmr::OpaliteMath::setupFunctionModel();
        for (int row = 0; row < functions->rowCount(); ++row)
            menu.appendItem(gw::toWx(functions->function(row)->signature), [this, row] { insertFunction(row); });
        PopupMenu(&menu, at);
        return;
    }
    // This menu stays open after the method returns, so it is created on the heap and destroys
    // itself when it closes.
    auto* menu = new gw::ScrolledMenu(this);
    menu->setDestroyOnClose();
    const wxBitmap icon = themedIcon(u"channels.png").bitmapBundle().GetBitmapFor(this);
    qmr::MathInfoRef info;
    if (mathInfo_)
        mathInfo_->getMathInfo(info);
    // Without a math info the menu opens empty. Each item copies the channel's name, since the
    // info is only held until this method returns.
    if (info)
        for (const auto& channel : info->channels)
            if (channel)
                menu->addItem(channel->name, icon, [this, name = channel->name] { insertChannel(name); });
    // The scrolled menu is placed in screen coordinates, unlike the two popups above. The
    // rectangle has no height because the point already lies at the tool's lower edge.
    const wxPoint screen = ClientToScreen(at);
    menu->popup(wxRect(screen, wxSize(toolBar_->GetToolRect(tool.id).GetWidth(), 0)), kChannelMenuRows);
    menu->Show();
}

// The caret offset counts in the editor's byte positions from where the caret stood before the
// insertion, so callers measure it with editorLength. The start must be read first, because
// inserting may move the caret.
void ChannelEditorPageMath::insertAt(const String& text, int caretOffset)
{
    const int start = scriptPanel_->caretPosition();
    scriptPanel_->insertAtCaret(text);
    scriptPanel_->setCaret(start + caretOffset);
}

void ChannelEditorPageMath::insertTool(const Tool& tool)
{
    // The trailing space keeps the next insertion apart: the tools for $1 and + used in turn give
    // "$1 + ".
    const String text = tool.text + u" ";
    insertAt(text, editorLength(text));
}

void ChannelEditorPageMath::insertConstant(size_t index)
{
    const auto& constants = qmr::OpaliteMath::setupConstants();
    if (index >= constants.size())
        return;
    const String text = constants[index].name + u" ";
    insertAt(text, editorLength(text));
}

// Inserts the call with its commas in place and puts the caret just after the opening bracket. A
// function f with three arguments gives "f(, , ) "; with one or none it gives "f() ". A row
// without a function inserts nothing.
void ChannelEditorPageMath::insertFunction(int row)
{
    const auto functions = qmr::OpaliteMath::setupFunctionModel();
    const qmr::MathFunction* function = functions->function(row);
    if (function == nullptr)
        return;
    const String opening = function->name + u"(";
    String text = opening;
    for (int32_t n = 1; n < function->argumentCount; ++n)
        text += u", ";
    text += u") ";
    insertAt(text, editorLength(opening));
}

void ChannelEditorPageMath::insertChannel(const String& name)
{
    // The quotes mark the text as a channel name, the form parseWithNames allows besides $1.
    const String text = u"'" + name + u"' ";
    insertAt(text, editorLength(text));
}

void ChannelEditorPageMath::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    // A copy: the conversion may replace what the argument refers to.
    const zarn::GuardedPtr<Channel> target = channel;
    if (Channel* live = target.get()) {
        // When converting, the sensor type is changed before the base page binds the channel, so
        // the binding meets a maths sensor.
        if (converting())
            live->setSensorType(TID_MATHS);
        SetupModel* setup = live->setup();
        setSetup(setup != nullptr ? std::static_pointer_cast<Setup>(setup->shared_from_this()) : nullptr);
    } else {
        setSetup(nullptr);
    }
    // The names are rebuilt before the base page takes the channel, so that whatever it refreshes
    // already finds the new setup's table. Without a channel the table is dropped.
    rebuildMathInfo();
    ChannelEditorPage::setChannel(target);
}

Setup* ChannelEditorPageMath::liveSetup() const
{
    // The page never keeps the setup alive; the document holds it while it is open.
    return setup_.lock().get();
}

// Compares first, so moving between channels of the same setup leaves the model's signals
// connected as they are.
void ChannelEditorPageMath::setSetup(const std::shared_ptr<Setup>& setup)
{
    if (setup_.lock() == setup)
        return;
    setup_ = setup;
    connectChannelModel();
}

// The old connections go first, even when there is no new model; otherwise changes in the former
// setup would still rebuild this page's names. Another kind of channel model gets no connections,
// as the signals belong to the unified one.
void ChannelEditorPageMath::connectChannelModel()
{
    modelReset_.disconnect();
    modelRowsRemoved_.disconnect();
    modelRowsChanged_.disconnect();
    const std::shared_ptr<Setup> setup = setup_.lock();
    auto* model = setup ? dynamic_cast<UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
    if (model == nullptr)
        return;
    modelReset_ = model->reset.connect(this, &ChannelEditorPageMath::rebuildMathInfo);
    modelRowsRemoved_ = model->rowsRemoved.connect(this, [this] { rebuildMathInfo(); });
    // A rename changes a row in place: the table's names follow it too.
    modelRowsChanged_ =
        model->rowsChanged.connect(this, [this](const std::vector<UnifiedChannel*>&) { rebuildMathInfo(); });
}

// The panel holds a plain pointer, so it is given the new table, or null, before the old one is
// destroyed by the assignment. Swapping the two steps would leave it pointing at a freed object
// for a moment.
void ChannelEditorPageMath::rebuildMathInfo()
{
    std::unique_ptr<SetupMathInfo> next;
    if (!setup_.expired())
        next = std::make_unique<SetupMathInfo>(setup_);
    scriptPanel_->setMathInfo(next.get());
    mathInfo_ = std::move(next);
}

void ChannelEditorPageMath::setStatus(const String& icon, const String& text, const String& tip)
{
    status_->icon()->setIcon(themedIcon(icon.c_str()));
    status_->label()->SetLabel(gw::toWx(text));
    // Set on the label and the icon too: they cover the status line, and the tooltip shown is that
    // of the window under the mouse.
    status_->SetToolTip(gw::toWx(tip));
    status_->label()->SetToolTip(gw::toWx(tip));
    status_->icon()->SetToolTip(gw::toWx(tip));
    status_->Layout();
}

// Marks each diagnostic that has a place in the text; a negative position means it has none.
// Positions count in the string's units and are converted to the editor's bytes: in "π+*" an error
// at position 2 is marked from byte 3.
void ChannelEditorPageMath::markDiagnostics(const std::vector<qmr::MathParseResult>& diagnostics)
{
    // The editor's indicator 0 carries the theme's error mark.
    gw::CodeEditor* editor = scriptPanel_->editor();
    const String text = scriptPanel_->getText();
    editor->SetIndicatorCurrent(0);
    editor->IndicatorClearRange(0, editor->GetLength());
    for (const qmr::MathParseResult& diagnostic : diagnostics) {
        if (diagnostic.position < 0)
            continue;
        // Start and end are clamped to the text, and a mark covers at least one byte. At the very
        // end of the text nothing remains to cover, so the length becomes 0.
        const size_t start = std::min(static_cast<size_t>(diagnostic.position), text.size());
        const size_t end = std::min(start + static_cast<size_t>(std::max(diagnostic.length, 1)), text.size());
        const int from = editorLength(text.substr(0, start));
        const int length = std::max(editorLength(text.substr(start, end - start)), 1);
        editor->IndicatorFillRange(from, std::min(length, std::max(editor->GetLength() - from, 0)));
    }
}

// Parses the editor's text, shows the outcome and returns true only for a script without errors;
// only then are the caller's tokens filled. Names and slot count are renewed after each parse,
// while occurrenceSlots_ and readSlots_ change only once the text has become tokens. A half-typed
// script therefore keeps the input rows of the last valid one. It writes nothing to the document.
bool ChannelEditorPageMath::checkScript(std::vector<qmr::LegacyMathToken>& tokens)
{
    try {
        qmr::OpaliteMath::SyntaxTree tree;
        std::vector<qmr::MathSourceSpan> spans;
        const qmr::MathParseResult parsed = parseWithNames(scriptPanel_->getText(), tree, &spans);
        scriptPanel_->setReferences(spans);
        // The parse failure goes in front of the tree's own errors, the same order the messages
        // take below.
        std::vector<qmr::MathParseResult> diagnostics = tree.errors();
        if (!parsed.ok)
            diagnostics.insert(diagnostics.begin(), parsed);
        markDiagnostics(diagnostics);

        namedSlots_ = tree.channelNames();
        slotNames_.clear();
        // The reverse of namedSlots_, because updateInputs goes by slot and needs the name. A slot
        // without an entry is a plain $ input.
        for (const auto& [name, slot] : namedSlots_)
            slotNames_[slot] = name;
        // Counts up to the highest slot, gaps included: a script that reads $1 and $3 gives 3. The
        // test for no indices comes first, as there is then no highest one.
        slotCount_ = tree.usedIndices().empty() ? 0 : tree.highestIndex() + 1;

        std::vector<String> messages;
        if (!parsed.ok && !parsed.message.empty())
            messages.push_back(parsed.message);
        for (const qmr::MathParseResult& error : tree.errors())
            messages.push_back(error.message);
        String all;
        for (const String& message : messages)
            all += (all.empty() ? String() : String(u"\n")) + message;

        if (parsed.ok && messages.empty()) {
            std::vector<qmr::LegacyMathToken> program;
            qmr::OpaliteMath::programText(tree, program);
            occurrenceSlots_.clear();
            readSlots_.clear();
            int occurrence = 0;
            // A token whose kind is zero or negative reads an input, and its negated value is the
            // slot. Reads are numbered from one in program order: reads of $1, $3 and $1 map 1 to
            // slot 0, 2 to slot 2 and 3 to slot 0, and leave slots 0 and 2 in readSlots_.
            // applyInputs writes its references by these numbers.
            for (const qmr::LegacyMathToken& token : program)
                if (token.kind <= 0) {
                    const auto slot = static_cast<size_t>(-token.kind);
                    occurrenceSlots_[++occurrence] = slot;
                    readSlots_.insert(slot);
                }
            qmr::LegacyMathExpression printed;
            printed.tokens = program;
            String interpretation;
            qmr::translateLegacyMathScript(printed, interpretation);
            // Moved out only after the interpretation has been printed: if that throws, the method
            // returns false and the caller's tokens are unchanged.
            tokens = std::move(program);
            setStatus(u"tick.png", mathLabel(u"No Errors"),
                      zarn::translate(u"Maths Interpretation:\n%0").arg(interpretation).str());
            return true;
        }
        // A single message is shown in the line itself. For several the line is general and the
        // tooltip lists them, one to a line.
        const String text = messages.size() == 1 ? zarn::translate(u"Error: %0").arg(messages.front()).str()
                                                 : mathLabel(u"Errors in Maths");
        setStatus(u"cross.png", text, all);
        return false;
    } catch (const zarn::Exception& error) {
        setStatus(u"cross.png", mathLabel(u"Exception"), error.message());
        return false;
    }
}

zarn::GuardedPtr<Channel> ChannelEditorPageMath::namedChannel(const String& name) const
{
    const std::shared_ptr<Setup> setup = setup_.lock();
    auto* model = setup ? dynamic_cast<UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
    return zarn::GuardedPtr<Channel>(model != nullptr ? model->findByName(name) : nullptr);
}

zarn::GuardedPtr<Channel> ChannelEditorPageMath::storedInput(size_t slot) const
{
    const zarn::RCPtr<SetupItem> channelItem = getSetupChannelItem();
    const std::shared_ptr<Setup> setup = setup_.lock();
    auto* model = setup ? dynamic_cast<UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
    if (!channelItem || model == nullptr)
        return {};
    zarn::RCPtr<SetupItem> input;
    // The choice stored for the slot decides, even when its reference is empty; the occurrences
    // are searched only when there is no choice item. The first read of the slot is enough, since
    // applyInputs gives each read of a slot the same target.
    if (const zarn::RCPtr<SetupItem> choice = channelItem->item(TID_CHANNEL, static_cast<int>(slot))) {
        input = choice->getReference(1);
    } else {
        // Older documents bind inputs only through the occurrence references.
        for (const auto& [occurrence, read] : occurrenceSlots_)
            if (read == slot) {
                input = channelItem->getReference(static_cast<uint16_t>(occurrence));
                break;
            }
    }
    return zarn::GuardedPtr<Channel>(input ? model->unifiedOfItem(input) : nullptr);
}

void ChannelEditorPageMath::createRow(size_t slot)
{
    // The entry must exist already; updateInputs resizes rows_ before it calls this.
    InputRow& row = rows_[slot];
    row.label = new gw::Label(this, zarn::translate(u"Input $%1").arg(static_cast<int64_t>(slot + 1)).str());
    row.picker = new ChannelPicker(this);
    if (const std::shared_ptr<Setup> setup = setup_.lock())
        if (auto* model = dynamic_cast<UnifiedChannelModel*>(&setup->channelModel()))
            row.picker->setChannelModel(model->getFilterModel(kInputPickerFlags));
    // The callers of updateInputs hold the updating guard, so filling the picker from there does
    // not come back through applyInputs as a user's choice.
    row.picker->channelChanged.connect(this, [this] { applyInputs(); });
    row.errorIcon = new gw::ImageWidget(this, themedIcon(u"error.png"));
    row.errorLabel = new gw::Label(this, mathLabel(u"Error"));
    row.errorLabel->setWrap(true);
    row.sizer = new wxBoxSizer(wxHORIZONTAL);
    row.sizer->Add(row.picker, 1, wxEXPAND);
    row.sizer->Add(row.errorIcon, 0, wxALIGN_CENTER_VERTICAL);
    row.sizer->Add(row.errorLabel, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, gw::scaleByDpi(this, 5));
    // The grid row is the slot itself, so a skipped slot leaves its row empty and the others stay
    // in place.
    const int at = static_cast<int>(slot);
    inputsGrid_->Add(row.label, wxGBPosition(at, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    inputsGrid_->Add(row.sizer, wxGBPosition(at, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxEXPAND);
    if (!inputsGrid_->IsColGrowable(1))
        inputsGrid_->AddGrowableCol(1, 1);
}

// Removes the row's windows but keeps its entry, so that higher slots keep their index. Detaching
// a sizer does not delete it, hence the explicit delete.
void ChannelEditorPageMath::clearRow(size_t slot)
{
    InputRow& row = rows_[slot];
    if (row.sizer == nullptr)
        return;
    inputsGrid_->Detach(row.label);
    inputsGrid_->Detach(row.sizer);
    // The row sizer no longer belongs to the grid; its windows go one by one.
    row.sizer->Clear(false);
    delete row.sizer;
    row.label->Destroy();
    row.picker->Destroy();
    row.errorIcon->Destroy();
    row.errorLabel->Destroy();
    // Back to null pointers, which is how updateInputs, scriptWithNames and applyInputs recognise
    // a slot without a row.
    row = InputRow();
}

void ChannelEditorPageMath::removeRowsFrom(size_t slot)
{
    // Runs from the last row down to the given slot: with 4 rows and slot 2 it clears 3, then 2.
    // The test comes before the decrement, so slot 0 works with the unsigned index.
    for (size_t i = rows_.size(); i-- > slot;)
        clearRow(i);
    rows_.resize(std::min(rows_.size(), slot));
    // Column 1 has no items once the last row is gone; createRow makes it growable again with the
    // next row.
    if (rows_.empty() && inputsGrid_->IsColGrowable(1))
        inputsGrid_->RemoveGrowableCol(1);
}

// Brings the rows in line with the slots found by checkScript. It must run under the updating
// guard, because it sets channels in pickers whose signal leads to applyInputs.
void ChannelEditorPageMath::updateInputs()
{
    bool changed = false;
    size_t lastRead = 0;
    // The slots read at the last valid check, also while the text has fewer.
    const size_t slots = std::max(slotCount_, readSlots_.empty() ? size_t{0} : *readSlots_.rbegin() + 1);
    // With slots 0 and 2 read, slot 1 loses its row if it had one, lastRead ends at 3, and entries
    // from 3 on are removed below.
    for (size_t slot = 0; slot < slots; ++slot) {
        if (readSlots_.count(slot) == 0) {
            // A slot the program stopped reading shows no row, also below the last one read.
            if (slot < rows_.size() && rows_[slot].sizer != nullptr) {
                clearRow(slot);
                changed = true;
            }
            continue;
        }
        const auto named = slotNames_.find(slot);
        const bool isNamed = named != slotNames_.end();
        // A name in the script decides the channel by itself; the stored choice is consulted only
        // for a plain $ input.
        const zarn::GuardedPtr<Channel> found = isNamed ? namedChannel(named->second) : storedInput(slot);
        lastRead = slot + 1;
        if (rows_.size() <= slot)
            rows_.resize(slot + 1);
        // Taken after the resize, which may move the entries; createRow does not resize, so the
        // reference holds for the rest of the turn.
        InputRow& row = rows_[slot];
        if (row.sizer == nullptr) {
            createRow(slot);
            changed = true;
        }
        if (found)
            row.picker->setChannel(found);
        else
            row.picker->clearChannel();
        if (isNamed && !found)
            row.errorLabel->SetLabel(gw::toWx(zarn::translate(u"Missing channel '%0'").arg(named->second).str()));
        // The input of a named slot is changed in the script, so its picker only shows the result.
        row.picker->Enable(!isNamed);
        row.label->Enable(!isNamed);
        const bool missing = isNamed && !found;
        // Show returns true only when the visibility really changed, so the page is laid out again
        // just when needed. The |= operator still runs each call, where || would skip the later
        // ones.
        changed |= row.picker->Show(!missing);
        changed |= row.errorIcon->Show(missing);
        changed |= row.errorLabel->Show(missing);
    }
    if (rows_.size() > lastRead) {
        removeRowsFrom(lastRead);
        changed = true;
    }
    if (changed)
        relayout();
}

// Looks for the script in three places in turn: the source text, the long text, and at last the
// stored tokens of an older document turned back into a script. Without a sensor, or with tokens
// that cannot be read, the result is empty.
String ChannelEditorPageMath::loadScript()
{
    const zarn::RCPtr<SetupItem>& sensor = sensorItem();
    if (!sensor)
        return {};
    std::u16string text;
    sensor->getUtf16(VID_MATH_FUNCTION_SRC, text);
    if (text.empty())
        sensor->getUtf16(VID_LONG_VARSTR, text);
    if (!text.empty() || !sensor->storeItem())
        return String(std::move(text));
    qmr::LegacyMathExpression legacy;
    if (!legacy.readTokens(sensor->storeItem()))
        return {};
    String legacyText;
    legacy.toScript(legacyText);
    String translation;
    try {
        qmr::translateLegacyMathScript(legacy, translation);
    } catch (const zarn::Exception&) {
        // A list that does not parse is shown as it reads; the check says what is wrong.
        return legacyText;
    }
    // Reported only when the translation reads differently from the plain listing, so the user
    // learns of a changed notation. Without a live setup there is nowhere to report it, and the
    // translation is returned all the same.
    if (translation != legacyText)
        if (Setup* setup = liveSetup())
            setup->setupCheckModel().reportAdhoc(
                zarn::translate(u"Interpreted legacy Maths script \"%0\" as \"%1\"").arg(legacyText).arg(translation).str(),
                SetupLocation(getSetupChannelItem()));
    return translation;
}

// Gives the script with the names of the bound channels supplied as its arguments. Arguments count
// from one: a channel picked in row 0 is passed as argument 1. Slots without a picker or a channel
// are left out, and a script that fails the check is returned as typed.
String ChannelEditorPageMath::scriptWithNames()
{
    const String text = scriptPanel_->getText();
    qmr::OpaliteMath::ScriptCheck check = qmr::OpaliteMath::checkScript(text);
    if (!check.ok)
        return text;
    for (size_t slot = 0; slot < rows_.size(); ++slot) {
        const InputRow& row = rows_[slot];
        if (row.picker == nullptr)
            continue;
        if (const Channel* bound = row.picker->getChannel().get())
            check.addArgument(static_cast<uint32_t>(slot + 1), bound->name());
    }
    return check.joinedText();
}

// Called only inside an undo step and under the updating guard. Unsharing can hand back a
// different item from the one the page is bound to, and writing to the old one would miss the
// channel's own sensor.
void ChannelEditorPageMath::storeScriptTexts()
{
    SetupChannel* setupChannel = getSetupChannel().get();
    if (setupChannel == nullptr)
        return;
    const zarn::RCPtr<SetupItem> sensor = setupChannel->unshareSensor();
    if (!sensor)
        return;
    // A sensor of its own: the page listens to the new item from now on.
    if (sensor != sensorItem())
        ChannelEditorPage::setChannel(channel());
    sensor->setStringIfChanged(VID_LONG_VARSTR, scriptWithNames());
    sensor->setStringIfChanged(VID_MATH_FUNCTION_SRC, scriptPanel_->getText());
}

// Expects the tokens of a checkScript that returned true. Texts and tokens are written in one
// step, so undo brings back a matching pair. The rows are refreshed under the same guard, even
// when there was no channel to write to.
void ChannelEditorPageMath::applyScript(const std::vector<qmr::LegacyMathToken>& tokens)
{
    const Updating guard(*this);
    Channel* bound = channel().get();
    Setup* setup = liveSetup();
    if (bound != nullptr && setup != nullptr && getSetupChannel()) {
        SetupUndoStep::run(*setup, mathLabel(u"Changed Maths Script"), [&](SetupUndoScope&) {
            SetupChannel* setupChannel = getSetupChannel().get();
            const zarn::RCPtr<SetupItem> sensor = setupChannel != nullptr ? setupChannel->unshareSensor() : nullptr;
            if (!sensor)
                return;
            storeScriptTexts();
            // Tokens the store cannot hold are left out and reported.
            if (!writeMathsTokens(*sensor, tokens).empty())
                setup->setupCheckModel().reportAdhocError(
                    mathLabel(u"Internal Error: Unexpected OID when applying Maths equation to opalite"),
                    SetupLocation(getSetupChannelItem()));
        });
    }
    updateInputs();
}

// Stores the picked channels twice: as one choice per slot under the channel item, and as one
// numbered reference per read in the program. The second loop copies from the choices, so it must
// follow the first.
void ChannelEditorPageMath::applyInputs()
{
    if (updating())
        return;
    Channel* bound = channel().get();
    Setup* setup = liveSetup();
    if (bound == nullptr || setup == nullptr || !getSetupChannel())
        return;
    const Updating guard(*this);
    SetupUndoStep::run(*setup, mathLabel(u"Changed Maths Channel Input"), [&](SetupUndoScope&) {
        const zarn::RCPtr<SetupItem> channelItem = getSetupChannelItem();
        if (!channelItem)
            return;
        const int rowCount = static_cast<int>(rows_.size());
        // Only grows the list of choices; those beyond the present rows stay as they are.
        if (channelItem->itemCount(TID_CHANNEL) < rowCount)
            if (const zarn::RCPtr<SetupGroup> choices = channelItem->group(TID_CHANNEL, 1))
                choices->resize(rowCount);
        for (int i = 0; i < rowCount; ++i) {
            const zarn::RCPtr<SetupItem> choice = channelItem->item(TID_CHANNEL, i);
            ChannelPicker* picker = rows_[static_cast<size_t>(i)].picker;
            // A slot the script does not read keeps its choice for when it does again.
            if (!choice || picker == nullptr)
                continue;
            zarn::RCPtr<SetupItem> target;
            // An empty picker, or a channel without a setup channel behind it, leaves the target
            // null, and the choice's reference is then written empty.
            if (Channel* picked = picker->getChannel().get())
                if (SetupChannel* output = picked->partChannel().get())
                    target = output->item();
            choice->setNamedReference(1, target);
        }
        // Goes through all the reference numbers, not just those in use, so leftovers of a longer
        // script are emptied. For reads of $1, $3 and $1, references 1 and 3 get the choice of
        // slot 0, 2 gets that of slot 2, and the rest get none.
        for (int k = 1; k <= kLastInputReference; ++k) {
            const auto read = occurrenceSlots_.find(k);
            zarn::RCPtr<SetupItem> target;
            if (read != occurrenceSlots_.end() && read->second < rows_.size())
                if (const zarn::RCPtr<SetupItem> choice =
                        channelItem->item(TID_CHANNEL, static_cast<int>(read->second)))
                    target = choice->getReference(1);
            channelItem->setNamedReference(static_cast<uint16_t>(k), target);
        }
        // A script that does not compile keeps the texts that match the stored tokens.
        if (compiles(scriptPanel_->getText()))
            storeScriptTexts();
    });
}

// A running timer is not started again, so the check comes a fixed delay after the first change
// and does not wait for a pause in typing.
void ChannelEditorPageMath::onScriptEdited()
{
    if (updating() || checkTimer_.IsRunning())
        return;
    checkTimer_.StartOnce(kCheckDelayMs);
}

// Only looks: the tokens are dropped and nothing is stored until the editor loses the focus.
void ChannelEditorPageMath::onCheckTimer()
{
    const Updating guard(*this);
    std::vector<qmr::LegacyMathToken> scratch;
    checkScript(scratch);
    updateInputs();
}

// A script with errors is not stored, but the inputs are still applied, using the reads of the
// last valid check.
void ChannelEditorPageMath::onScriptCommitted()
{
    if (updating())
        return;
    std::vector<qmr::LegacyMathToken> tokens;
    Setup* setup = liveSetup();
    // Compared again after the script is applied, to learn whether that recorded a step.
    const uint32_t before = setup != nullptr ? setup->undoIndex() : 0;
    if (checkScript(tokens))
        applyScript(tokens);
    // Fetched anew, because the pointer does not keep the setup alive across the writes in
    // between.
    setup = liveSetup();
    // The inputs join the script's step only when this commit made one: an
    // unnamed scope would otherwise continue whatever step came last, or open
    // a macro of its own, which clears the history when it records.
    if (setup != nullptr && setup->undoIndex() != before) {
        SetupUndoScope joined(*setup, SetupUndoScope::Unnamed);
        applyInputs();
    } else {
        applyInputs();
    }
}

// Reloads the editor from the sensor, then checks the text so that status and rows match it.
// Setting the text can raise the editor's change signal, which the guard keeps from starting the
// timer.
void ChannelEditorPageMath::update()
{
    if (updating())
        return;
    const Updating guard(*this);
    Channel* bound = channel().get();
    bool editable = false;
    auto* editor = scriptPanel_->editor();
    // Must be lifted before the text is set, since a read-only editor ignores the change. The
    // right state is put back once the text is in.
    editor->SetReadOnly(false);
    if (sensorItem()) {
        scriptPanel_->setText(loadScript());
        // Channels flagged FixedInput show their script but cannot be edited, and the toolbar is
        // hidden for them.
        editable = bound != nullptr && (bound->kindFlags() & ChannelKind::FixedInput) == 0;
    } else {
        scriptPanel_->setText(String());
    }
    editor->SetReadOnly(!editable);
    scriptPanel_->Enable(editable);
    toolBar_->Enable(editable);
    toolBar_->Show(editable);

    std::vector<qmr::LegacyMathToken> scratch;
    checkScript(scratch);
    updateInputs();

    // A script read from an older form is shown as today's; it is stored with
    // the user's next edit of it.
    relayout();
}

// Needed after rows come, go or change what they show; update also calls it after showing or
// hiding the toolbar.
void ChannelEditorPageMath::relayout()
{
    Layout();
    // The splitters place their panes only when a pane's rectangle moves:
    // what changed inside a pane is laid out here.
    scriptColumn_->Layout();
    inputsColumn_->Layout();
}

} // namespace channels
