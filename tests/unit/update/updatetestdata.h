#pragma once

#include <QByteArray>
#include <QString>

namespace updatetest {

// The built launcher with another version in its note (not signed).
QByteArray launcherAt(const QString& version);
// The demo key pair of the repository.
QByteArray demoPrivateKey();
QByteArray demoPublicKey();
// LauncherAt(version) signed with privateKey for product (default: ours).
QByteArray signedLauncher(const QString& version, const QByteArray& privateKey = demoPrivateKey(),
                          const QString& product = QStringLiteral("qnbx"));
// A copy of bytes with one byte inverted.
QByteArray flipByte(QByteArray bytes, qsizetype at);

} // namespace updatetest
