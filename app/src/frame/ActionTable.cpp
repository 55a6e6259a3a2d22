#include "frame/ActionTable.h"

namespace vantic::frame {

zarn::gui::wx::Action* ActionTable::find(const std::string& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void defineAction(ActionTable& table, zarn::gui::wx::Action& action, wxWindow* owner,
                  const zarn::gui::wx::HelpEntry& entry, const zarn::gui::wx::Icon& icon,
                  std::function<bool(bool, zarn::gui::wx::ActionEventArgs&)> handler,
                  const zarn::GuardedObject* receiver)
{
    action.set(owner, entry.title, {}, icon);
    if (auto it = table.handlers_.find(&action); it != table.handlers_.end()) {
        it->second.disconnect();
        table.handlers_.erase(it);
    }
    if (handler) {
        auto slot = [handler = std::move(handler)](bool checked, zarn::gui::wx::ActionEventArgs& args) {
            args.handled = handler(checked, args);
        };
        table.handlers_.emplace(&action, receiver != nullptr ? action.triggered().connect(receiver, std::move(slot))
                                                             : action.triggered().connect(std::move(slot)));
    }
    action.setCustomToolTip(entry.tip);
    action.setStatusHelp(entry.status);
    action.setHelpId(entry.name);
    table.actions_[entry.name] = &action;
}

} // namespace vantic::frame
