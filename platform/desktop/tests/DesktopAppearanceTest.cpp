/*
 * Checks the desktop appearance code in three layers: pure helpers by value, the GTK object
 * against a real X display, and the same object with a settings portal answering on a private bus.
 * GTK's default settings and the process environment are shared by all these tests, so the
 * fixture's SetUp puts the light Adwaita theme back before each GTK test, and tests that switch
 * the variant return it to light at their end. The fake portal has its own thread, main context
 * and bus connection, so it can answer while the test's thread is busy in the call under test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/desktop/DesktopAppearance.h"

using namespace zarn;

namespace {

TEST(DesktopAppearance, ColorSchemeValues)
{
    // Zero is the portal's "no preference". An unknown value such as 3 is read the same way, which
    // leaves the decision to another source instead of forcing light.
    EXPECT_EQ(darkFromColorScheme(0), std::nullopt);
    EXPECT_EQ(darkFromColorScheme(1), std::optional<bool>(true));
    EXPECT_EQ(darkFromColorScheme(2), std::optional<bool>(false));
    EXPECT_EQ(darkFromColorScheme(3), std::nullopt);
}

TEST(DesktopAppearance, DarkThemeNames)
{
    // The word counts after a dash or a colon, in upper, lower or mixed case.
    for (const char* name : {"Adwaita-dark", "Adwaita:dark", "Yaru-DARK", "Arc-Dark"})
        EXPECT_TRUE(isDarkThemeName(name)) << name;
    // Near misses: the word alone, with nothing before its dash, as the start of a word, and as
    // the end of one without a separator.
    for (const char* name : {"", "dark", "-dark", "Adwaita", "Darkness", "Adwaita-darker", "Nodark"})
        EXPECT_FALSE(isDarkThemeName(name)) << name;
}

TEST(DesktopAppearance, WindowBackgroundCss)
{
    // The separator rule follows the window rule whatever the colour is. The alpha byte becomes a
    // fraction with three decimals, so 255 prints as 1.000 and 0 as 0.000.
    const std::string separators = "menu separator { background-color: alpha(currentColor, 0.25); }\n";
    EXPECT_EQ(windowBackgroundCss(Rgba{1, 2, 3, 255}),
              "window.background, dialog.background { background-color: rgba(1, 2, 3, 1.000); }\n" + separators);
    EXPECT_EQ(windowBackgroundCss(Rgba{10, 20, 30, 0}),
              "window.background, dialog.background { background-color: rgba(10, 20, 30, 0.000); }\n" + separators);
}

TEST(DesktopAppearance, ThemeTakesTheProgramsVariant)
{
    // The forced name has GTK_THEME's form, a theme with an optional ":variant". Going light
    // strips both ways of saying dark: "Arc-Dark:dark" loses the variant and then the "-Dark"
    // ending, which leaves "Arc". Going dark adds ":dark" once, so "Adwaita:dark" stays as it is.
    const struct {
        const char* forced;
        bool dark;
        const char* result;
    } cases[] = {
        {"Adwaita", true, "Adwaita:dark"},      {"Adwaita", false, "Adwaita"},
        {"Adwaita:dark", false, "Adwaita"},     {"Adwaita:dark", true, "Adwaita:dark"},
        {"Adwaita-dark", false, "Adwaita"},     {"Arc-Dark:dark", false, "Arc"},
        {"HighContrast", true, "HighContrast:dark"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(themeWithVariant(c.forced, c.dark), c.result) << c.forced << (c.dark ? " dark" : " light");
}

// GTK on the test's X server, with the portal left out unless a test runs one.
class GtkDesktop : public ::testing::Test {
protected:
    // PortalDesktop inherits this, so it runs for that suite too and both share started_.
    static void SetUpTestSuite()
    {
        // GTK lets this variable override the theme settings, so a value inherited from the shell
        // would decide the results. It has to go before GTK starts.
        unsetenv("GTK_THEME");
        // Unlike gtk_init, the check variant returns FALSE without a display instead of ending the
        // process, so SetUp can report the failure in each test.
        started_ = gtk_init_check(nullptr, nullptr) != FALSE;
    }
    void SetUp() override
    {
        // A test that cannot reach its display has not run its subject: fail.
        if (!started_)
            FAIL() << "GTK could not open the test display (DISPLAY='"
                   << (getenv("DISPLAY") ? getenv("DISPLAY") : "") << "')";
        // The settings object belongs to the screen and outlives a test, so whatever the previous
        // test left there is overwritten.
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", "gtk-application-prefer-dark-theme",
                     FALSE, nullptr);
    }
    static inline bool started_ = false;
    GtkDesktopOptions noPortal{"none", 500};
};

TEST_F(GtkDesktop, ReadsThemeNameAndDarkVariant)
{
    // One object is asked throughout while the settings change beneath it, so its answers must
    // follow the current settings and not those at its creation.
    const auto desktop = makeGtkDesktopAppearance(noPortal);
    EXPECT_EQ(desktop->prefersDark(), std::optional<bool>(false));
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita-dark", nullptr);
    EXPECT_EQ(desktop->prefersDark(), std::optional<bool>(true));
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);

    int themeNotices = 0;
    // The plus sign turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    // Such a lambda cannot capture, so the counter travels as the user data.
    const gulong handler = g_signal_connect(gtk_settings_get_default(), "notify::gtk-theme-name",
                                            G_CALLBACK(+[](GObject*, GParamSpec*, gpointer count) {
                                                ++*static_cast<int*>(count);
                                            }),
                                            &themeNotices);
    ASSERT_TRUE(desktop->useDarkVariant(true));
    // The counter lives on this stack frame while the settings object lives on, so the handler
    // must not stay connected past the test.
    g_signal_handler_disconnect(gtk_settings_get_default(), handler);
    // Toolkits that keep the theme's colours are told to read them again.
    EXPECT_GE(themeNotices, 1);
    gchar* themeName = nullptr;
    // g_object_get returns a copy of the string, which the caller frees.
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &themeName, nullptr);
    // The name is the same as before the switch: the notice must come even though the theme's name
    // has not changed in the end.
    EXPECT_STREQ(themeName, "Adwaita");
    g_free(themeName);
    gboolean preferDark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &preferDark, nullptr);
    EXPECT_TRUE(preferDark);
    // The theme name is still the light one, so the dark answer has to come from the variant
    // switched on above.
    EXPECT_EQ(desktop->prefersDark(), std::optional<bool>(true));
    ASSERT_TRUE(desktop->useDarkVariant(false));
    EXPECT_EQ(desktop->prefersDark(), std::optional<bool>(false));
}

// A desktop that forces its theme through GTK_THEME still gets the
// program's variant: the menu bar's titles are drawn dark on light in the
// light theme and light on dark in the dark one. The environment stays as
// the desktop gave it: other threads read it, and the programs started from
// here get the desktop's theme.
TEST_F(GtkDesktop, AThemeForcedByTheDesktopTakesTheProgramsVariant)
{
    // Gives the mean of the three colour channels, 0 for black and 1 for white. The checks below
    // ask for more than 0.6 or less than 0.4, so a middling grey passes as neither light nor dark
    // text.
    const auto titleLightness = [] {
        // In a window: a widget outside one inherits no theme colours.
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWidget* bar = gtk_menu_bar_new();
        gtk_container_add(GTK_CONTAINER(window), bar);
        GtkWidget* item = gtk_menu_item_new_with_label("File");
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
        GtkStyleContext* style = gtk_widget_get_style_context(item);
        GdkRGBA colour{};
        gtk_style_context_get_color(style, gtk_style_context_get_state(style), &colour);
        // The colour was copied into the local struct, so the window can go now, taking the bar
        // and the item with it.
        gtk_widget_destroy(window);
        return (colour.red + colour.green + colour.blue) / 3;
    };
    // Each desktop theme is tried with both program variants, so in two of the four combinations
    // the program goes against the desktop.
    for (const char* desktopTheme : {"Adwaita", "Adwaita:dark"}) {
        // Set before the object is made; TRUE replaces the value the previous round left.
        g_setenv("GTK_THEME", desktopTheme, TRUE);
        const auto desktop = makeGtkDesktopAppearance(noPortal);
        EXPECT_EQ(desktop->prefersDark(), std::optional<bool>(isDarkThemeName(desktopTheme))) << desktopTheme;
        ASSERT_TRUE(desktop->useDarkVariant(true));
        EXPECT_GT(titleLightness(), 0.6) << desktopTheme << ", program dark";
        EXPECT_STREQ(g_getenv("GTK_THEME"), desktopTheme);
        ASSERT_TRUE(desktop->useDarkVariant(false));
        EXPECT_LT(titleLightness(), 0.4) << desktopTheme << ", program light";
        EXPECT_STREQ(g_getenv("GTK_THEME"), desktopTheme);
        // What the desktop chose is still what the program reports of it.
        EXPECT_EQ(desktop->prefersDark(), std::optional<bool>(isDarkThemeName(desktopTheme))) << desktopTheme;
    }
    g_unsetenv("GTK_THEME");
    // With the variable gone, a fresh object returns the shared GTK state to the light variant for
    // the tests that follow.
    const auto desktop = makeGtkDesktopAppearance(noPortal);
    ASSERT_TRUE(desktop->useDarkVariant(false));
}

TEST_F(GtkDesktop, WindowsTakeTheBackground)
{
    const auto desktop = makeGtkDesktopAppearance(noPortal);
    // The channels are chosen to give round fractions: 51/255 is 0.2, 102/255 is 0.4 and 153/255
    // is 0.6.
    ASSERT_TRUE(desktop->setWindowBackground(Rgba{51, 102, 153, 255}));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkStyleContext* style = gtk_widget_get_style_context(window);
    GdkRGBA* colour = nullptr;
    // For a colour property GTK allocates the GdkRGBA it hands back, so it is released with
    // gdk_rgba_free below.
    gtk_style_context_get(style, gtk_style_context_get_state(style), "background-color", &colour, nullptr);
    ASSERT_NE(colour, nullptr);
    EXPECT_NEAR(colour->red, 0.2, 0.001);
    EXPECT_NEAR(colour->green, 0.4, 0.001);
    EXPECT_NEAR(colour->blue, 0.6, 0.001);
    gdk_rgba_free(colour);
    gtk_widget_destroy(window);
    // A later colour replaces it rather than stacking.
    ASSERT_TRUE(desktop->setWindowBackground(Rgba{0, 0, 0, 255}));
}

// Menu separators are drawn in a share of the menu's text colour, which
// shows on a dark background as on a light one.
TEST_F(GtkDesktop, MenuSeparatorsShowOnTheBackground)
{
    const auto desktop = makeGtkDesktopAppearance(noPortal);
    ASSERT_TRUE(desktop->useDarkVariant(true));
    ASSERT_TRUE(desktop->setWindowBackground(Rgba{0x2D, 0x2D, 0x30, 255}));
    GtkWidget* menu = gtk_menu_new();
    // A new menu has only a floating reference. The test takes it over here and gives it up with
    // the unref at the end; the separator belongs to the menu.
    g_object_ref_sink(menu);
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
    GtkStyleContext* style = gtk_widget_get_style_context(separator);
    GdkRGBA* line = nullptr;
    GdkRGBA text;
    gtk_style_context_get(style, gtk_style_context_get_state(style), "background-color", &line, nullptr);
    gtk_style_context_get_color(style, gtk_style_context_get_state(style), &text);
    ASSERT_NE(line, nullptr);
    // The rule uses currentColor, so the line must have the text's own red, green and blue, and
    // only the alpha drops to the rule's 0.25.
    EXPECT_NEAR(line->red, text.red, 0.001);
    EXPECT_NEAR(line->green, text.green, 0.001);
    EXPECT_NEAR(line->blue, text.blue, 0.001);
    EXPECT_NEAR(line->alpha, 0.25, 0.001);
    gdk_rgba_free(line);
    g_object_unref(menu);
    ASSERT_TRUE(desktop->useDarkVariant(false));
}

// The settings portal on a private bus, answering from its own thread.
class FakePortal {
public:
    // The scheme is the number the portal answers with. With readOne false it plays an older
    // portal that knows Read but not ReadOne.
    FakePortal(uint32_t scheme, bool readOne) : scheme_(scheme), readOne_(readOne) {}
    ~FakePortal()
    {
        if (thread_.joinable()) {
            // The quit is posted to the portal's context instead of being called from here: a
            // direct quit that came before g_main_loop_run would be lost, while a posted one waits
            // until the loop runs.
            g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            }, loop_);
            thread_.join();
        }
        // Released after the join, because the thread uses both until its end. They are null if
        // start was never called.
        if (loop_ != nullptr)
            g_main_loop_unref(loop_);
        if (context_ != nullptr)
            g_main_context_unref(context_);
    }

    // Returns once the thread has either set up the service or given up, so after true a client
    // can be created at once and find the portal.
    bool start(const std::string& address)
    {
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        // The address is copied into the thread's closure, so the thread does not depend on the
        // caller's string.
        thread_ = std::thread([this, address] { run(address); });
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping, so a thread that finished its setup first is
        // not missed.
        changed_.wait(lock, [this] { return ready_ || failed_; });
        return ready_;
    }

private:
    // GDBus checks incoming calls against this description before passing them on, so call can
    // unpack two strings without testing the types.
    static constexpr const char* kXml =
        "<node><interface name='org.freedesktop.portal.Settings'>"
        "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='v' direction='out'/></method>"
        "<method name='ReadOne'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='v' direction='out'/></method>"
        "</interface></node>";

    static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        auto* portal = static_cast<FakePortal*>(self);
        const gchar* space = nullptr;
        const gchar* key = nullptr;
        // The "&s" format borrows pointers into the parameters; they are not freed here.
        g_variant_get(parameters, "(&s&s)", &space, &key);
        if (g_strcmp0(space, "org.freedesktop.appearance") != 0 || g_strcmp0(key, "color-scheme") != 0) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound", "no");
            return;
        }
        GVariant* value = g_variant_new_uint32(portal->scheme_);
        if (g_strcmp0(method, "ReadOne") == 0) {
            // Refusing ReadOne makes the client prove that it turns to Read: the case with scheme
            // 1 and readOne false expects dark, which the light GTK theme cannot supply.
            if (!portal->readOne_) {
                g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                           "old portal");
                // The value is still floating, as no container took it. Sinking and then dropping
                // the reference frees it.
                g_variant_unref(g_variant_ref_sink(value));
                return;
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        } else {
            // Read wraps the value in one variant more than ReadOne does. For scheme 1, ReadOne
            // answers (<uint32 1>) and Read answers (<<uint32 1>>).
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", g_variant_new_variant(value)));
        }
    }

    void run(const std::string& address)
    {
        // GDBus delivers method calls in the context that was the thread's default at
        // registration, so this has to come before the object is registered.
        g_main_context_push_thread_default(context_);
        // A connection of its own, not the process's shared one, so it can be closed without
        // touching other users. The message bus flag makes it say Hello, which a bus demands
        // before any other call.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
        static const GDBusInterfaceVTable vtable{&FakePortal::call, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a client that sees the name
        // also finds the object behind it.
        bool ok = bus != nullptr && node != nullptr &&
                  g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", node->interfaces[0],
                                                    &vtable, this, nullptr, nullptr) != 0;
        if (ok) {
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            ok = reply != nullptr;
            if (reply != nullptr)
                g_variant_unref(reply);
        }
        {
            // One of the two flags is set under the mutex start waits with. After a failure the
            // thread skips the loop and goes straight to its cleanup.
            std::lock_guard lock(mutex_);
            (ok ? ready_ : failed_) = true;
        }
        changed_.notify_all();
        if (ok)
            g_main_loop_run(loop_);
        if (node != nullptr)
            g_dbus_node_info_unref(node);
        if (bus != nullptr) {
            // Closing the connection makes the bus drop the name, so the next case's portal can
            // take it on the same bus.
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_context_pop_thread_default(context_);
    }

    // This and readOne_ are set before the thread starts and not changed afterwards, so call reads
    // them without the mutex.
    uint32_t scheme_;
    bool readOne_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_, as is failed_; at most one of them becomes true.
    bool ready_ = false;
    bool failed_ = false;
};

// Gives each test a bus daemon of its own, so a portal running in the user's session is not the
// one that answers.
class PortalDesktop : public GtkDesktop {
protected:
    void SetUp() override
    {
        GtkDesktop::SetUp();
        if (IsSkipped())
            return;
        // Looked for first because g_test_dbus_up returns nothing by which a missing daemon could
        // be noticed.
        gchar* daemon = g_find_program_in_path("dbus-daemon");
        if (daemon == nullptr)
            GTEST_SKIP() << "no dbus-daemon for a private bus";
        g_free(daemon);
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
        address_ = g_test_dbus_get_bus_address(bus_);
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has skipped the test, and then there is no bus.
        if (bus_ != nullptr) {
            g_test_dbus_down(bus_);
            g_object_unref(bus_);
        }
    }
    GTestDBus* bus_ = nullptr;
    std::string address_;
};

TEST_F(PortalDesktop, PortalAnswerComesFirst)
{
    struct Case {
        uint32_t scheme;
        bool readOne;
        std::optional<bool> expected;
    };
    // With the GTK theme light, a dark answer can only have come from the portal;
    // "no preference" falls back to GTK.
    for (const Case& c : {Case{1, true, true}, Case{2, true, false}, Case{1, false, true}, Case{0, true, false}}) {
        // Made anew in each round and declared before the desktop object, so the client is
        // destroyed first and the portal's name is free again for the next round.
        FakePortal portal(c.scheme, c.readOne);
        ASSERT_TRUE(portal.start(address_));
        // For scheme 2 GTK is set dark, so the light answer must be the portal's. For scheme 0 GTK
        // is light, and its false is the expected fallback.
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", c.scheme == 2 ? "Adwaita-dark" : "Adwaita",
                     nullptr);
        const auto desktop = makeGtkDesktopAppearance(GtkDesktopOptions{address_, 2000});
        EXPECT_EQ(desktop->prefersDark(), c.expected) << c.scheme << " " << c.readOne;
    }
}

TEST_F(PortalDesktop, NoPortalOnTheBusFallsBackToGtk)
{
    // Dark, unlike the theme from SetUp, so that true shows the GTK theme was really consulted.
    // The bus runs, but nobody owns the portal's name on it.
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita-dark", nullptr);
    const auto desktop = makeGtkDesktopAppearance(GtkDesktopOptions{address_, 2000});
    EXPECT_EQ(desktop->prefersDark(), std::optional<bool>(true));
}

} // namespace
