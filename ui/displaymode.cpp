/*
 * Measures the primary screen and, on X11 with XRandR, switches a too-narrow display to 1024 x
 * 768. createDisplayMode picks the XRandR display only on the xcb platform, and
 * checkScreenResolution warns the user before asking for the switch. The XRandR switch reads the
 * output's modes, lets modesForSwitch choose which to apply, and sets each in turn on that
 * output's CRTC. libXrandr is loaded on the first switch; a missing library or X connection is
 * only logged and leaves the screen as it is.
 */
#include "displaymode.h"

#include "keytutortexts.h"
#include "prompts.h"
#include "uilog.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <optional>
#include <type_traits>

#ifdef KT_HAVE_XRANDR
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
#endif

namespace {

// The narrowest screen width that needs no switch, kept separate from kWidth, the width switched
// to.
constexpr int kMinWidth = 1024;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Compared with a mode's refresh only after rounding it to whole hertz.
constexpr double kRefreshHz = 90;

// Measures the primary screen; has no way to change it.
class ScreenOnlyDisplay : public DisplayMode
{
public:
    QSize screenSize() const override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // With no primary screen the size is empty, whose width of -1 counts as too narrow.
        return screen ? screen->size() : QSize();
    }
    // There is nothing to switch with, so the request is ignored.
    void switchTo1024x768() override {}
};

#ifdef KT_HAVE_XRANDR

// libXrandr's calls, from the library opened on the first switch: a program
// on a wide enough screen starts without it and the X extension libraries
// it brings along.
struct Xrandr
{
    decltype(&XRRQueryExtension) queryExtension;
    decltype(&XRRGetScreenResourcesCurrent) getScreenResourcesCurrent;
    decltype(&XRRFreeScreenResources) freeScreenResources;
    decltype(&XRRGetOutputPrimary) getOutputPrimary;
    decltype(&XRRGetOutputInfo) getOutputInfo;
    decltype(&XRRFreeOutputInfo) freeOutputInfo;
    decltype(&XRRGetCrtcInfo) getCrtcInfo;
    decltype(&XRRFreeCrtcInfo) freeCrtcInfo;
    decltype(&XRRGetScreenSizeRange) getScreenSizeRange;
    decltype(&XRRSetScreenSize) setScreenSize;
    decltype(&XRRSetCrtcConfig) setCrtcConfig;

    // The calls, or null when the library or one of them is missing.
    static const Xrandr *get()
    {
        // Function-local static: the library is opened and its symbols looked up on the first call
        // only, and that outcome, loaded or not, is kept for every later call.
        static const std::optional<Xrandr> calls = []() -> std::optional<Xrandr> {
            void *library = dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
            if (!library)
                return std::nullopt;
            bool complete = true;
            // Looks up one symbol and casts it to its field's own pointer type. Any missing symbol
            // clears `complete`.
            const auto call = [&](auto &function, const char *name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
                complete = complete && function;
            };
            Xrandr x{};
            call(x.queryExtension, "XRRQueryExtension");
            call(x.getScreenResourcesCurrent, "XRRGetScreenResourcesCurrent");
            call(x.freeScreenResources, "XRRFreeScreenResources");
            call(x.getOutputPrimary, "XRRGetOutputPrimary");
            call(x.getOutputInfo, "XRRGetOutputInfo");
            call(x.freeOutputInfo, "XRRFreeOutputInfo");
            call(x.getCrtcInfo, "XRRGetCrtcInfo");
            call(x.freeCrtcInfo, "XRRFreeCrtcInfo");
            call(x.getScreenSizeRange, "XRRGetScreenSizeRange");
            call(x.setScreenSize, "XRRSetScreenSize");
            call(x.setCrtcConfig, "XRRSetCrtcConfig");
            // A partial set is never used: the library is closed and get reports it as absent.
            if (!complete) {
                dlclose(library);
                return std::nullopt;
            }
            return x;
        }();
        return calls ? &*calls : nullptr;
    }
};

// Vertical refresh is dot clock / (hTotal × lines), where double scan draws each line twice and
// interlace draws half the lines per field. For example, a 65 000 000 Hz clock with hTotal 1344
// and vTotal 806 gives about 60.0 Hz.
double refreshOf(const XRRModeInfo &mode)
{
    double lines = mode.vTotal;
    if (mode.modeFlags & RR_DoubleScan)
        lines *= 2;
    if (mode.modeFlags & RR_Interlace)
        lines /= 2;
    // A mode without totals gives 0 instead of dividing by zero, so it never rounds to 90.
    if (mode.hTotal == 0 || lines == 0)
        return 0;
    return double(mode.dotClock) / (double(mode.hTotal) * lines);
}

// Switches the CRTC of the primary output (or the first connected one)
// through its own connection to the X server. X keeps no mode across
// sessions, so nothing is persisted.
class XrandrDisplay : public ScreenOnlyDisplay
{
public:
    void switchTo1024x768() override
    {
        const Xrandr *xrandr = Xrandr::get();
        if (!xrandr) {
            qCDebug(lcUi, "screen: no 1024 x 768 switch, libXrandr is not there");
            return;
        }
        Display *display = XOpenDisplay(nullptr);
        if (!display) {
            qCDebug(lcUi, "screen: no 1024 x 768 switch, no connection to the X server");
            return;
        }
        // A refused change is not reported; Xlib's default handler would
        // end the program on the error instead.
        const auto previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        // A captureless lambda converts to Xlib's handler pointer. The previous handler is
        // restored after the sync below.
        int eventBase = 0;
        int errorBase = 0;
        if (xrandr->queryExtension(display, &eventBase, &errorBase))
            switchOn(*xrandr, display);
        // Waits for every sent request, so any error arrives while the silent handler is still
        // installed.
        XSync(display, False);
        XSetErrorHandler(previous);
        XCloseDisplay(display);
    }

private:
    static void switchOn(const Xrandr &x, Display *display)
    {
        const Window root = DefaultRootWindow(display);
        XRRScreenResources *resources = x.getScreenResourcesCurrent(display, root);
        if (!resources)
            return;
        RROutput output = x.getOutputPrimary(display, root);
        XRROutputInfo *info = output ? x.getOutputInfo(display, resources, output) : nullptr;
        // The primary output is used only when it is connected and driven by a CRTC; otherwise the
        // first output that is both is used.
        if (!info || info->connection != RR_Connected || !info->crtc) {
            if (info)
                x.freeOutputInfo(info);
            info = nullptr;
            for (int i = 0; i < resources->noutput && !info; ++i) {
                XRROutputInfo *candidate = x.getOutputInfo(display, resources, resources->outputs[i]);
                if (candidate && candidate->connection == RR_Connected && candidate->crtc) {
                    info = candidate;
                    output = resources->outputs[i];
                } else if (candidate) {
                    // Outputs that are not chosen are freed at once; the chosen one's info is
                    // freed after its modes are applied.
                    x.freeOutputInfo(candidate);
                }
            }
        }
        if (info) {
            QList<OfferedMode> offered;
            // The output lists only mode ids, so their sizes and timings are looked up in the
            // screen resources' mode table.
            for (int i = 0; i < info->nmode; ++i) {
                for (int j = 0; j < resources->nmode; ++j) {
                    const XRRModeInfo &mode = resources->modes[j];
                    if (mode.id == info->modes[i])
                        offered.append({mode.id, int(mode.width), int(mode.height), refreshOf(mode)});
                }
            }
            const QList<quint64> modes = modesForSwitch(offered);
            qCDebug(lcUi, "screen: %lld modes offered, %lld to set", qlonglong(offered.size()),
                    qlonglong(modes.size()));
            // The chosen modes are set in order, so the 90 Hz mode, when there is one, is the one
            // left in place.
            for (quint64 mode : modes)
                apply(x, display, root, resources, info->crtc, output, RRMode(mode));
            x.freeOutputInfo(info);
        }
        x.freeScreenResources(resources);
    }

    static void apply(const Xrandr &x, Display *display, Window root, XRRScreenResources *resources, RRCrtc crtc,
                      RROutput output, RRMode mode)
    {
        XRRCrtcInfo *current = x.getCrtcInfo(display, resources, crtc);
        if (!current)
            return;
        // The screen must hold the CRTC at its new size before it is set.
        const int width = std::max<int>(DisplayWidth(display, DefaultScreen(display)), current->x + kWidth);
        const int height = std::max<int>(DisplayHeight(display, DefaultScreen(display)), current->y + kHeight);
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
        // The screen is resized only when the new size is within the server's range and actually
        // differs from the current one.
        if (x.getScreenSizeRange(display, root, &minWidth, &minHeight, &maxWidth, &maxHeight) && width <= maxWidth
            && height <= maxHeight
            && (width != DisplayWidth(display, DefaultScreen(display))
                || height != DisplayHeight(display, DefaultScreen(display)))) {
            const int screen = DefaultScreen(display);
            // Keeps the current pixels per millimetre. For example, 1920 pixels over 508 mm is
            // about 3.78, so a 2048-pixel-wide screen is given about 542 mm. max(1, …) avoids
            // dividing by zero when the server reports 0 mm.
            const double dpmm = double(DisplayWidth(display, screen)) / std::max(1, DisplayWidthMM(display, screen));
            x.setScreenSize(display, root, width, height, int(width / dpmm), int(height / dpmm));
        }
        // Position and rotation stay as they are; only the mode changes, on this one output.
        x.setCrtcConfig(display, resources, crtc, CurrentTime, current->x, current->y, mode, current->rotation, &output,
                        1);
        x.freeCrtcInfo(current);
        XSync(display, False);
    }
};

#endif

} // namespace

DisplayMode::~DisplayMode() = default;

std::unique_ptr<DisplayMode> createDisplayMode()
{
#ifdef KT_HAVE_XRANDR
    // XRandR needs an X connection, so only the xcb platform gets it, even in a build that
    // includes it.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<XrandrDisplay>();
#endif
    return std::make_unique<ScreenOnlyDisplay>();
}

void checkScreenResolution(DisplayMode &display, Prompts &prompts)
{
    const QSize size = display.screenSize();
    qCDebug(lcUi, "screen: %d x %d", size.width(), size.height());
    if (size.width() >= kMinWidth)
        return;
    prompts.information(keytutortext::screenResolution(size));
    // The size is read again after the prompt, so a screen made wide enough while the prompt was
    // open is not switched.
    if (display.screenSize().width() < kMinWidth) {
        qCDebug(lcUi, "screen: switching to 1024 x 768");
        display.switchTo1024x768();
    }
}

// Takes the first 1024 x 768 mode in offered order, then the first 1024 x 768 mode whose refresh
// rounds to 90 Hz. With A at 60 Hz offered before B at 90 Hz the result is [A, B]. If B comes
// first, the result is [B], listed once.
QList<quint64> modesForSwitch(const QList<OfferedMode> &offered)
{
    QList<quint64> modes;
    for (const OfferedMode &mode : offered) {
        if (mode.width == kWidth && mode.height == kHeight) {
            modes.append(mode.id);
            break;
        }
    }
    if (modes.isEmpty())
        return modes;
    for (const OfferedMode &mode : offered) {
        if (mode.width == kWidth && mode.height == kHeight && std::lround(mode.refreshHz) == kRefreshHz) {
            if (mode.id != modes.first())
                modes.append(mode.id);
            break;
        }
    }
    return modes;
}
