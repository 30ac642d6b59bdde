#pragma once

#include <QString>

// The desktop's "open" request for a document or program. Behind an interface
// so that tests can record the requests instead of launching anything.
class ShellOpener
{
public:
    virtual ~ShellOpener() = default;
    // Asks the desktop to open `path`; the outcome is not reported.
    virtual void open(const QString &path) = 0;
};

// Opens a local file with the desktop's handler for it. A path naming no
// existing file is dropped here: the desktop could only fail on it, and every
// key press would otherwise start a helper process for nothing.
class DesktopShellOpener : public ShellOpener
{
public:
    void open(const QString &path) override;
};
