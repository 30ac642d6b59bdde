#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class Prompts;

// The display the window opens on: its size, and switching it to
// 1024 x 768 when it is too narrow for the window.
class DisplayMode
{
public:
    virtual ~DisplayMode();

    // The primary screen's size in pixels.
    virtual QSize screenSize() const = 0;
    // Switches the primary display to 1024 x 768, then to 90 Hz where the
    // display offers it. Nothing is stored as the display's setting; a
    // display whose modes cannot be read is left alone.
    virtual void switchTo1024x768() = 0;
};

// XRandR on X11; elsewhere a display that is only measured, never switched.
std::unique_ptr<DisplayMode> createDisplayMode();

// The screen check of the window's show step: on a screen narrower than
// 1024 pixels, tell the user, then switch the display if it is still narrow.
void checkScreenResolution(DisplayMode &display, Prompts &prompts);

// A mode an output offers.
struct OfferedMode
{
    quint64 id = 0;
    int width = 0;
    int height = 0;
    double refreshHz = 0;
};

// Which offered modes the switch applies, in order: a 1024 x 768 mode, then
// the 1024 x 768 mode at 90 Hz when that is another one. Empty when none is
// 1024 x 768.
QList<quint64> modesForSwitch(const QList<OfferedMode> &offered);
