#pragma once

#include <QByteArray>
#include <QString>

namespace updatetest {

// The built launcher with another version in its note (not signed).
QByteArray LauncherAt(const QString& version);
// The demo key pair of the repository.
QByteArray DemoPrivateKey();
QByteArray DemoPublicKey();
// LauncherAt(version) signed with privateKey for product (default: ours).
QByteArray SignedLauncher(const QString& version, const QByteArray& privateKey = DemoPrivateKey(),
                          const QString& product = QStringLiteral("qnbx"));
// A copy of bytes with one byte inverted.
QByteArray FlipByte(QByteArray bytes, qsizetype at);

} // namespace updatetest
