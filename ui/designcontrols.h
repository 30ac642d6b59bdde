#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class IBtn;
class QLabel;

// The main window's controls as its design makes them: each named and put
// in its place, pictures from the design art, white text straight on the
// window's background, the command buttons.
namespace designcontrols {

// "MS Sans Serif" 8 pt where it exists, DejaVu Sans otherwise.
QFont windowFont();
// The status line's face, with a CJK-capable fallback for key names such as
// "CBL/前" and full-width marks.
QFont statusFont();

template<typename T>
T *placed(QWidget *parent, const char *name, QRect place)
{
    auto *control = new T(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(place);
    return control;
}

// A picture at its natural size from the top-left corner, or stretched to
// its place.
QLabel *picture(QWidget *parent, const char *name, QRect place, bool stretched, const QString &resource = {});
QLabel *textLabel(QWidget *parent, const char *name, QRect place);
// A text label in the window's font.
QLabel *infoLabel(QWidget *parent, const char *name, QRect place);
IBtn *commandButton(QWidget *parent, const char *name, QRect place, const QString &resource = {});

} // namespace designcontrols
