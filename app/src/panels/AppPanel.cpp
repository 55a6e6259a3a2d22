#include "panels/AppPanel.h"

#include <stdexcept>

#include <wx/sizer.h>

#include "frame/AppMainFrame.h"
#include "panels/ActiveAppPanel.h"
#include "panels/docking/DockEvents.h"
#include "panels/docking/DockPanel.h"
#include "panels/docking/DockWindowSerialization.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowInfo.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/SettingsChangedEvent.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/properties/EditorBinding.h"
#include "zarn/gui/wx/support/WindowImage.h"
#include "zarn/property/MemberProperty.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <setup/document/Setup.h>

namespace vantic::panels {

namespace gw = zarn::gui::wx;

AppPanel::AppPanel(wxWindow* parent, long style, const wxString& name) : Panel(parent, name, style)
{
    SetMinSize(wxSize(10, 10));
    // The panel's events chain straight to the window's: the Panel's own
    // erase and paint handling is not the tabs' (they paint themselves).
    Unbind(wxEVT_ERASE_BACKGROUND, &Panel::onEraseBackground, static_cast<Panel*>(this));
    Unbind(wxEVT_PAINT, &Panel::onPaint, static_cast<Panel*>(this));
    Bind(wxEVT_CONTEXT_MENU, &AppPanel::onContextMenu, this);
    Bind(gw::EVT_SETTINGS_CHANGED, &AppPanel::onSettingsChanged, this);
    Bind(EVT_NOTIFY_DOCKED_WINDOW, &AppPanel::onDockedWindowNotify, this);
    connectToMainFrame();
}

AppPanel::~AppPanel()
{
    AppPanel* self = this;
    destroyed.emit(self);
}

void AppPanel::connectToMainFrame()
{
    AppMainFrame* frame = theMainFrame();
    if (frame == nullptr)
        return;
    // Held through the panel's guard: the slot lapses with the panel.
    frame->setupChanged.connect(this, [this](std::shared_ptr<Setup> setup) { setSetup(std::move(setup)); });
}

const zarn::String& AppPanel::title() const
{
    if (title_.empty()) {
        if (DockComponent* host = findDockComponent(this))
            if (const DockedWindowInfo* info = host->findInfoByWindow(this))
                title_ = info->title();
    }
    return title_;
}

void AppPanel::setTitle(const zarn::String& text)
{
    if (DockComponent* host = findDockComponent(this))
        if (DockedWindowInfo* info = host->findInfoByWindow(this); info != nullptr && info->title() != text)
            host->setInfoTitle(info, text);
    const bool differs = text != title_;
    title_ = text;
    if (differs)
        titleChanged.emit(title_);
}

void AppPanel::renameView()
{
    zarn::String value = title();
    gw::ButtonDescription ok;
    ok.id = 5100;
    ok.label = zarn::translate(u"&OK");
    ok.isDefault = true;
    gw::ButtonDescription cancel;
    cancel.id = 5101;
    cancel.label = zarn::translate(u"&Cancel");
    const gw::ButtonList buttons{ok, cancel};
    const int answer =
        gw::CustomDialog::editText(zarn::translate(u"Enter a new title for the window:"), value, gw::Icon(), buttons);
    if (answer == 5100)
        setTitle(zarn::trim(value));
}

void AppPanel::defineProperties(zarn::PropertyModel& model)
{
    zarn::PropertyCategory* appearance = model.category(u"appearance", zarn::translate(u"Appearance"));
    model.addProperty(makeAppPanelStringProperty(u"title", zarn::translate(u"Title"), this, &AppPanel::title,
                                                 &AppPanel::setTitle, 2, zarn::kEditorBorderNone,
                                                 zarn::translate(u"The title of the window.")),
                      appearance);
}

void AppPanel::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
}

void AppPanel::serialize(zarn::ArchiveXmlDoc& archive)
{
    if (archive.isReading())
        setSetup(currentWorkspaceSetup());
    zarn::PropertyModel model;
    defineProperties(model);
    if (model.root() == nullptr || model.root()->children.empty())
        return;
    // Left once also when absent, so that what follows it still reads.
    if (zarn::ArchiveElementScope properties(archive, L"properties"); properties)
        model.serializeNode(archive, model.root());
}

void AppPanel::selectAll() {}
void AppPanel::selectNone() {}
void AppPanel::cut() {}
void AppPanel::copy() {}
void AppPanel::paste() {}
bool AppPanel::deleteSelection() { return false; }
void AppPanel::group() {}
void AppPanel::ungroup() {}
void AppPanel::raise() {}
void AppPanel::lower() {}
void AppPanel::raiseToTop() {}
void AppPanel::lowerToBottom() {}
void AppPanel::selectPrevious() {}
void AppPanel::selectNext() {}

template <typename Result, typename Call>
Result AppPanel::forwardUp(Call call, Result fallback)
{
    if (forwarding_)
        return fallback;
    AppPanel* outer = nearestAppPanel(GetParent());
    if (outer == nullptr)
        return fallback;
    // Cleared on the way out, also by an exception: a cycle of panels ends
    // here, and the next call goes up again.
    struct Restore {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{forwarding_};
    forwarding_ = true;
    return call(*outer);
}

void AppPanel::forwardUp(void (AppPanel::*command)())
{
    forwardUp<bool>(
        [command](AppPanel& outer) {
            (outer.*command)();
            return true;
        },
        false);
}

void AppPanel::screenClear() { forwardUp(&AppPanel::screenClear); }
void AppPanel::screenDuplicate() { forwardUp(&AppPanel::screenDuplicate); }
void AppPanel::screenImport() { forwardUp(&AppPanel::screenImport); }
void AppPanel::screenExport() { forwardUp(&AppPanel::screenExport); }
void AppPanel::screenSelect() { forwardUp(&AppPanel::screenSelect); }
void AppPanel::screenEnable() { forwardUp(&AppPanel::screenEnable); }

bool AppPanel::canCut() { return false; }
bool AppPanel::canCopy() { return false; }
bool AppPanel::canPaste() { return false; }
bool AppPanel::canDelete() { return false; }
bool AppPanel::canSelectAll() { return false; }
bool AppPanel::canSelectNone() { return false; }
bool AppPanel::canGroup() { return false; }
bool AppPanel::canUngroup() { return false; }
bool AppPanel::canRaise() { return false; }
bool AppPanel::canLower() { return false; }
bool AppPanel::canRaiseToTop() { return false; }
bool AppPanel::canLowerToBottom() { return false; }
bool AppPanel::canSelectPreviousNext() { return false; }

bool AppPanel::canScreenClear()
{
    return forwardUp([](AppPanel& outer) { return outer.canScreenClear(); }, false);
}
bool AppPanel::canScreenDuplicate()
{
    return forwardUp([](AppPanel& outer) { return outer.canScreenDuplicate(); }, false);
}
bool AppPanel::canScreenImport()
{
    return forwardUp([](AppPanel& outer) { return outer.canScreenImport(); }, false);
}
bool AppPanel::canScreenExport()
{
    return forwardUp([](AppPanel& outer) { return outer.canScreenExport(); }, false);
}
bool AppPanel::canScreenEnable()
{
    return forwardUp([](AppPanel& outer) { return outer.canScreenEnable(); }, false);
}

void AppPanel::onSettingsChanged(gw::SettingsChangedEvent& event)
{
    event.Skip();
    Refresh(true);
}

void AppPanel::applyDockPriorities(DockComponent& dockedWindow)
{
    dockedWindow.dockLayout().horz.priority = horizontalDockPriority_;
    dockedWindow.dockLayout().vert.priority = verticalDockPriority_;
}

bool AppPanel::navigateTo(const zarn::RCPtr<SetupItem>&)
{
    return false;
}

void AppPanel::fillContextMenu(gw::MenuPopup&, int, wxContextMenuEvent&) {}

std::unique_ptr<gw::MenuPopup> AppPanel::makeContextMenu(wxContextMenuEvent& event)
{
    if (getActiveAppPanel() != this)
        SetFocus();
    if (AppMainFrame* frame = theMainFrame())
        frame->refreshActionStates();
    auto menu = std::make_unique<gw::MenuPopup>();
    fillContextMenu(*menu, 0, event);
    return menu;
}

void AppPanel::onContextMenu(wxContextMenuEvent& event)
{
    const std::unique_ptr<gw::MenuPopup> menu = makeContextMenu(event);
    // GTK shows an empty menu as a stray sliver: nothing to offer, nothing shown.
    if (menu->GetMenuItemCount() != 0)
        PopupMenu(menu.get());
}

void AppPanel::onDragOver(gw::DragDropEvent&) {}
void AppPanel::onDrop(gw::DragDropEvent&) {}
void AppPanel::onDragEnter(gw::DragDropEvent&) {}
void AppPanel::onDragLeave(gw::DragDropEvent&) {}

void AppPanel::configureView() {}

bool AppPanel::onConfigureView(bool, gw::ActionEventArgs&)
{
    configureView();
    return true;
}

bool AppPanel::onRenameView(bool, gw::ActionEventArgs&)
{
    renameView();
    return true;
}

bool AppPanel::onScreenShot(bool, gw::ActionEventArgs&)
{
    wxWindow* window = this;
    if (DockComponent* host = findDockComponentAbove(this))
        if (wxWindow* hosting = host->getPanel())
            window = hosting;
    gw::copyWindowImageToClipboard(*window);
    return true;
}

bool AppPanel::onCopySensor(bool, gw::ActionEventArgs&)
{
    return false;
}

bool AppPanel::onPasteSensor(bool, gw::ActionEventArgs&)
{
    return false;
}

zarn::String AppPanel::currentPageKey()
{
    return {};
}

bool AppPanel::showPageByKey(const zarn::String&)
{
    return false;
}

wxSize AppPanel::DoGetBestSize() const
{
    if (bestSize_.x < 0)
        return Panel::DoGetBestSize();
    return bestSize_;
}

void AppPanel::onDockedWindowNotify(NotifyDockedWindowEvent& event)
{
    event.Skip();
    DockedWindow* docked = event.dockedWindow();
    if (docked == nullptr)
        return;
    if (!title_.empty())
        if (const zarn::RCPtr<DockedWindowInfo>& info = event.info())
            docked->setInfoTitle(info.get(), title_);
    applyDockPriorities(*docked);
}

AppPanel* nearestAppPanel(wxWindow* window)
{
    for (; window != nullptr; window = window->GetParent()) {
        if (auto* panel = dynamic_cast<AppPanel*>(window))
            return panel;
    }
    return nullptr;
}

zarn::PropertyPtr makeAppPanelStringProperty(const zarn::String& key, const zarn::String& label, AppPanel* panel,
                                             AppPanelStringGetter getter, AppPanelStringSetter setter, int saveMode,
                                             long editorStyle, const zarn::String& description)
{
    using Policy = zarn::gui::wx::EditorPolicy<zarn::StringPropertyPolicy>;
    Policy policy;
    policy.saveMode = saveMode;
    policy.editorStyle = editorStyle;
    if (panel != nullptr)
        return zarn::makeMemberProperty(key, label, *panel, getter, setter, policy, description);
    // No panel: a property with an empty handle, expired from the start.
    using Instance = zarn::MemberProperty<Policy, AppPanel, AppPanelStringGetter, AppPanelStringSetter>;
    using Accessor = zarn::PropertyAccessorMfn<AppPanel, AppPanelStringGetter, AppPanelStringSetter>;
    return zarn::PropertyPtr(new Instance(zarn::makePropertyDescription(key, label, description), policy,
                                          Accessor{{}, getter, setter}));
}

void moveToParent(wxWindow* window, wxWindow* parent)
{
    if (window->GetParent() == parent)
        return;
    if (wxSizer* holder = window->GetContainingSizer())
        holder->Detach(window);
    window->Reparent(parent);
}

} // namespace vantic::panels
