// SPDX-FileCopyrightText: 2026 Brivo calculator developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_start.h"

#include "form1.h"
#include "skin_resources.h"
#include "skin_units.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace calc {

std::future<QImage> DecodePicture(const SkinLayout& skin)
{
    const qreal devicePixelRatio = PrimaryScreenRatio();
    return std::async(std::launch::async, [picture = skin.picture, devicePixelRatio] {
        return SkinPicture(picture, devicePixelRatio);
    });
}

void ConfigureApplication(const SkinLayout& skin)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(CALC_VERSION_TEXT));
    // From Debian's Qt translations where installed; else the texts stay
    // English, the language Qt's own texts are written in, which needs none.
    static QTranslator toolkitTexts;
    QCoreApplication::removeTranslator(&toolkitTexts);
    if (skin.language != "en" &&
        toolkitTexts.load(QLocale(ToQString(skin.language)), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkitTexts);
    QGuiApplication::setDesktopFileName(ToQString(skin.desktopFileName));
    QGuiApplication::setWindowIcon(SkinIcon(skin, qGuiApp->devicePixelRatio()));
}

std::string_view PluginPackage(std::string_view plugin)
{
    if (plugin.starts_with("wayland")) return "qt6-wayland";
    for (const std::string_view ownPlugin :
         {"xcb", "offscreen", "minimal", "vnc", "linuxfb", "eglfs", "vkkhrdisplay"})
        if (plugin == ownPlugin) return "libqt6gui6";
    return {};
}

std::string NoDisplayMessage(std::string_view program, std::string_view display,
                             const std::vector<std::string>& missingPlugins)
{
    std::string text =
        std::string(program) + ": cannot open a window on the display (" + std::string(display) + ")";
    bool first = true;
    for (const std::string& plugin : missingPlugins) {
        text += first ? ": " : "; ";
        first = false;
        text += "Qt's platform plugin \"" + plugin + "\" is not installed";
        if (const std::string_view package = PluginPackage(plugin); !package.empty())
            text += " (Debian package " + std::string(package) + ")";
    }
    return text;
}

// Torn down, Qt 6.4's Wayland client now and then waits for ever for its
// event thread, which sits reading events that no longer come, and the
// closed program never ends (tests/wayland.sh waits for the closed
// program's end). Nothing is left to save, so on Wayland the program ends at once.
// On X11 the teardown runs: it hands the clipboard to a clipboard manager.
bool EndsWithoutTeardown(QStringView platformName) { return platformName == QLatin1String("wayland"); }

namespace {

const char* g_programName = "calculator";

// The value of an environment variable; empty when it is unset.
std::string_view Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The display the platform plugin was to open, for the one line said when
// it cannot be opened.
std::string DisplayName()
{
    std::string name;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const std::string_view value = Environment(variable); !value.empty())
            name += std::string(name.empty() ? "" : ", ") + variable + "=" + std::string(value);
    return name;
}

// What Qt said while the platform plugin started, as it would print it.
std::vector<std::string> g_startupMessages;
// The platform plugins Qt looked for and did not find.
std::vector<std::string> g_missingPlugins;

// While the platform plugin starts, its messages (such as xcb's "could not
// connect to display" or Wayland's "Failed to create wl_display") are held
// back: once a window can be opened they are said as they came; the fatal
// error Qt raises when no plugin can open the display, which would abort
// the program with a page of advice on reinstalling it, becomes one line
// and exit status 1 instead.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n",
                     NoDisplayMessage(g_programName, DisplayName(), g_missingPlugins).c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Qt 6.4's words when a plugin named by QT_QPA_PLATFORM or chosen for
    // the display is not there.
    static const QRegularExpression notFound(
        QStringLiteral("^Could not find the Qt platform plugin \"([^\"]+)\""));
    if (const QRegularExpressionMatch match = notFound.match(message); match.hasMatch())
        g_missingPlugins.push_back(match.captured(1).toStdString());
    g_startupMessages.push_back(qFormatLogMessage(type, context, message).toStdString());
}

} // namespace

int RunCalculator(int argc, char** argv, const SkinLayout& skin)
{
    if (argc > 0 && argv[0] != nullptr) g_programName = argv[0];
    // No arguments: neither the program's own nor Qt's (-platform,
    // -qwindowtitle, -stylesheet FILE, ...), which QApplication would take
    // from the command line. Qt's environment variables still count.
    if (argc > 1) {
        const std::string_view path = g_programName;
        const std::string_view name = path.substr(path.find_last_of('/') + 1);
        std::fprintf(stderr, "%.*s %s: takes no arguments, and was given %d\n", static_cast<int>(name.size()),
                     name.data(), CALC_VERSION_TEXT, argc - 1);
        return 2;
    }
    if (DisplayName().empty()) {
        std::fprintf(stderr,
                     "%s: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                     g_programName);
        return 1;
    }

    // Without a locale named in the environment the C library's character
    // type is "C", in which Xlib writes the window's ICCCM name (WM_NAME,
    // which xdotool, xprop and older panels read) as the caption's UTF-8
    // bytes taken for Latin-1; Qt's own texts assume UTF-8 anyway. Only the
    // character type is set: numbers keep the C locale's (tests/starts.sh).
    if (Environment("LC_ALL").empty() && Environment("LC_CTYPE").empty() && Environment("LANG").empty())
        setenv("LC_CTYPE", "C.UTF-8", 1);

    // Fontconfig's initialisation (reading the system's and the user's
    // configuration, which Qt's font database would otherwise wait for on
    // this thread when the first widget is made) runs beside Qt's start and
    // ends before the first widget is made. The picture is decoded on
    // another thread from when QApplication is made (decoding it beside
    // QApplication's construction as well crashed one start in four in a
    // trial) until the window's controls are made.
    std::thread fontconfig([] { FcInit(); });

    const QtMessageHandler previousHandler = qInstallMessageHandler(StartupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const std::string& message : g_startupMessages)
        std::fprintf(stderr, "%s\n", message.c_str());
    g_startupMessages.clear();
    std::future<QImage> picture = DecodePicture(skin);
    ConfigureApplication(skin);
    fontconfig.join();
    Form1 window(skin, std::move(picture));
    window.show();
    const int status = QApplication::exec();
    if (EndsWithoutTeardown(QGuiApplication::platformName())) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace calc
