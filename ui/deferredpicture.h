#pragma once

#include <QString>

class QLabel;

// Gives a label its picture (a resource path) when the label is first
// painted, so that a picture the window keeps hidden at first, such as the
// mode pictures that take turns in one place, is not decoded on the way to
// the window's first paint. The picture is decoded once, at the screen's
// pixel ratio (designPicture), then kept.
void setPictureWhenPainted(QLabel *label, const QString &resource);
