#include "panels/docked/DockedWindowInfo.h"

#include <algorithm>

#include "panels/docked/DockButton.h"
#include "panels/docking/DockEvents.h"
#include "panels/docking/DockWindowSerialization.h"
#include "panels/docked/DockedWindowTargetWindow.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

DockedWindowInfo::DockedWindowInfo() = default;

DockedWindowInfo::DockedWindowInfo(wxWindow* window, const zarn::String& title, const zarn::gui::wx::Icon& icon,
                                   uint32_t attributes, const wxSize& bestSize)
    : window_(window), title_(title), icon_(icon), attributes_(attributes), bestSize_(bestSize)
{
    if (window != nullptr)
        target_ = new DockedWindowTargetWindow(window);
}

DockedWindowInfo::~DockedWindowInfo() = default;

wxWindow* DockedWindowInfo::window() const
{
    if (target_)
        if (wxWindow* shown = target_->window())
            return shown;
    return window_.get();
}

void DockedWindowInfo::setTarget(zarn::RCPtr<DockedWindowTarget> target)
{
    target_ = std::move(target);
}

wxSize DockedWindowInfo::minSize() const
{
    return target_ ? target_->minSize() : wxSize(0, 0);
}

wxSize DockedWindowInfo::maxSize() const
{
    return target_ ? target_->maxSize() : wxSize(0, 0);
}

wxPoint DockedWindowInfo::position() const
{
    return target_ ? target_->position() : wxPoint(0, 0);
}

bool DockedWindowInfo::moveTarget(const wxRect& rect)
{
    if (!target_)
        return false;
    const wxRect before = target_->rect();
    target_->setRect(rect);
    return target_->rect() != before;
}

bool DockedWindowInfo::show(bool visible)
{
    if (!target_)
        return false;
    target_->show(visible);
    return true;
}

void DockedWindowInfo::activate()
{
    if (target_)
        target_->activate();
}

void DockedWindowInfo::handleContextMenu(wxContextMenuEvent& event)
{
    if (target_)
        target_->handleContextMenu(event);
}

void DockedWindowInfo::handleDockQuery(DockQueryEvent& event)
{
    if (target_)
        target_->handleDockQuery(event);
}

void DockedWindowInfo::handleDockInsert(DockInsertEvent& event)
{
    if (target_)
        target_->handleDockInsert(event);
}

void DockedWindowInfo::handleNotify(NotifyDockedWindowEvent& event)
{
    if (target_)
        target_->handleNotify(event);
}

void DockedWindowInfo::handleFlags(DockedWindowFlagsEvent& event)
{
    if (target_)
        target_->handleFlags(event);
}

DockLayout DockedWindowInfo::initialLayout() const
{
    DockLayout layout;
    layout.horz.best = bestSize_.x;
    layout.vert.best = bestSize_.y;
    if (bestSize_.x >= 0) {
        layout.horz.size = bestSize_.x;
        layout.horz.autohide = bestSize_.x;
    }
    if (bestSize_.y >= 0) {
        layout.vert.size = bestSize_.y;
        layout.vert.autohide = bestSize_.y;
    }
    if (const wxWindow* shown = window()) {
        const wxSize min = shown->GetMinSize();
        if (min.x >= 0)
            layout.horz.min = min.x;
        if (min.y >= 0)
            layout.vert.min = min.y;
    }
    return layout;
}

void DockedWindowInfo::serialize(zarn::ArchiveXmlDoc& archive)
{
    const bool reading = archive.isReading();
    zarn::serializeAttribute(archive, L"title", title_);
    if (reading) {
        zarn::String text;
        if (zarn::serializeAttribute(archive, L"attributes", text))
            attributes_ = zarn::parseDockedWindowAttributes(text);
    } else {
        zarn::String text = zarn::formatDockedWindowAttributes(attributes_);
        zarn::serializeAttribute(archive, L"attributes", text);
    }
    zarn::serializeAttribute(archive, L"hidden", hidden_);

    if (!reading) {
        if (auto* plain = dynamic_cast<DockedWindowTargetWindow*>(target_.get())) {
            wxWindow* shown = plain->window();
            serializeDockWindow(archive, shown);
        } else {
            serializeDockTarget(archive, target_);
        }
    } else if (archive.hasElement(L"target")) {
        serializeDockTarget(archive, target_);
    } else {
        wxWindow* made = nullptr;
        serializeDockWindow(archive, made);
        window_ = made;
        target_ = made != nullptr ? new DockedWindowTargetWindow(made) : nullptr;
    }

    if (zarn::ArchiveElementScope element(archive, L"icon"); element)
        icon_.serialize(archive);
    if (zarn::ArchiveElementScope element(archive, L"best_size"); element) {
        int width = bestSize_.x;
        int height = bestSize_.y;
        serializeSize(archive, width, height);
        if (reading) {
            width = std::clamp(width, -1, kDockExtentLimit);
            height = std::clamp(height, -1, kDockExtentLimit);
        }
        bestSize_ = wxSize(width, height);
    }
}

} // namespace vantic::panels
