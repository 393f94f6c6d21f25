#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The ratios of the benchmark's earlier runs, kept in a file in the tree
// (one "<ratio name>\t<ratio>" a line), so a table can show what changed.
class PreviousRun
{
public:
    // Reads the file; a missing or unreadable file, or a line that is not
    // a name and a number, leaves those ratios unknown.
    explicit PreviousRun(QString path);

    std::optional<double> ratio(const QString& name) const;
    // "0.96", or "n/a" when the earlier runs have no such ratio.
    QString ratioText(const QString& name) const;

    // Writes this run's ratios over the earlier ones; the ratios this run
    // did not measure (e.g. the engines' in a run without them) are kept.
    // False when the file could not be written.
    bool update(const QMap<QString, double>& measured) const;

private:
    QString m_path;
    QMap<QString, double> m_ratios;
};
