#include "drop/AppDropTarget.h"

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/thread/MessageDelegateServer.h"

AppDropTarget::AppDropTarget(wxWindow* window, std::function<int()> depth, DropHandler onDrop)
    : dropped_(std::make_shared<DropSignal>()), window_(window), depth_(std::move(depth))
{
    if (onDrop)
        dropped_->connect([handler = std::move(onDrop)](int x, int y, std::vector<zarn::String> files) {
            handler(x, y, files);
        });
}

// The signal goes first, then the window reference, then the base.
AppDropTarget::~AppDropTarget()
{
    dropped_.reset();
    window_ = nullptr;
}

wxDragResult AppDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult proposed)
{
    if (!window_)
        return proposed;
    return (!depth_ || depth_() < 2) ? wxDragLink : wxDragNone;
}

bool AppDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files)
{
    std::vector<zarn::String> paths;
    paths.reserve(files.size());
    for (const wxString& file : files)
        paths.push_back(zarn::gui::wx::fromWx(file));
    zarn::MessageDelegateServer::instance().postCall(
        [signal = std::weak_ptr<DropSignal>(dropped_), x, y, paths = std::move(paths)]() {
            if (auto live = signal.lock())
                live->emit(x, y, paths);
        });
    return true;
}
