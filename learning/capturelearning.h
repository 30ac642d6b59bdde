#pragma once

#include "codestorage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

class CodeConverter;

// From a finished capture to a stored key: the capture is trimmed and
// encoded into a pulse text, its body converted, and the converted code
// stored in the key (CodeStorage: data, bitmap and directory, then the key
// record). No widgets.
struct CaptureLearning
{
    QByteArray trimmed;   // the capture cut to its signal
    QByteArray pulseText; // empty when no signal was found
    QByteArray converted; // empty when it could not be converted
    LearnOutcome outcome;
};

CaptureLearning learnFromCapture(QByteArrayView rawCapture, QStringView keyCode, CodeConverter &converter,
                                 CodeStorage &storage);
