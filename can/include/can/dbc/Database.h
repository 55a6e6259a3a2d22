#pragma once
// A CAN database in memory, as a DBC file describes it: networks with their
// transmitting nodes, frames and signals, and DBC attributes with their
// definitions. The DBC reader fills it; the import tree and the message
// layout view read it. No I/O, no errors. Children are owned in the order
// they were added and addressed by index; callers keep indexes in range.

#include <can/dbc/SignalInfo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

namespace sdb {

class database;
class frame;
class network;
class node;

// The DBC keywords INT, FLOAT, STRING and ENUM.
enum class value_type : uint32_t { integer = 0, floating = 1, string = 2, enumeration = 3 };

// What an attribute definition applies to.
enum class object_type : uint32_t { network = 0, signal = 2, frame = 3, node = 4 };

// A tagged attribute value: an integer, a double held by its bit pattern, a
// string, or an enumeration label with its index.
struct value {
    value_type type = value_type::integer;
    std::string text;
    int64_t number = 0;

    static value make_integer(int64_t n);
    static value make_floating(double d);
    static value make_string(std::string text);
    static value make_enumeration(std::string label, int64_t index);

    void set_text(std::string text);
    // The double of a floating value; the number of any other.
    double floating_value() const;
    // A floating value truncated toward zero; the number of any other.
    int64_t integer_view() const;
};

struct range {
    // 0: integer bounds; 1: double bit patterns.
    uint32_t type = 0;
    int64_t minimum = 0;
    int64_t maximum = 0;
};

struct attribute_definition {
    std::string name;
    sdb::object_type object_type = sdb::object_type::network;
    // Its type is the definition's value type.
    sdb::value default_value;
    sdb::range range;
    // Enumeration labels in index order.
    std::vector<std::string> labels;
};

struct attribute {
    const attribute_definition* definition = nullptr;
    sdb::value value;
};

// The attribute values of one object, at most one per definition.
class AttributeValues {
public:
    // Overwrites the entry of the definition, else appends one.
    void set(const attribute_definition* definition, const value& v);
    // The value of the first entry whose definition has exactly this name.
    const value* find(std::string_view name) const;

    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    const attribute& at(std::size_t index) const { return entries_[index]; }
    std::vector<attribute>::const_iterator begin() const noexcept { return entries_.begin(); }
    std::vector<attribute>::const_iterator end() const noexcept { return entries_.end(); }

private:
    std::vector<attribute> entries_;
};

class signal {
public:
    explicit signal(sdb::frame* owner) : frame_(owner) {}

    sdb::frame* get_frame() const noexcept { return frame_; }
    const signal_info& info() const noexcept { return info_; }
    void set_info(const signal_info& info) { info_ = info; }
    // The reader's record taken over whole: a large file's signals copy no
    // texts or lists.
    void set_info(signal_info&& info) noexcept { info_ = std::move(info); }
    void set_name(std::string text) { info_.name = std::move(text); }
    void set_comment(std::string text) { info_.comment = std::move(text); }
    void set_value_type(uint8_t type) { info_.value_type = type; }
    void set_value_descriptions(std::vector<value_description> descriptions)
    {
        info_.value_descriptions = std::move(descriptions);
    }
    AttributeValues& attributes() noexcept { return attributes_; }
    const AttributeValues& attributes() const noexcept { return attributes_; }

    bool selected() const noexcept { return selected_; }
    // Carries the selection up to the frame: selected while any of its
    // signals is.
    void set_selected(bool flag);

private:
    sdb::frame* frame_;
    signal_info info_;
    AttributeValues attributes_;
    bool selected_ = true;
};

class frame {
public:
    explicit frame(sdb::network* owner) : network_(owner) {}
    frame(const frame&) = delete;
    frame& operator=(const frame&) = delete;

    sdb::network* get_network() const noexcept { return network_; }
    const std::string& name() const noexcept { return name_; }
    void set_name(const std::string& text);
    // Bit 31 marks a 29-bit extended identifier in bits 0-28.
    uint32_t id() const noexcept { return id_; }
    void set_id(uint32_t id);
    // Bit 31 set, or an identifier past 11 bits written without it, which
    // only an extended identifier can be.
    bool is_extended() const noexcept { return is_extended(id_); }
    static constexpr bool is_extended(uint32_t id) noexcept
    {
        return (id & 0x80000000u) != 0 || (id & 0x1FFFFFFFu) > 0x7FFu;
    }
    // The identifier without the flag: 29 bits, or 11 for a standard one.
    uint32_t identifier() const noexcept { return identifier(id_); }
    static constexpr uint32_t identifier(uint32_t id) noexcept
    {
        return id & (is_extended(id) ? 0x1FFFFFFFu : 0x7FFu);
    }
    uint16_t dlc() const noexcept { return dlc_; }
    void set_dlc(uint16_t dlc) { dlc_ = dlc; }
    const std::string& transmitter() const noexcept { return transmitter_; }
    // Links the frame to the network's node of that name, made when missing.
    void set_transmitter(const std::string& text);
    // The node that lists the frame, if any.
    sdb::node* sender() const noexcept { return sender_; }
    const std::string& comment() const noexcept { return comment_; }
    void set_comment(std::string text) { comment_ = std::move(text); }
    AttributeValues& attributes() noexcept { return attributes_; }
    const AttributeValues& attributes() const noexcept { return attributes_; }

    sdb::signal* add_signal();
    std::size_t signal_count() const noexcept { return signals_.size(); }
    sdb::signal* signal_at(std::size_t index) const { return signals_[index].get(); }
    sdb::signal* find_signal(std::string_view name) const;
    sdb::signal* set_signal_value_type(std::string_view name, uint8_t type);

    // The frame format attribute says CAN FD (or 15, as the transmit page
    // stores it); a frame longer than 8 bytes is CAN FD whatever it says.
    bool is_fd() const;

    bool selected() const noexcept { return selected_; }
    // Only the frame's own flag, and the network's recomputed.
    void mark_selected(bool flag);
    // The frame and every signal of it.
    void set_selected(bool flag);

    // Expires when the frame is destroyed: a view that shows the frame
    // without owning it sees that it is gone. Made on first use: a file's
    // many frames need none.
    std::weak_ptr<const void> lifetime() const
    {
        if (!alive_)
            alive_ = std::make_shared<const bool>(true);
        return alive_;
    }

private:
    friend class node;

    sdb::network* network_;
    // The node whose list holds the frame, if any.
    sdb::node* sender_ = nullptr;
    std::string name_;
    uint32_t id_ = 0;
    uint16_t dlc_ = 8;
    std::string transmitter_;
    std::string comment_;
    std::vector<std::unique_ptr<sdb::signal>> signals_;
    AttributeValues attributes_;
    bool selected_ = true;
    mutable std::shared_ptr<const bool> alive_;
};

// A transmitting node and the frames it sends (not owned). A frame is
// listed by one node at most, and knows which, so that linking a file's
// frames to their senders costs no search of the lists.
class node {
public:
    const std::string& name() const noexcept { return name_; }
    void set_name(std::string text) { name_ = std::move(text); }
    AttributeValues& attributes() noexcept { return attributes_; }
    const AttributeValues& attributes() const noexcept { return attributes_; }

    // Appends the frame, taking it off the node that listed it; a frame
    // listed here already stays where it is.
    void add_frame(sdb::frame* f);
    bool has_frame(const sdb::frame* f) const noexcept { return f != nullptr && f->sender_ == this; }
    void remove_frame(sdb::frame* f);
    std::size_t frame_count() const noexcept { return frames_.size(); }
    sdb::frame* frame_at(std::size_t index) const { return frames_[index]; }

    bool selected() const noexcept { return selected_; }
    // The node, the frames it sends and their signals.
    void set_selected(bool flag);

private:
    std::string name_;
    std::vector<sdb::frame*> frames_;
    AttributeValues attributes_;
    bool selected_ = true;
};

class network {
public:
    explicit network(sdb::database* owner) : database_(owner) {}
    network(const network&) = delete;
    network& operator=(const network&) = delete;

    sdb::database* get_database() const noexcept { return database_; }
    // The DBName attribute's value; empty when the file has none.
    const std::string& name() const noexcept { return name_; }
    void set_name(const std::string& text);
    // The names on the BU_ line.
    const std::vector<std::string>& node_names() const noexcept { return node_names_; }
    void set_node_names(std::vector<std::string> names) { node_names_ = std::move(names); }

    sdb::frame* add_frame();
    std::size_t frame_count() const noexcept { return frames_.size(); }
    sdb::frame* frame_at(std::size_t index) const { return frames_[index].get(); }
    // All 32 bits compare: an extended identifier needs bit 31. The first
    // frame of the identifier.
    sdb::frame* find_frame(uint32_t id) const;
    void remove_frame(sdb::frame* f);
    void unlink_frame(sdb::frame* f);

    sdb::node* add_node();
    std::size_t node_count() const noexcept { return nodes_.size(); }
    sdb::node* node_at(std::size_t index) const { return nodes_[index].get(); }
    sdb::node* find_node(std::string_view name) const;
    sdb::node* find_or_add_node(std::string_view name);
    sdb::signal* find_signal(std::string_view name) const;
    // A frame is listed by exactly one node.
    void assign_transmitter(sdb::frame* f, std::string_view nodeName);
    void set_signal_value_type(uint32_t frameId, std::string_view signalName, uint8_t type);

    bool selected() const noexcept { return selected_; }
    // Kept by the frames: true while any frame is selected.
    void mark_selected(bool flag) { selected_ = flag; }
    // The network, its frames and their signals.
    void set_selected(bool flag);

private:
    friend class frame;

    sdb::database* database_;
    std::string name_;
    bool selected_ = true;
    std::vector<std::unique_ptr<sdb::frame>> frames_;
    // The first frame of each identifier, built by the first lookup after
    // the frames or their identifiers changed: a file's comments, value
    // tables and attributes each look their frame up.
    mutable boost::unordered_flat_map<uint32_t, sdb::frame*> frames_by_id_;
    mutable bool frames_indexed_ = false;
    std::vector<std::unique_ptr<sdb::node>> nodes_;
    std::vector<std::string> node_names_;
};

class database {
public:
    database() = default;
    database(const database&) = delete;
    database& operator=(const database&) = delete;

    const std::string& comment() const noexcept { return comment_; }
    void set_comment(std::string text) { comment_ = std::move(text); }
    // Network-level attribute values.
    AttributeValues& attributes() noexcept { return attributes_; }
    const AttributeValues& attributes() const noexcept { return attributes_; }

    sdb::network* add_network();
    std::size_t network_count() const noexcept { return networks_.size(); }
    sdb::network* network_at(std::size_t index) const { return networks_[index].get(); }

    // No duplicate check: lookups find the first of a name.
    attribute_definition* add_attribute_definition(std::unique_ptr<attribute_definition> definition);
    std::size_t attribute_definition_count() const noexcept { return definitions_.size(); }
    attribute_definition* attribute_definition_at(std::size_t index) const { return definitions_[index].get(); }
    attribute_definition* find_attribute_definition(std::string_view name) const;

    void set_signal_value_type(uint32_t frameId, std::string_view signalName, uint8_t type);
    void set_selected(bool flag);

private:
    std::string comment_;
    std::vector<std::unique_ptr<sdb::network>> networks_;
    std::vector<std::unique_ptr<attribute_definition>> definitions_;
    AttributeValues attributes_;
};

} // namespace sdb
