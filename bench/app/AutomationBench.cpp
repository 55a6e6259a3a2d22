// The automation server's two costs a script feels.
//
// EnumerateWindows of a 500-window tree: our JSON writer writing the window
// records against RapidJSON's pretty writer writing the same records from
// the same windows; both texts are parsed and checked equal first.
//
// 10,000 Visible reads (the property a script polls most) through our server
// on a private bus daemon, against a bare GDBus object in the same process
// answering the same value: the ratio is our dispatch overhead (checks,
// conversions, the call frame) over GDBus's own.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include "automation/AutomationJson.h"
#include "platform/automation/AutomationServer.h"
#include "platform/automation/SessionBus.h"
#include "zarn/markup/JsonWriter.h"

#include <gio/gio.h>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

namespace {

namespace pa = platform::automation;

const int kWindows = vantic::bench::scaled(500, 20);
const int kRoundTrips = vantic::bench::scaled(10000, 20);

// 500 windows: panels of ten panels each, named and labelled.
wxFrame* windowTree()
{
    if (!vantic::bench::startWx())
        return nullptr;
    static wxFrame* frame = [] {
        auto* made = new wxFrame(nullptr, wxID_ANY, "automation bench", wxPoint(0, 0), wxSize(800, 600));
        int count = 1;
        wxWindow* parent = made;
        while (count < kWindows) {
            auto* group = new wxPanel(parent, wxID_ANY, wxPoint(count % 50, count % 30), wxSize(60, 40),
                                      wxTAB_TRAVERSAL, wxString::Format("group%d", count));
            ++count;
            for (int i = 0; i < 9 && count < kWindows; ++i, ++count) {
                auto* leaf = new wxPanel(group, wxID_ANY, wxPoint(i, i), wxSize(10, 10), 0,
                                         wxString::Format("leaf%d", count));
                leaf->SetLabel(wxString::Format("Leaf %d", count));
            }
            parent = count % 100 == 1 ? static_cast<wxWindow*>(made) : static_cast<wxWindow*>(group);
        }
        made->Show();
        vantic::bench::settleWindows(4);
        return made;
    }();
    return frame;
}

std::string typeName(const wxWindow& window)
{
    int status = 0;
    char* plain = abi::__cxa_demangle(typeid(window).name(), nullptr, nullptr, &status);
    std::string name = std::string("class ") + (status == 0 && plain ? plain : typeid(window).name());
    std::free(plain);
    return name;
}

template <class W>
void peerRect(W& w, const char* key, int x, int y, int width, int height)
{
    w.Key(key);
    w.StartObject();
    w.Key("x");
    w.Int(x);
    w.Key("y");
    w.Int(y);
    w.Key("w");
    w.Int(width);
    w.Key("h");
    w.Int(height);
    w.EndObject();
}

template <class W>
void peerString(W& w, const char* key, const wxString& text)
{
    if (text.empty())
        return;
    const std::string utf8(text.utf8_str());
    w.Key(key);
    w.String(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()));
}

template <class W>
void peerWindow(W& w, wxWindow& window)
{
    w.StartObject();
    w.Key("id");
    w.Int(window.GetId());
    peerString(w, "label", window.GetLabel());
    peerString(w, "name", window.GetName());
    peerString(w, "tip", window.GetToolTipText());
    const std::string type = typeName(window);
    w.Key("type");
    w.String(type.c_str());
    const wxRect rect = window.GetRect();
    peerRect(w, "rect", rect.x, rect.y, rect.width, rect.height);
    const wxRect screen = window.GetScreenRect();
    peerRect(w, "screen", screen.x, screen.y, screen.width, screen.height);
    const wxPoint origin = window.ClientToScreen(wxPoint(0, 0));
    const wxSize client = window.GetClientSize();
    peerRect(w, "client", origin.x, origin.y, client.x, client.y);
    if (!window.GetChildren().empty()) {
        w.Key("windows");
        w.StartArray();
        for (wxWindow* child : window.GetChildren())
            peerWindow(w, *child);
        w.EndArray();
    }
    w.EndObject();
}

std::string ourList(wxFrame& frame)
{
    std::string text;
    zarn::JsonWriter writer(text, 4);
    vantic::automation::writeWindowList(writer, frame);
    return text;
}

std::string peerList(wxFrame& frame)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 4);
    w.StartObject();
    w.Key("windows");
    w.StartArray();
    peerWindow(w, frame);
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

void checkListsEqual(wxFrame& frame)
{
    static const bool checked = [&] {
        rapidjson::Document ours, peer;
        ours.Parse(ourList(frame).c_str());
        peer.Parse(peerList(frame).c_str());
        vantic::bench::require(!ours.HasParseError() && !peer.HasParseError(), "window lists do not parse");
        vantic::bench::require(ours == peer, "window lists differ");
        return true;
    }();
    (void)checked;
}

template <bool Ours>
void BM_WindowList(benchmark::State& state)
{
    wxFrame* frame = windowTree();
    if (!frame) {
        state.SkipWithError("no display");
        return;
    }
    checkListsEqual(*frame);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = Ours ? ourList(*frame) : peerList(*frame);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["windows"] = kWindows;
    state.counters["bytes"] = static_cast<double>(bytes);
}

// --- round trips ---

class VisibleObject : public pa::AutomationObject {
public:
    const std::string& interfaceXml() const override
    {
        static const std::string xml = "<interface name='ZarnVanticStudio.IVanticApplication'>"
                                       "<property name='Visible' type='i' access='readwrite'/>"
                                       "</interface>";
        return xml;
    }
    std::vector<pa::Arg> invoke(const pa::Call&) override { return {}; }
    pa::Arg getProperty(const pa::Call&) override { return pa::Arg(zarn::Variant(1)); }
};

GVariant* bareGet(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**, gpointer)
{
    return g_variant_new_int32(1);
}

const GDBusInterfaceVTable kBareTable{nullptr, &bareGet, nullptr, {nullptr}};

// A private daemon; our server and the bare object served on a thread of
// their own with its own main loop; the client connection on the bench thread.
struct Buses {
    GTestDBus* daemon = nullptr;
    GDBusConnection* client = nullptr;
    std::thread serverThread;
    GMainLoop* loop = nullptr;
    std::atomic<bool> ready{false};
    GDBusNodeInfo* bareNode = nullptr;

    Buses()
    {
        daemon = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(daemon);
        const std::string address = g_test_dbus_get_bus_address(daemon);
        serverThread = std::thread([this, address] { serve(address); });
        while (!ready.load())
            std::this_thread::yield();
        client = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    }

    void serve(const std::string& address)
    {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        loop = g_main_loop_new(context, FALSE);
        pa::AutomationServer server;
        server.add(pa::kApplicationPath, std::make_shared<VisibleObject>());
        pa::SessionBus bus(server, address);
        bareNode = g_dbus_node_info_new_for_xml("<node><interface name='bare.Visible'>"
                                                "<property name='Visible' type='i' access='read'/>"
                                                "</interface></node>",
                                                nullptr);
        GDBusConnection* bare = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        g_dbus_connection_register_object(bare, "/bare", bareNode->interfaces[0], &kBareTable, nullptr, nullptr,
                                          nullptr);
        bareName = g_dbus_connection_get_unique_name(bare);
        ourName = bus.uniqueName();
        ready = true;
        g_main_loop_run(loop);
        g_object_unref(bare);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::string bareName, ourName;
};

Buses* buses()
{
    static Buses* made = new Buses;
    return made;
}

int getVisible(Buses& b, bool ours)
{
    GVariant* reply = g_dbus_connection_call_sync(
        b.client, ours ? b.ourName.c_str() : b.bareName.c_str(), ours ? pa::kApplicationPath : "/bare",
        "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", ours ? "ZarnVanticStudio.IVanticApplication" : "bare.Visible", "Visible"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
    vantic::bench::require(reply != nullptr, "a Visible read failed");
    GVariant* inner = nullptr;
    g_variant_get(reply, "(v)", &inner);
    const int value = g_variant_get_int32(inner);
    g_variant_unref(inner);
    g_variant_unref(reply);
    return value;
}

template <bool Ours>
void BM_VisibleRoundTrips(benchmark::State& state)
{
    Buses& b = *buses();
    vantic::bench::require(getVisible(b, true) == getVisible(b, false), "the two Visible answers differ");
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < kRoundTrips; ++i)
            sum += getVisible(b, Ours);
        vantic::bench::require(sum == kRoundTrips, "a Visible answer changed");
    }
    state.counters["round_trips"] = kRoundTrips;
}

} // namespace

static const bool automationBenchmarksRegistered = [] {
    for (auto* bench : {benchmark::RegisterBenchmark("JsonWriter/EnumerateWindows", BM_WindowList<true>),
                        benchmark::RegisterBenchmark("RapidJSON/EnumerateWindows", BM_WindowList<false>)})
        bench->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
    for (auto* bench : {benchmark::RegisterBenchmark("AutomationServer/Visible", BM_VisibleRoundTrips<true>),
                        benchmark::RegisterBenchmark("BareGDBus/Visible", BM_VisibleRoundTrips<false>)})
        bench->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
    return true;
}();

VANTIC_BENCH_RATIO("JsonWriter/EnumerateWindows", "RapidJSON/EnumerateWindows", "window list: JSON writer");
VANTIC_BENCH_RATIO_REAL("AutomationServer/Visible", "BareGDBus/Visible", "Visible round trips: dispatch overhead");
