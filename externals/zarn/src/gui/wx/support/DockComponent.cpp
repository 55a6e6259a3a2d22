#include "zarn/gui/wx/support/DockComponent.h"

DockedWindowInfo::DockedWindowInfo(wxWindow* content, const zarn::String& title, const zarn::gui::wx::Icon& icon,
                                   int attributes, const wxSize& bestSize)
    : content_(content), title_(title), icon_(icon), attributes_(attributes), bestSize_(bestSize)
{
}

DockComponent::~DockComponent() = default;

void DockComponent::setState(int state)
{
    if (state == state_)
        return;
    const int old = state_;
    if (old != 1 && old != 3)
        previousState_ = old == kStateAutoHidden ? kStateDocked : old;
    state_ = state;
    stateChanged(state, old);
    if (state_ != 1)
        lastStateNot1_ = state_;
}

void DockComponent::setWindow(wxWindow* window, const zarn::GuardedObject* owner)
{
    window_ = window;
    hasWindowOwner_ = owner != nullptr;
    windowOwner_ = zarn::GuardedPtr<zarn::GuardedObject>(const_cast<zarn::GuardedObject*>(owner));
}

wxWindow* DockComponent::getWindow() const
{
    if (hasWindowOwner_ && !windowOwner_.isValid())
        return nullptr;
    return window_.get();
}

void DockComponent::children(std::vector<DockComponent*>& out)
{
    out.clear();
}

void DockComponent::setChild(std::unique_ptr<DockComponent>) {}

void DockComponent::replaceChild(DockComponent*, std::unique_ptr<DockComponent>) {}

DockComponent* DockComponent::findComponent(const wxWindow* content)
{
    return content != nullptr && getWindow() == content ? this : nullptr;
}

zarn::RCPtr<DockedWindowInfo> DockComponent::windowInfo(const wxWindow*) const
{
    return {};
}

void DockComponent::retitle(DockedWindowInfo& info, const zarn::String& title)
{
    info.setTitle(title);
}

void DockComponent::stateChanged(int, int) {}
