#include "instance/instancechannel.h"

#include "base/productstrings.h"

#include <QCryptographicHash>
#include <QStandardPaths>

namespace launcher {

QString instanceSocketPath(const QString& installFolder)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QByteArray digest =
        QCryptographicHash::hash(installFolder.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(12);
    return runtime + u'/' + productString(ids::ExecutableName) + u'-' +
           QString::fromLatin1(digest) + QStringLiteral(".socket");
}

} // namespace launcher
