#pragma once

#include <QList>
#include <QString>
#include <QTextStream>

// The figures of a run, each from pairs of measurements taken in turn: one of
// keytutor, one of its floor.
struct FigurePairs
{
    QString key; // the figure's short name in the pair lines
    QList<double> keytutor;
    QList<double> floor;
};

// Reads lines "KEY KEYTUTOR FLOOR" (other lines are skipped) into figures,
// in the order their keys first appear.
QList<FigurePairs> readPairLines(QTextStream &in);

// Prints every figure as the median and range of keytutor's values, of the
// floor's, and of their ratio per pair. The ratio is keytutor's cost over
// the floor's: for a rate (calls per second) the floor's rate over keytutor's.
void printSummary(const QList<FigurePairs> &figures, QTextStream &out);
