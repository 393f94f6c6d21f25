/*
 * Keeps the named ratios of earlier runs as a tab-separated file. The constructor loads what
 * parses, and update() writes the merged set back through QSaveFile, so a failed write leaves the
 * old file in place.
 */
#include "previousrun.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QByteArray kHeader =
    "# The journey benchmark's ratios, rewritten by each run; commit it with the README's table.\n";

} // namespace

PreviousRun::PreviousRun(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Blank lines and '#' lines, including the header update() writes, are skipped.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        bool ok = false;
        // Only "name<TAB>number" counts: "demo\t0.96" gives 0.96, while three fields, a bad number
        // or an empty name are dropped.
        const double value = fields.size() == 2 ? fields[1].toDouble(&ok) : 0;
        if (ok && !fields[0].isEmpty())
            m_ratios.insert(QString::fromUtf8(fields[0]), value);
    }
}

std::optional<double> PreviousRun::ratio(const QString& name) const
{
    const auto found = m_ratios.constFind(name);
    return found == m_ratios.cend() ? std::nullopt : std::optional<double>(*found);
}

QString PreviousRun::ratioText(const QString& name) const
{
    const std::optional<double> value = ratio(name);
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("n/a");
}

bool PreviousRun::update(const QMap<QString, double>& measured) const
{
    QMap<QString, double> all = m_ratios;
    // Keys from measured replace the earlier values; the rest stay. The file comes out sorted by
    // name, with three decimals.
    all.insert(measured);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray text = kHeader;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        text += it.key().toUtf8() + '\t' + QByteArray::number(it.value(), 'f', 3) + '\n';
    file.write(text);
    return file.commit();
}
