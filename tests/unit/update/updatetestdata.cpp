#include "updatetestdata.h"

#include "app/productstrings.h"
#include "platform/versionnote.h"
#include "update/updatesigner.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

namespace updatetest {

QByteArray LauncherAt(const QString& version)
{
    static QHash<QString, QByteArray> cache;
    if (!cache.contains(version)) {
        QByteArray image = ReadFile(QStringLiteral(LAUNCHER_EXE));
        const auto slot = launcher::FindVersionNoteSlot(image);
        EXPECT_TRUE(slot.has_value());
        if (slot)
            image.replace(slot->offset, slot->capacity,
                          version.toUtf8().leftJustified(slot->capacity, '\0'));
        cache.insert(version, image);
    }
    return cache.value(version);
}

QByteArray DemoPrivateKey()
{
    return ReadFile(QStringLiteral(LAUNCHER_SOURCE_DIR "/tools/demo-keys/demo-update-private.pem"));
}

QByteArray DemoPublicKey()
{
    return QByteArray::fromBase64(
        launcher::LoadProductString(launcher::ids::UpdatePublicKey).toLatin1());
}

QByteArray SignedLauncher(const QString& version, const QByteArray& privateKey,
                          const QString& product)
{
    const auto signedImage = launcher::SignUpdateImage(LauncherAt(version), privateKey, product);
    EXPECT_TRUE(signedImage.ok()) << signedImage.errorText().toStdString();
    return signedImage.ok() ? signedImage.value() : QByteArray();
}

QByteArray FlipByte(QByteArray bytes, qsizetype at)
{
    bytes[at] = static_cast<char>(~bytes[at]);
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace updatetest
