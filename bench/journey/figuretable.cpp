/*
 * Keeps the benchmark's figures in first-use order and turns their samples into medians and a
 * ratio of ours to theirs. print writes them as a markdown table, then the notes, then one ratio
 * line per figure. ratios returns the measured ratios for the next run's previous column.
 */
#include "figuretable.h"

#include <algorithm>
#include <cstdio>

FigureTable::Figure& FigureTable::figure(const QString& ratioName)
{
    // The search is linear, and the list's order is also the print order.
    for (Figure& existing : m_figures) {
        if (existing.ratioName == ratioName)
            return existing;
    }
    // The aggregate follows Figure's member order; goal starts at 0 and higherIsBetter at false
    // until the caller sets them.
    m_figures.append(Figure{ratioName, {}, {}, {}, {}, 0, false, {}, {}});
    return m_figures.last();
}

QString FigureTable::goalText(const Figure& f, std::optional<double> ratio)
{
    // A goal of zero or below means the figure has no goal.
    if (f.goal <= 0)
        return QStringLiteral("none, for the record");
    const QString goal = QStringLiteral("%1 %2")
                             .arg(f.higherIsBetter ? QStringLiteral(">=") : QStringLiteral("<="))
                             .arg(QString::number(f.goal));
    if (!ratio)
        return goal + QStringLiteral(", not measured");
    // With higher better and goal 0.95, a ratio of 0.97 is met. With lower better and goal 1.1, a
    // ratio of 1.2 is missed.
    const bool met = f.higherIsBetter ? *ratio >= f.goal : *ratio <= f.goal;
    return goal + (met ? QStringLiteral(" met") : QStringLiteral(" missed"));
}

double FigureTable::median(std::vector<double> values)
{
    // An empty list gives 0, which ratioOf reads as unmeasured on their side.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count averages the two middle values: {1, 3, 4, 8} gives 3.5.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::optional<double> FigureTable::ratioOf(const Figure& f)
{
    const double theirs = median(f.theirSamples);
    // There is no ratio when our side has no samples or theirs has a median of 0 or below, which
    // also rules out dividing by zero.
    if (f.ourSamples.empty() || theirs <= 0)
        return std::nullopt;
    return median(f.ourSamples) / theirs;
}

QMap<QString, double> FigureTable::ratios() const
{
    QMap<QString, double> measured;
    for (const Figure& f : m_figures) {
        if (const std::optional<double> ratio = ratioOf(f))
            measured.insert(f.ratioName, *ratio);
    }
    return measured;
}

void FigureTable::print() const
{
    std::printf("\n| figure | ours | median | against | median | ratio | previous | goal | n |\n");
    std::printf("|---|---|---:|---|---:|---:|---:|---|---:|\n");
    for (const Figure& f : m_figures) {
        const QString previous = m_previous.ratioText(f.ratioName);
        const std::optional<double> ratio = ratioOf(f);
        if (!ratio) {
            std::printf("| %s: %s | %s | - | %s | - | - | %s | %s | 0 |\n", qPrintable(f.ratioName),
                        qPrintable(f.what), qPrintable(f.ours), qPrintable(f.theirs),
                        qPrintable(previous), qPrintable(goalText(f, std::nullopt)));
            continue;
        }
        // n is the smaller of the two sample counts, since a round can fail on one side only.
        std::printf("| %s: %s | %s | %.1f %s | %s | %.1f %s | %.2f | %s | %s | %zu |\n",
                    qPrintable(f.ratioName), qPrintable(f.what), qPrintable(f.ours),
                    median(f.ourSamples), qPrintable(f.unit), qPrintable(f.theirs),
                    median(f.theirSamples), qPrintable(f.unit), *ratio, qPrintable(previous),
                    qPrintable(goalText(f, ratio)),
                    std::min(f.ourSamples.size(), f.theirSamples.size()));
    }
    std::printf("\n");
    for (const QString& line : m_notes)
        std::printf("%s\n", qPrintable(line));
    std::printf("\n");
    // "n/a" where a figure has no samples, so no script reads a made-up 0.
    for (const Figure& f : m_figures) {
        if (const std::optional<double> ratio = ratioOf(f))
            std::printf("ratio %s %.3f\n", qPrintable(f.ratioName), *ratio);
        else
            std::printf("ratio %s n/a\n", qPrintable(f.ratioName));
    }
    std::fflush(stdout);
}
