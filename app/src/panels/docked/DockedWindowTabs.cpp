#include "panels/docked/DockedWindowTabs.h"

#include <algorithm>

#include "panels/docking/DockLayout.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

DockedWindowTabs::DockedWindowTabs() : activeChanged_(std::make_shared<ActiveChanged>()) {}

DockedWindowInfoPtr DockedWindowTabs::find(const DockedWindowInfo* info) const
{
    for (const DockedWindowInfoPtr& tab : tabs_)
        if (tab.get() == info)
            return tab;
    return {};
}

bool DockedWindowTabs::contains(const DockedWindowInfo* info) const noexcept
{
    return std::any_of(tabs_.begin(), tabs_.end(), [info](const DockedWindowInfoPtr& tab) { return tab.get() == info; });
}

void DockedWindowTabs::addTab(const DockedWindowInfoPtr& info)
{
    if (!info)
        return;
    tabs_.push_back(info);
    setActive(info);
}

void DockedWindowTabs::setActive(const DockedWindowInfoPtr& info)
{
    if (info)
        info->setHidden(false);
    if (info == active_)
        return;
    // The signal's slots may change the list: both tabs stay alive meanwhile.
    const DockedWindowInfoPtr old = active_;
    const DockedWindowInfoPtr now = info;
    const std::shared_ptr<ActiveChanged> signal = activeChanged_;
    active_ = now;
    signal->emit(old.get(), now.get());
}

bool DockedWindowTabs::activate(const DockedWindowInfo* info)
{
    const DockedWindowInfoPtr tab = find(info);
    if (!tab)
        return false;
    setActive(tab);
    return true;
}

bool DockedWindowTabs::activateWindow(const wxWindow* window)
{
    if (window == nullptr)
        return false;
    for (const DockedWindowInfoPtr& tab : tabs_) {
        if (tab->target() && tab->target()->window() == window) {
            setActive(DockedWindowInfoPtr(tab));
            return true;
        }
    }
    return false;
}

void DockedWindowTabs::hideTab(const DockedWindowInfo* info)
{
    const DockedWindowInfoPtr tab = find(info);
    if (!tab)
        return;
    tab->setHidden(true);
    if (tab == active_)
        setActive(nextVisible(info));
}

void DockedWindowTabs::removeTab(const DockedWindowInfo* info)
{
    const DockedWindowInfoPtr tab = find(info);
    if (!tab)
        return;
    const bool wasActive = tab == active_;
    const DockedWindowInfoPtr next = wasActive ? nextVisible(info) : DockedWindowInfoPtr();
    std::erase_if(tabs_, [info](const DockedWindowInfoPtr& held) { return held.get() == info; });
    if (wasActive)
        setActive(next);
}

DockedWindowInfoPtr DockedWindowTabs::nextVisible(const DockedWindowInfo* info) const
{
    DockedWindowInfoPtr before;
    bool passed = false;
    for (const DockedWindowInfoPtr& tab : tabs_) {
        if (tab.get() == info) {
            passed = true;
            continue;
        }
        if (tab->hidden())
            continue;
        if (passed)
            return tab;
        before = tab;
    }
    return before;
}

int DockedWindowTabs::visibleCount() const noexcept
{
    return static_cast<int>(
        std::count_if(tabs_.begin(), tabs_.end(), [](const DockedWindowInfoPtr& tab) { return !tab->hidden(); }));
}

void DockedWindowTabs::moveAllTo(DockedWindowTabs& other)
{
    if (&other == this)
        return;
    const DockedWindowInfoPtr otherActive = other.active_;
    for (const DockedWindowInfoPtr& tab : tabs_)
        tab->setHidden(false);
    std::erase_if(tabs_, [&other](const DockedWindowInfoPtr& tab) { return other.contains(tab.get()); });
    other.tabs_.insert(other.tabs_.end(), tabs_.begin(), tabs_.end());
    if (!otherActive && active_ && other.contains(active_.get()))
        other.setActive(active_);
    tabs_.clear();
    setActive(DockedWindowInfoPtr());
}

void setSizeRules(DockLayout& layout, const wxSize& min, const wxSize& max, const wxSize& best)
{
    layout.horz.min = min.x;
    layout.vert.min = min.y;
    layout.horz.max = max.x;
    layout.vert.max = max.y;
    layout.horz.best = best.x;
    layout.vert.best = best.y;
}

void DockedWindowTabs::updateLayout(DockLayout& layout) const
{
    setSizeRules(layout, largestMin(), smallestMax(), largestBest());
}

wxSize DockedWindowTabs::largestMin() const
{
    wxSize result(-1, -1);
    for (const DockedWindowInfoPtr& tab : tabs_) {
        if (!tab->target())
            continue;
        const wxSize min = tab->minSize();
        if (min.x == 0 || min.y == 0)
            continue;
        result.x = std::max(result.x, min.x);
        result.y = std::max(result.y, min.y);
    }
    return result;
}

wxSize DockedWindowTabs::smallestMax() const
{
    wxSize result(-1, -1);
    const auto smaller = [](int& held, int value) {
        if (value >= 0 && (held < 0 || value < held))
            held = value;
    };
    for (const DockedWindowInfoPtr& tab : tabs_) {
        if (!tab->target())
            continue;
        const wxSize max = tab->maxSize();
        if (max.x == 0 || max.y == 0)
            continue;
        smaller(result.x, max.x);
        smaller(result.y, max.y);
    }
    return result;
}

wxSize DockedWindowTabs::largestBest() const
{
    wxSize result(-1, -1);
    for (const DockedWindowInfoPtr& tab : tabs_) {
        if (!tab->target())
            continue;
        const wxSize best = tab->bestSize();
        if (best.x >= 0)
            result.x = std::max(result.x, best.x);
        if (best.y >= 0)
            result.y = std::max(result.y, best.y);
    }
    return result;
}

void DockedWindowTabs::serialize(zarn::ArchiveXmlDoc& archive)
{
    if (!archive.isReading()) {
        if (tabs_.size() == 1) {
            zarn::ArchiveElementScope info(archive, L"info");
            tabs_.front()->serialize(archive);
            return;
        }
        if (tabs_.empty())
            return;
        zarn::ArchiveElementScope windows(archive, L"windows");
        for (const DockedWindowInfoPtr& tab : tabs_) {
            zarn::ArchiveElementScope info(archive, L"info");
            tab->serialize(archive);
            if (tab == active_) {
                int active = 1;
                zarn::serializeAttribute(archive, L"active", active);
            }
        }
        return;
    }

    tabs_.clear();
    setActive(DockedWindowInfoPtr());
    DockedWindowInfoPtr candidate;
    const auto readOne = [&] {
        DockedWindowInfoPtr tab(new DockedWindowInfo());
        tab->serialize(archive);
        if (!tab->target())
            return;
        tabs_.push_back(tab);
        int active = 0;
        zarn::serializeAttribute(archive, L"active", active);
        if (active != 0)
            candidate = tab;
    };
    zarn::ArchiveElementScope windows(archive, L"windows");
    if (windows) {
        zarn::ArchiveItemIterator infos(archive, L"info");
        while (infos.next())
            readOne();
    } else {
        windows.close();
        zarn::ArchiveElementScope info(archive, L"info");
        if (info)
            readOne();
    }
    if (candidate)
        setActive(candidate);
    else if (!tabs_.empty())
        setActive(tabs_.front());
}

} // namespace vantic::panels
