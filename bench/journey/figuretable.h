#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The benchmark's figures: for each, the samples of ours and of what it is
// measured against, printed as medians with their ratio and the goal.
class FigureTable
{
public:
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

    static double median(std::vector<double> values);
    // "<= 1.10 met", ">= 0.95 missed", "none, for the record", ...
    static QString goalText(const Figure& figure, std::optional<double> ratio);

private:
    QList<Figure> m_figures;
    QStringList m_notes;
};
