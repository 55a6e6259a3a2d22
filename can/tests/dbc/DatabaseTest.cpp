// The CAN database model: the frame format test, identifier lookups over all
// 32 bits, transmitter links, attribute lists and the selection cascade the
// import tree relies on.

#include <can/dbc/Database.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using sdb::value;

// Starts each test with a database holding one network, with short ways to add attribute
// definitions and frames with default signals.
class DatabaseTest : public ::testing::Test {
protected:
    sdb::attribute_definition* define(const char* name)
    {
        auto definition = std::make_unique<sdb::attribute_definition>();
        definition->name = name;
        // The move gives the definition away, so tests go on with the pointer handed back here.
        return db.add_attribute_definition(std::move(definition));
    }
    sdb::frame* frameWithSignals(int count)
    {
        sdb::frame* f = net->add_frame();
        for (int i = 0; i < count; ++i)
            f->add_signal();
        return f;
    }

    sdb::database db;
    // Made from db, so it has to stay declared after it.
    sdb::network* net = db.add_network();
};

TEST_F(DatabaseTest, FreshObjectsHaveTheirDefaults)
{
    const sdb::signal_info info;
    EXPECT_EQ(info.factor, 1.0);
    EXPECT_FALSE(info.big_endian);
    EXPECT_FALSE(info.is_signed);
    EXPECT_FALSE(info.multiplexer);
    EXPECT_FALSE(info.multiplexed);
    sdb::frame* f = net->add_frame();
    EXPECT_EQ(f->id(), 0u);
    EXPECT_EQ(f->dlc(), 8);
    EXPECT_TRUE(f->selected());
    // The add calls set the back pointers: frame to network, network to database, signal to frame.
    EXPECT_EQ(f->get_network(), net);
    EXPECT_EQ(net->get_database(), &db);
    EXPECT_EQ(f->add_signal()->get_frame(), f);
}

TEST_F(DatabaseTest, FrameFormat)
{
    sdb::attribute_definition* format = define("VFrameFormat");
    sdb::attribute_definition* other = define("GenMsgCycleTime");
    struct Case {
        const char* what;
        value v;
        uint16_t dlc;
        bool fd;
    };
    // The text is matched by exact spelling and outweighs the number: StandardCAN_FD is FD with
    // number 14, although a bare integer 14 is not. Of the bare numbers 15 and 15.7 count as FD,
    // and -15.7 does not.
    const Case cases[] = {
        {"classic text with number 1", value{sdb::value_type::enumeration, "ExtendedCAN", 1}, 8, false},
        {"standard FD text", value::make_enumeration("StandardCAN_FD", 14), 8, true},
        {"extended FD text", value::make_string("ExtendedCAN_FD"), 8, true},
        {"integer 15", value::make_integer(15), 8, true},
        {"integer 14", value::make_integer(14), 8, false},
        {"floating 15.7", value::make_floating(15.7), 8, true},
        {"floating -15.7", value::make_floating(-15.7), 8, false},
        {"a case-changed text", value::make_string("standardcan_fd"), 8, false},
        // Longer than classic CAN can carry: FD whatever the attribute says.
        {"64 bytes, classic text", value::make_string("StandardCAN"), 64, true},
    };
    for (const Case& c : cases) {
        sdb::frame* f = net->add_frame();
        f->set_dlc(c.dlc);
        // A decoy: it holds 15, the number that means FD in the format attribute, so looking at
        // the wrong definition would fail the classic rows.
        f->attributes().set(other, value::make_integer(15));
        f->attributes().set(format, c.v);
        EXPECT_EQ(f->is_fd(), c.fd) << c.what;
    }
    // No format attribute: the definition's default does not count.
    format->default_value = value::make_integer(15);
    // With no value of its own the frame goes by its length: the initial 8 bytes are classic
    // although the default says 15, and 12 bytes are FD.
    sdb::frame* plain = net->add_frame();
    EXPECT_FALSE(plain->is_fd());
    plain->set_dlc(12);
    EXPECT_TRUE(plain->is_fd()) << "a 12-byte frame without the attribute";
}

TEST_F(DatabaseTest, AttributeListsKeepOneEntryPerDefinitionAndFindWholeNames)
{
    sdb::attribute_definition* speed = define("BUS_SPEED_KHZ");
    sdb::attribute_definition* twin = define("BUS_SPEED_KHZ");
    EXPECT_EQ(db.find_attribute_definition("BUS_SPEED_KHZ"), speed) << "the first of a name";
    sdb::AttributeValues list;
    list.set(speed, value::make_integer(250));
    list.set(speed, value::make_integer(500));
    ASSERT_EQ(list.size(), 1u);
    ASSERT_NE(list.find("BUS_SPEED_KHZ"), nullptr);
    EXPECT_EQ(list.find("BUS_SPEED_KHZ")->number, 500);
    for (const char* missing : {"bus_speed_khz", "BUS_SPEED", "BUS_SPEED_KHZ ", ""})
        EXPECT_EQ(list.find(missing), nullptr) << missing;
    // Entries are told apart by definition, not by name: twin adds a second BUS_SPEED_KHZ entry,
    // and find goes on returning the first, 500.
    list.set(twin, value::make_integer(1));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.find("BUS_SPEED_KHZ")->number, 500);
    list.set(nullptr, value::make_integer(7));
    EXPECT_EQ(list.size(), 3u) << "an entry without a definition is kept, never found";

    value v = value::make_floating(2.5);
    EXPECT_EQ(v.floating_value(), 2.5);
    // The integer view drops the fraction and, for 1e300 below, stops at INT64_MAX. Giving the
    // value a text turns it into a string and clears its number to 0.
    EXPECT_EQ(v.integer_view(), 2);
    v.set_text("on");
    EXPECT_EQ(v.type, sdb::value_type::string);
    EXPECT_EQ(v.number, 0);
    EXPECT_EQ(value::make_floating(1e300).integer_view(), INT64_MAX);
}

TEST_F(DatabaseTest, LookupsCompareAllBitsAndWholeNames)
{
    sdb::frame* extended = net->add_frame();
    extended->set_id(0x80000000u | 0x18FEF100u);
    sdb::frame* standard = net->add_frame();
    // The standard frame takes the low 11 bits of the extended one, 0x100, so a lookup that masked
    // its argument would find the wrong frame. 0x18FEF100 without bit 31 finds neither.
    standard->set_id(0x18FEF100u & 0x7FF);
    EXPECT_EQ(net->find_frame(0x18FEF100u), nullptr);
    EXPECT_EQ(net->find_frame(0x98FEF100u), extended);
    EXPECT_EQ(net->find_frame(0x100), standard);

    sdb::signal* rpm = standard->add_signal();
    sdb::signal_info info;
    info.name = "RPM";
    rpm->set_info(info);
    EXPECT_EQ(net->find_signal("RPM"), rpm);
    EXPECT_EQ(net->find_signal("rpm"), nullptr);
    db.set_signal_value_type(0x100, "RPM", 2);
    EXPECT_EQ(rpm->info().value_type, 2);
    EXPECT_EQ(standard->set_signal_value_type("none", 1), nullptr);

    struct IdCase {
        uint32_t written;
        bool extended;
        uint32_t identifier;
    };
    const IdCase ids[] = {{0x100, false, 0x100},
                          {0x7FF, false, 0x7FF},
                          {0x80000000u | 0x64, true, 0x64},
                          {0x98FEF100u, true, 0x18FEF100u},
                          // Past 11 bits without bit 31: only an extended identifier can be that.
                          {0x18FEF100u, true, 0x18FEF100u},
                          {0x800, true, 0x800}};
    for (const IdCase& c : ids) {
        // These frames belong to no network, so set_id and the identifier functions have to work
        // without one.
        sdb::frame f(nullptr);
        f.set_id(c.written);
        EXPECT_EQ(f.is_extended(), c.extended) << std::hex << c.written;
        EXPECT_EQ(f.identifier(), c.identifier) << std::hex << c.written;
    }

    standard->set_name("Engine");
    // An equal name leaves the string where it is, so a reference taken earlier keeps its address.
    const std::string* before = &standard->name();
    standard->set_name("Engine");
    EXPECT_EQ(&standard->name(), before);
    EXPECT_EQ(standard->name(), "Engine");
}

TEST_F(DatabaseTest, TransmittersLinkEachFrameToOneNode)
{
    sdb::frame* f = net->add_frame();
    // Naming an unknown transmitter creates its node, and naming another moves the frame from the
    // old node's list to the new one's.
    f->set_transmitter("ECU");
    ASSERT_EQ(net->node_count(), 1u);
    sdb::node* ecu = net->find_node("ECU");
    ASSERT_NE(ecu, nullptr);
    EXPECT_TRUE(ecu->has_frame(f));
    f->set_transmitter("ECU");
    EXPECT_EQ(ecu->frame_count(), 1u) << "listed once";
    f->set_transmitter("Gateway");
    EXPECT_FALSE(ecu->has_frame(f));
    EXPECT_TRUE(net->find_node("Gateway")->has_frame(f));
    sdb::frame* orphan = net->add_frame();
    // An empty transmitter is treated as a name too: it gets a node of its own, found by the empty
    // string.
    orphan->set_transmitter("");
    ASSERT_NE(net->find_node(""), nullptr);
    EXPECT_TRUE(net->find_node("")->has_frame(orphan));

    // Removing a frame takes it off its sender's list too; the Gateway node itself stays, with no
    // frames.
    net->remove_frame(f);
    EXPECT_EQ(net->frame_count(), 1u);
    EXPECT_EQ(net->frame_at(0), orphan);
    EXPECT_EQ(net->find_node("Gateway")->frame_count(), 0u);

    // A node's own calls keep the frame in one list too.
    sdb::node* gateway = net->find_node("Gateway");
    // Adding the frame to a node directly works like set_transmitter: sender() changes and the
    // node with the empty name loses the frame.
    gateway->add_frame(orphan);
    EXPECT_EQ(orphan->sender(), gateway);
    EXPECT_EQ(net->find_node("")->frame_count(), 0u);
    gateway->add_frame(orphan);
    EXPECT_EQ(gateway->frame_count(), 1u);
    ecu->remove_frame(orphan);
    EXPECT_TRUE(gateway->has_frame(orphan)) << "a node removes only what it lists";
    gateway->remove_frame(orphan);
    EXPECT_EQ(orphan->sender(), nullptr);
    EXPECT_EQ(gateway->frame_count(), 0u);
}

// Lookups by identifier follow the frames as they are added, renumbered and
// removed, and find the first frame of an identifier.
TEST_F(DatabaseTest, FramesAreFoundByIdentifierAfterEveryChange)
{
    sdb::frame* a = net->add_frame();
    a->set_id(0x100);
    EXPECT_EQ(net->find_frame(0x100), a);
    sdb::frame* b = net->add_frame();
    EXPECT_EQ(net->find_frame(0), b) << "a new frame has identifier 0";
    b->set_id(0x100);
    EXPECT_EQ(net->find_frame(0x100), a) << "the first of two";
    EXPECT_EQ(net->find_frame(0), nullptr);
    // Renumbering a gives up 0x100, so the second holder of that identifier, hidden until now, is
    // found.
    a->set_id(0x200);
    EXPECT_EQ(net->find_frame(0x100), b);
    EXPECT_EQ(net->find_frame(0x200), a);
    net->remove_frame(a);
    EXPECT_EQ(net->find_frame(0x200), nullptr);
    EXPECT_EQ(net->find_frame(0x100), b);
    sdb::frame* c = net->add_frame();
    // c joins behind b, which stays the first holder of 0x100.
    c->set_id(0x100);
    EXPECT_EQ(net->find_frame(0x100), b);
}

TEST_F(DatabaseTest, SelectionCascades)
{
    // Two frames of different size: a shows that a frame stays selected until its last signal goes
    // off, b that the network does the same with its frames.
    sdb::frame* a = frameWithSignals(2);
    sdb::frame* b = frameWithSignals(1);

    // One signal of two off: the frame stays; the last one clears it.
    a->signal_at(0)->set_selected(false);
    EXPECT_TRUE(a->selected());
    a->signal_at(1)->set_selected(false);
    EXPECT_FALSE(a->selected());
    EXPECT_TRUE(net->selected()) << "another frame is still selected";
    b->signal_at(0)->set_selected(false);
    EXPECT_FALSE(b->selected());
    EXPECT_FALSE(net->selected()) << "the network's last frame";

    // A signal ticked again carries up to its frame and network.
    a->signal_at(1)->set_selected(true);
    EXPECT_TRUE(a->selected());
    EXPECT_TRUE(net->selected());
    EXPECT_FALSE(a->signal_at(0)->selected());

    // Deep setters.
    net->set_selected(false);
    EXPECT_FALSE(net->selected());
    for (sdb::frame* f : {a, b}) {
        EXPECT_FALSE(f->selected());
        for (std::size_t i = 0; i < f->signal_count(); ++i)
            EXPECT_FALSE(f->signal_at(i)->selected());
    }
    b->set_transmitter("ECU");
    sdb::node* ecu = net->find_node("ECU");
    // Selecting a node selects the frame it sends together with its signal, and the network above
    // them, which was off.
    ecu->set_selected(true);
    EXPECT_TRUE(b->selected());
    EXPECT_TRUE(b->signal_at(0)->selected());
    EXPECT_FALSE(a->selected()) << "a frame the node does not send";
    EXPECT_TRUE(net->selected());
    db.set_selected(false);
    EXPECT_FALSE(net->selected());
    EXPECT_TRUE(ecu->selected()) << "nothing propagates to a node";
}

} // namespace
