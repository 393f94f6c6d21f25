/*
 * Builds the byte images that the update tests give the verifier: the built launcher restamped
 * with a version, that image signed with the repository's demo private key or another key, and
 * copies with one corrupted byte. Restamped images are cached per version in a static hash, so
 * each version reads and stamps the launcher file once per test process. signedLauncher signs the
 * cached image again on every call.
 */
#include "updatetestdata.h"

#include "base/productstrings.h"
#include "platform/versionnote.h"
#include "support/filebytes.h"
#include "update/updatesigner.h"

#include <QHash>

#include <gtest/gtest.h>

namespace updatetest {

QByteArray launcherAt(const QString& version)
{
    // A failed stamp is only an EXPECT failure: the image is still cached under that version and
    // returned.
    static QHash<QString, QByteArray> cache;
    if (!cache.contains(version)) {
        QByteArray image = testsupport::readFileBytes(QStringLiteral(LAUNCHER_EXE));
        EXPECT_TRUE(launcher::stampVersionNote(image, version.toUtf8()));
        cache.insert(version, image);
    }
    return cache.value(version);
}

QByteArray demoPrivateKey()
{
    return testsupport::readFileBytes(
        QStringLiteral(LAUNCHER_SOURCE_DIR "/tools/demo-keys/demo-update-private.pem"));
}

QByteArray demoPublicKey()
{
    return QByteArray::fromBase64(
        launcher::productString(launcher::ids::UpdatePublicKey).toLatin1());
}

QByteArray signedLauncher(const QString& version, const QByteArray& privateKey,
                          const QString& product)
{
    const auto signedImage = launcher::signUpdateImage(launcherAt(version), privateKey, product);
    EXPECT_TRUE(signedImage.ok()) << signedImage.errorText().toStdString();
    // When signing fails, the test is marked failed and an empty array comes back, which the
    // verifier refuses as "File is not signed".
    return signedImage.ok() ? signedImage.value() : QByteArray();
}

QByteArray flipByte(QByteArray bytes, qsizetype at)
{
    // Inverting every bit changes the byte whatever its value. at must lie inside bytes.
    bytes[at] = static_cast<char>(~bytes[at]);
    return bytes;
}

} // namespace updatetest
