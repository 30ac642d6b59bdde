/*
 * Turns lines of "KEY KEYTUTOR FLOOR" pairs into a table. readPairLines groups the values under
 * each key, keeping the two lists the same length. printSummary puts known figures in the order of
 * kFigures, then unknown keys in the order they came, and prints the median and range of each side
 * and of the ratio per pair.
 */
#include "pairsummary.h"

#include <algorithm>

namespace {

// `rate` turns the ratio over, so that the ratio is always a cost.
struct FigureInfo
{
    const char *key;
    const char *title;
    const char *unit;
    bool rate; // higher is better
};

// The figures run.sh measures, in the order they are printed.
constexpr FigureInfo kFigures[] = {
    {"startup", "start-up, exec to first paint less the pause", "ms", false},
    {"startup-pause", "  the 500 ms pause, taken off (floor has none)", "ms", false},
    {"startup-cpu", "  CPU time until the first paint", "ms", false},
    {"startup-offscreen", "start-up, offscreen platform", "ms", false},
    {"peak", "peak memory at the first paint (VmHWM)", "MiB", false},
    {"learn", "learn latency, signal to key record written", "ms", false},
    {"idle-keytutor-cpu", "idle CPU: keytutor | floor program", "ms/s", false},
    {"idle-keytutor-switches", "idle context switches: keytutor | floor", "1/s", false},
    {"idle-urcsim-cpu", "idle CPU: urc-sim serving each", "ms/s", false},
    {"idle-urcsim-switches", "idle context switches: urc-sim serving each", "1/s", false},
    {"convert", "ConvertCode on one core | one pass reading", "calls/s", true},
};

// A key that is not in kFigures gives nullptr; it is printed under its own name with no unit.
const FigureInfo *infoOf(const QString &key)
{
    for (const FigureInfo &info : kFigures) {
        if (key == QLatin1String(info.key))
            return &info;
    }
    return nullptr;
}

// Taken by value, so the sort leaves the caller's list alone. For example {3,1,2} gives 2 and
// {4,1,3,2} gives (2+3)/2 = 2.5. An empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Fewer decimals as the value grows: 1234.4 gives "1234", 12.3456 gives "12.35" and 0.5 gives
// "0.500".
QString number(double v)
{
    const double a = std::abs(v);
    return QString::number(v, 'f', a >= 1000 ? 0 : a >= 100 ? 1 : a >= 10 ? 2 : 3);
}

// "median [min-max]"
QString spread(const QList<double> &values)
{
    if (values.isEmpty())
        return QStringLiteral("-");
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1 [%2-%3]").arg(number(median(values)), number(*lo), number(*hi));
}

} // namespace

QList<FigurePairs> readPairLines(QTextStream &in)
{
    QList<FigurePairs> figures;
    QString line;
    while (in.readLineInto(&line)) {
        // Runs of spaces do not make empty words.
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool okK = false, okF = false;
        // Lines without exactly three words, or with values that are not numbers, are dropped.
        if (words.size() != 3)
            continue;
        const double k = words[1].toDouble(&okK);
        const double f = words[2].toDouble(&okF);
        if (!okK || !okF)
            continue;
        // A new key is appended, so figures keep the order in which their keys first appear.
        auto it = std::find_if(figures.begin(), figures.end(), [&](const FigurePairs &p) { return p.key == words[0]; });
        if (it == figures.end()) {
            figures.append({words[0], {}, {}});
            it = figures.end() - 1;
        }
        it->keytutor.append(k);
        it->floor.append(f);
    }
    return figures;
}

void printSummary(const QList<FigurePairs> &figures, QTextStream &out)
{
    // Each known figure is taken in table order, and then the unknown ones follow.
    QList<FigurePairs> ordered;
    for (const FigureInfo &info : kFigures) {
        for (const FigurePairs &p : figures) {
            if (p.key == QLatin1String(info.key))
                ordered.append(p);
        }
    }
    for (const FigurePairs &p : figures) {
        if (!infoOf(p.key))
            ordered.append(p);
    }

    // A negative width pads on the right, so those columns are left-aligned; "pairs" is
    // right-aligned in 5.
    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("figure"), -48)
               .arg(QStringLiteral("unit"), -8)
               .arg(QStringLiteral("pairs"), 5)
               .arg(QStringLiteral("keytutor median [min-max]"), -30)
               .arg(QStringLiteral("floor median [min-max]"), -30)
               .arg(QStringLiteral("ratio median [min-max]"));
    for (const FigurePairs &p : ordered) {
        const FigureInfo *info = infoOf(p.key);
        QList<double> ratios;
        for (qsizetype i = 0; i < p.keytutor.size(); ++i) {
            const double k = p.keytutor[i], f = p.floor[i];
            // A cost is keytutor over floor, and for a rate it is floor over keytutor. For
            // example, learn 12 ms against 3 ms gives 4, and convert at 500 calls/s against 1000
            // gives 2. A zero divisor gives 0, which is left out.
            const double cost = info && info->rate ? (k > 0 ? f / k : 0) : (f > 0 ? k / f : 0);
            if (cost > 0)
                ratios.append(cost);
        }
        // A floor that is all zero, like the start-up pause, prints "-" rather than a range of
        // zeros.
        const bool floorless = std::all_of(p.floor.begin(), p.floor.end(), [](double f) { return f == 0; });
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(info ? QString::fromLatin1(info->title) : p.key, -48)
                   .arg(info ? QString::fromLatin1(info->unit) : QString(), -8)
                   .arg(p.keytutor.size(), 5)
                   .arg(spread(p.keytutor), -30)
                   .arg(floorless ? QStringLiteral("-") : spread(p.floor), -30)
                   .arg(ratios.isEmpty() ? QStringLiteral("-") : spread(ratios) + QLatin1Char('x'));
    }
    out.flush();
}
