#include "platform/desktop/DesktopAppearance.h"

#include <charconv>

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace zarn {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";

struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() { g_clear_error(&error); }
};

GDBusConnection* connectBus(const std::string& address)
{
    ErrorHolder e;
    if (address.empty()) {
        // Without a session bus GLib would autolaunch one for us: not wanted.
        if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
            return nullptr;
        return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e.error);
    }
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &e.error);
}

std::optional<bool> askPortal(GDBusConnection* bus, const char* method, int timeoutMs)
{
    ErrorHolder e;
    // A portal that is not running is not started for this question.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kPortalName, kPortalPath, kSettingsInterface, method,
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &e.error);
    if (reply == nullptr)
        return std::nullopt;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    // "Read" (the portal's first version) wraps the value once more.
    for (int depth = 0; depth < 2 && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT); ++depth) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    std::optional<bool> dark;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
        dark = darkFromColorScheme(g_variant_get_uint32(value));
    g_variant_unref(value);
    return dark;
}

std::optional<bool> readPortal(const GtkDesktopOptions& options)
{
    if (options.portalBusAddress == "none")
        return std::nullopt;
    GDBusConnection* bus = connectBus(options.portalBusAddress);
    if (bus == nullptr)
        return std::nullopt;
    std::optional<bool> dark = askPortal(bus, "ReadOne", options.portalTimeoutMs);
    if (!dark)
        dark = askPortal(bus, "Read", options.portalTimeoutMs);
    g_object_unref(bus);
    return dark;
}

// Null before GTK has opened its display.
GtkSettings* gtkSettings()
{
    return gdk_screen_get_default() != nullptr ? gtk_settings_get_default() : nullptr;
}

// Just over the theme GTK loads (at the settings' priority), under the
// program's own CSS and the user's.
constexpr guint kVariantPriority = GTK_STYLE_PROVIDER_PRIORITY_SETTINGS + 1;

class GtkDesktopAppearance final : public DesktopAppearance {
public:
    explicit GtkDesktopAppearance(GtkDesktopOptions options) : options_(std::move(options))
    {
        // GTK takes an empty GTK_THEME as none.
        if (const char* forced = g_getenv("GTK_THEME"); forced != nullptr && *forced != '\0')
            desktopForcedTheme_ = forced;
    }
    ~GtkDesktopAppearance() override
    {
        // The screen keeps the providers: windows keep their background and variant.
        if (provider_ != nullptr)
            g_object_unref(provider_);
    }

    std::optional<bool> prefersDark() override
    {
        if (const std::optional<bool> portal = readPortal(options_))
            return portal;
        GtkSettings* settings = gtkSettings();
        if (settings == nullptr)
            return std::nullopt;
        gboolean preferDark = FALSE;
        gchar* themeName = nullptr;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name", &themeName,
                     nullptr);
        const bool dark = preferDark || (themeName != nullptr && isDarkThemeName(themeName)) ||
                          (desktopForcedTheme_.has_value() && isDarkThemeName(*desktopForcedTheme_));
        g_free(themeName);
        return dark;
    }

    bool useDarkVariant(bool dark) override
    {
        GtkSettings* settings = gtkSettings();
        GdkScreen* screen = gdk_screen_get_default();
        if (settings == nullptr || screen == nullptr)
            return false;
        bool changed = false;
        gboolean preferDark = FALSE;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, nullptr);
        if ((preferDark != FALSE) != dark) {
            g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
            changed = true;
        }
        // A theme forced through GTK_THEME outranks that setting, and a dark
        // theme by name has no light variant to prefer: the same theme in the
        // program's variant then goes over it. The environment stays as the
        // desktop gave it, for the threads that read it and the programs
        // started from here.
        const std::string loaded = loadedTheme(settings);
        GtkCssProvider* variant = nullptr;
        if (isDarkThemeName(loaded) != dark) {
            const std::string wanted = themeWithVariant(loaded, dark);
            const size_t colon = wanted.find(':');
            variant = gtk_css_provider_get_named(wanted.substr(0, colon).c_str(),
                                                 colon == std::string::npos ? nullptr : wanted.c_str() + colon + 1);
        }
        if (variant != variantProvider_) {
            // GTK keeps the named themes it loaded: none is released here.
            if (variantProvider_ != nullptr)
                gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(variantProvider_));
            variantProvider_ = variant;
            if (variant != nullptr)
                gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(variant), kVariantPriority);
            changed = true;
        }
        if (changed) {
            // wxWidgets keeps the theme's colours until the theme name
            // changes: announcing the same name again makes it read them afresh.
            gchar* themeName = nullptr;
            g_object_get(settings, "gtk-theme-name", &themeName, nullptr);
            g_object_set(settings, "gtk-theme-name", themeName, nullptr);
            g_free(themeName);
        }
        return true;
    }

    bool setWindowBackground(const Rgba& colour) override
    {
        GdkScreen* screen = gdk_screen_get_default();
        if (screen == nullptr)
            return false;
        if (provider_ == nullptr) {
            provider_ = gtk_css_provider_new();
            gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider_),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        }
        ErrorHolder e;
        const std::string css = windowBackgroundCss(colour);
        return gtk_css_provider_load_from_data(provider_, css.c_str(), gssize(css.size()), &e.error) != FALSE;
    }

private:
    // The theme GTK itself loads, as "name" or "name:variant".
    std::string loadedTheme(GtkSettings* settings) const
    {
        if (desktopForcedTheme_.has_value())
            return *desktopForcedTheme_;
        gchar* themeName = nullptr;
        gboolean preferDark = FALSE;
        g_object_get(settings, "gtk-theme-name", &themeName, "gtk-application-prefer-dark-theme", &preferDark,
                     nullptr);
        std::string theme = themeName != nullptr && *themeName != '\0' ? themeName : "Adwaita";
        g_free(themeName);
        if (preferDark)
            theme += ":dark";
        return theme;
    }

    std::optional<std::string> desktopForcedTheme_;
    GtkDesktopOptions options_;
    GtkCssProvider* provider_ = nullptr;
    GtkCssProvider* variantProvider_ = nullptr;
};

} // namespace

std::unique_ptr<DesktopAppearance> makeGtkDesktopAppearance(const GtkDesktopOptions& options)
{
    return std::make_unique<GtkDesktopAppearance>(options);
}

std::optional<bool> darkFromColorScheme(uint32_t value)
{
    switch (value) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

std::string themeWithVariant(std::string_view theme, bool dark)
{
    std::string_view name = theme.substr(0, theme.find(':'));
    if (isDarkThemeName(name))
        name.remove_suffix(5);
    std::string text(name);
    if (dark)
        text += ":dark";
    return text;
}

bool isDarkThemeName(std::string_view name)
{
    constexpr std::string_view suffix = "dark";
    // A base name, a separator, then the variant.
    if (name.size() < suffix.size() + 2)
        return false;
    const char separator = name[name.size() - suffix.size() - 1];
    if (separator != '-' && separator != ':')
        return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char c = name[name.size() - suffix.size() + i];
        if ((c | 0x20) != suffix[i])
            return false;
    }
    return true;
}

std::string windowBackgroundCss(const Rgba& colour)
{
    // Written by hand: a locale's decimal comma must not reach the CSS.
    char alpha[16] = {};
    const auto end = std::to_chars(alpha, alpha + sizeof alpha - 1, colour.alpha / 255.0,
                                   std::chars_format::fixed, 3);
    *end.ptr = '\0';
    // The theme draws menu separators a tenth of black over the background:
    // invisible once that is dark, so they take a share of the text colour.
    return "window.background, dialog.background { background-color: rgba(" + std::to_string(colour.red) + ", " +
           std::to_string(colour.green) + ", " + std::to_string(colour.blue) + ", " + alpha + "); }\n" +
           "menu separator { background-color: alpha(currentColor, 0.25); }\n";
}

} // namespace zarn
