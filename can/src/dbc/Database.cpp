/*
 * Holds a CAN database in memory as a tree: a database owns networks and attribute definitions, a
 * network owns frames and nodes, and a frame owns signals, while nodes only list frames that the
 * network owns. Objects sit behind unique pointers, so the raw pointers handed out survive growth
 * of the lists and last until the owner drops the object. Selection runs both ways: setting a
 * parent sets its children, and a changed signal or frame updates the marks above it. Frames are
 * looked up by identifier through an index built on demand, so code that changes identifiers or
 * removes frames has to reset frames_indexed_.
 */
#include <can/dbc/Database.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace sdb {

// --- value ---

value value::make_integer(int64_t n) { return {value_type::integer, {}, n}; }

// The double's bits are kept in the integer field: 1.0 is stored as 0x3FF0000000000000. Read it
// back through floating_value or integer_view, not from number directly.
value value::make_floating(double d) { return {value_type::floating, {}, std::bit_cast<int64_t>(d)}; }

value value::make_string(std::string text) { return {value_type::string, std::move(text), 0}; }

value value::make_enumeration(std::string label, int64_t index)
{
    return {value_type::enumeration, std::move(label), index};
}

// Zeroing number keeps a former integer or bit pattern from showing through integer_view, which
// gives 0 for a text.
void value::set_text(std::string t)
{
    type = value_type::string;
    text = std::move(t);
    number = 0;
}

double value::floating_value() const
{
    return type == value_type::floating ? std::bit_cast<double>(number) : static_cast<double>(number);
}

int64_t value::integer_view() const
{
    if (type != value_type::floating)
        return number;
    // Truncates toward zero: -2.7 gives -2.
    const double d = std::trunc(std::bit_cast<double>(number));
    // A NaN or a double past 64 bits has no integer; saturate rather than overflow.
    if (std::isnan(d))
        return 0;
    // The literal is 2^63, one more than the largest int64_t, so equality has to saturate too; the
    // cast below would be undefined for it.
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// --- attribute lists ---

void AttributeValues::set(const attribute_definition* definition, const value& v)
{
    // Matched by the definition's address, not its name; setting the same definition twice
    // replaces the value.
    for (attribute& entry : entries_)
        if (entry.definition == definition) {
            entry.value = v;
            return;
        }
    entries_.push_back({definition, v});
}

const value* AttributeValues::find(std::string_view name) const
{
    // The result points into the list, so use it before the next set, which may overwrite the
    // value or grow the list.
    for (const attribute& entry : entries_)
        if (entry.definition && entry.definition->name == name)
            return &entry.value;
    return nullptr;
}

// --- signal ---

void signal::set_selected(bool flag)
{
    selected_ = flag;
    if (!frame_)
        return;
    if (flag) {
        frame_->mark_selected(true);
        return;
    }
    // The frame stays marked while one signal is left: with A and B selected, clearing A finds B,
    // and clearing B then unmarks the frame.
    bool any = false;
    for (std::size_t i = 0; i < frame_->signal_count() && !any; ++i)
        any = frame_->signal_at(i)->selected();
    frame_->mark_selected(any);
}

// --- frame ---

void frame::set_name(const std::string& text)
{
    if (name_ != text)
        name_ = text;
}

void frame::set_id(uint32_t id)
{
    id_ = id;
    // The index still files the frame under its old identifier; the next find_frame rebuilds it.
    if (network_)
        network_->frames_indexed_ = false;
}

void frame::set_transmitter(const std::string& text)
{
    transmitter_ = text;
    // A name that no node has yet, even an empty one, creates a node.
    if (network_)
        network_->assign_transmitter(this, text);
}

sdb::signal* frame::add_signal()
{
    signals_.push_back(std::make_unique<sdb::signal>(this));
    return signals_.back().get();
}

sdb::signal* frame::find_signal(std::string_view name) const
{
    for (const auto& s : signals_)
        if (s->info().name == name)
            return s.get();
    return nullptr;
}

sdb::signal* frame::set_signal_value_type(std::string_view name, uint8_t type)
{
    sdb::signal* s = find_signal(name);
    if (s)
        s->set_value_type(type);
    return s;
}

bool frame::is_fd() const
{
    if (dlc_ > 8)
        return true;
    for (const attribute& entry : attributes_) {
        // The first entry of this name decides, by its text or else by its number.
        if (!entry.definition || entry.definition->name != "VFrameFormat")
            continue;
        if (entry.value.text == "StandardCAN_FD" || entry.value.text == "ExtendedCAN_FD")
            return true;
        return entry.value.integer_view() == 15;
    }
    return false;
}

// Leaves the frame's signals alone, so that a signal can report upward without changing its
// siblings.
void frame::mark_selected(bool flag)
{
    if (flag == selected_)
        return;
    selected_ = flag;
    if (!network_)
        return;
    if (flag) {
        network_->mark_selected(true);
        return;
    }
    bool any = false;
    for (std::size_t i = 0; i < network_->frame_count() && !any; ++i)
        any = network_->frame_at(i)->selected();
    network_->mark_selected(any);
}

void frame::set_selected(bool flag)
{
    mark_selected(flag);
    // While clearing A and B, A's turn still finds B selected and marks the frame again; B's turn
    // unmarks it. The marks are settled only after the loop.
    for (const auto& s : signals_)
        s->set_selected(flag);
}

// --- node ---

void node::add_frame(sdb::frame* f)
{
    if (f == nullptr || f->sender_ == this)
        return;
    // Leaving the old sender first keeps a frame in one node's list at most. It also resets
    // sender_, so the new sender must be stored afterwards.
    if (f->sender_ != nullptr)
        f->sender_->remove_frame(f);
    frames_.push_back(f);
    f->sender_ = this;
}

void node::remove_frame(sdb::frame* f)
{
    // Without this check, a frame sent by another node would lose its sender.
    if (!has_frame(f))
        return;
    std::erase(frames_, f);
    f->sender_ = nullptr;
}

// Selection only goes down from a node; a later change to one of its frames does not update the
// node's own flag.
void node::set_selected(bool flag)
{
    selected_ = flag;
    for (sdb::frame* f : frames_)
        f->set_selected(flag);
}

// --- network ---

void network::set_name(const std::string& text)
{
    if (name_ != text)
        name_ = text;
}

sdb::frame* network::add_frame()
{
    frames_.push_back(std::make_unique<sdb::frame>(this));
    sdb::frame* made = frames_.back().get();
    // Last in order, so the first of its identifier only when it is alone.
    if (frames_indexed_)
        frames_by_id_.try_emplace(made->id(), made);
    return made;
}

sdb::frame* network::find_frame(uint32_t id) const
{
    if (!frames_indexed_) {
        frames_by_id_.clear();
        frames_by_id_.reserve(frames_.size());
        // try_emplace keeps the first entry, so of two frames with one identifier the earlier in
        // order is found.
        for (const auto& f : frames_)
            frames_by_id_.try_emplace(f->id(), f.get());
        frames_indexed_ = true;
    }
    const auto found = frames_by_id_.find(id);
    return found != frames_by_id_.end() ? found->second : nullptr;
}

void network::remove_frame(sdb::frame* f)
{
    const auto at = std::find_if(frames_.begin(), frames_.end(), [f](const auto& owned) { return owned.get() == f; });
    if (at == frames_.end())
        return;
    // Out of the node lists first, so none holds it dangling.
    unlink_frame(f);
    // The index holds raw pointers and must not be used again once the frame is destroyed below.
    frames_indexed_ = false;
    frames_.erase(at);
}

void network::unlink_frame(sdb::frame* f)
{
    if (sdb::node* n = f != nullptr ? f->sender() : nullptr)
        n->remove_frame(f);
}

sdb::node* network::add_node()
{
    nodes_.push_back(std::make_unique<sdb::node>());
    return nodes_.back().get();
}

sdb::node* network::find_node(std::string_view name) const
{
    for (const auto& n : nodes_)
        if (n->name() == name)
            return n.get();
    return nullptr;
}

sdb::node* network::find_or_add_node(std::string_view name)
{
    if (sdb::node* found = find_node(name))
        return found;
    sdb::node* made = add_node();
    made->set_name(std::string(name));
    return made;
}

sdb::signal* network::find_signal(std::string_view name) const
{
    // Several frames may have a signal of this name; the first in frame order wins.
    for (const auto& f : frames_)
        if (sdb::signal* s = f->find_signal(name))
            return s;
    return nullptr;
}

void network::assign_transmitter(sdb::frame* f, std::string_view nodeName)
{
    // Taken off the node that listed it before.
    find_or_add_node(nodeName)->add_frame(f);
}

void network::set_signal_value_type(uint32_t frameId, std::string_view signalName, uint8_t type)
{
    if (sdb::frame* f = find_frame(frameId))
        f->set_signal_value_type(signalName, type);
}

void network::set_selected(bool flag)
{
    selected_ = flag;
    for (const auto& f : frames_)
        f->set_selected(flag);
}

// --- database ---

sdb::network* database::add_network()
{
    networks_.push_back(std::make_unique<sdb::network>(this));
    return networks_.back().get();
}

attribute_definition* database::add_attribute_definition(std::unique_ptr<attribute_definition> definition)
{
    definitions_.push_back(std::move(definition));
    return definitions_.back().get();
}

attribute_definition* database::find_attribute_definition(std::string_view name) const
{
    for (const auto& d : definitions_)
        if (d->name == name)
            return d.get();
    return nullptr;
}

void database::set_signal_value_type(uint32_t frameId, std::string_view signalName, uint8_t type)
{
    // Applies to each network that has the identifier and signal; the others are left unchanged.
    for (const auto& n : networks_)
        n->set_signal_value_type(frameId, signalName, type);
}

void database::set_selected(bool flag)
{
    for (const auto& n : networks_)
        n->set_selected(flag);
}

} // namespace sdb
