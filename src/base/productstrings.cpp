#include "base/productstrings.h"

#include "base/baselogging.h"

#include <QFile>
#include <QHash>

namespace launcher {
namespace {

QHash<int, QString> parseTable(const QByteArray& data)
{
    QHash<int, QString> table;
    const QList<QByteArray> lines = data.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype tab = line.indexOf('\t');
        bool isNumber = false;
        const int id = tab > 0 ? line.left(tab).toInt(&isNumber) : 0;
        if (!isNumber) {
            qCWarning(lcBase) << "product strings: malformed line" << line;
            continue;
        }
        table.insert(id, QString::fromUtf8(line.mid(tab + 1)));
    }
    return table;
}

const QHash<int, QString>& table()
{
    static const QHash<int, QString> table = [] {
        QFile file(QStringLiteral(":/strings/productstrings.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            qCCritical(lcBase) << "product strings resource is missing";
            return QHash<int, QString>();
        }
        return parseTable(file.readAll());
    }();
    return table;
}

} // namespace

QString productString(int id)
{
    return table().value(id);
}

} // namespace launcher
