/*
 * Factory helpers for the main window's controls. Each one creates a child of `parent` through
 * placed, which names it and sets its geometry, then adds a picture, palette or font.
 */
#include "designcontrols.h"

#include "deferredpicture.h"
#include "ibtn.h"
#include "picturelabel.h"

#include "keypicturesets.h"

#include <QLabel>

namespace designcontrols {

QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(8);
    return font;
}

QFont statusFont()
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("文鼎CS中等线"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

QLabel *picture(QWidget *parent, const char *name, QRect place, bool stretched, const QString &resource)
{
    // Stretched pictures scale inside a plain QLabel; unstretched ones use PictureLabel at their
    // natural size.
    QLabel *label = stretched ? placed<QLabel>(parent, name, place) : placed<PictureLabel>(parent, name, place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setScaledContents(stretched);
    // An empty resource leaves the label without a picture, for callers that set it later.
    if (!resource.isEmpty())
        label->setPixmap(designPicture(resource, parent->devicePixelRatio()));
    return label;
}

QLabel *textLabel(QWidget *parent, const char *name, QRect place)
{
    auto *label = placed<QLabel>(parent, name, place);
    // The translucent background lets the window's own background show behind the white text.
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

QLabel *infoLabel(QWidget *parent, const char *name, QRect place)
{
    // The same as textLabel; only the font differs.
    auto *label = textLabel(parent, name, place);
    label->setFont(windowFont());
    return label;
}

IBtn *commandButton(QWidget *parent, const char *name, QRect place, const QString &resource)
{
    auto *button = placed<IBtn>(parent, name, place);
    // An empty resource leaves the button without a picture.
    if (!resource.isEmpty())
        button->setPicture(designPicture(resource, parent->devicePixelRatio()));
    return button;
}

} // namespace designcontrols
