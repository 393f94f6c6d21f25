#pragma once

#include "previousrun.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

// The benchmark's figures: for each, the samples of ours and of what it is
// measured against, printed as medians with their ratio, the ratio of the
// earlier runs and the goal.
class FigureTable
{
public:
    explicit FigureTable(PreviousRun previous) : m_previous(std::move(previous)) {}

    struct Figure
    {
        QString ratioName;           // "P1-first-chromium": the name in the ratio lines
        QString what;                // what is measured
        QString ours;                // who is measured, e.g. "launcher"
        QString theirs;              // against whom, e.g. "chromium --app"
        QString unit;                // "ms", "MiB", ...
        double goal = 0;             // the ratio to stay at or below (0: for the record only)
        bool higherIsBetter = false; // then the ratio to reach at least, e.g. frame rates
        std::vector<double> ourSamples;
        std::vector<double> theirSamples;
    };

    // The figure with this ratio name, added on first use.
    Figure& figure(const QString& ratioName);
    // An extra line printed under the table (e.g. the longest overlay gap).
    void note(const QString& text) { m_notes.append(text); }

    void print() const;
    // The ratio of each figure that has samples on both sides.
    QMap<QString, double> ratios() const;

    static double median(std::vector<double> values);
    // "<= 1.10 met", ">= 0.95 missed", "none, for the record", ...
    static QString goalText(const Figure& figure, std::optional<double> ratio);

private:
    static std::optional<double> ratioOf(const Figure& figure);

    PreviousRun m_previous;
    QList<Figure> m_figures;
    QStringList m_notes;
};
