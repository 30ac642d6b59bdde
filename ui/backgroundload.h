#pragma once

#include "loadprogress.h"

#include <QString>

#include <chrono>
#include <functional>

class QWidget;

// A load of a file run on a worker thread while the windows go on drawing.
// Once it has taken kShowAfter (or sooner, when the steps counted so far say
// it will take longer), a progress window of ours shows how far it has come
// and offers Cancel; until it ends, the user's input to every other
// window is dropped, as a modal window drops it.
namespace backgroundload {

constexpr std::chrono::milliseconds kShowAfter{500};

struct Texts
{
    QString title;
    QString label;
    QString cancel;
};

// Runs `work` on a worker thread and returns when it has ended: true when it
// ran to its end, false when the user cancelled (then `work` saw its
// progress cancelled and its result is to be dropped). `work` touches no
// widget.
bool run(QWidget *parent, const Texts &texts, const std::function<void(LoadProgress &)> &work);

} // namespace backgroundload
