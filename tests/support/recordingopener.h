#pragma once

#include "shellopener.h"

#include <QString>
#include <QStringList>

// Records the paths a key asks the shell to open instead of opening them.
class RecordingOpener : public ShellOpener
{
public:
    void open(const QString &path) override { requests << path; }
    QStringList requests;
};
