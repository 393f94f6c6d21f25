/*
 * Tests the update verifier, version ordering and the key and signing tools. verify writes the
 * bytes to a temporary file and runs verifyUpdateFile with the demo public key (or a given one),
 * product "qnbx" and running version 1.0.0.5. It turns success into "accepted", so each case
 * compares a single string. The first test damages each part of a signed image and varies the key,
 * product and version. The second signs a header whose version disagrees with the version note.
 * The last test drives the command-line tools and cross-checks the generated key with OpenSSL.
 */
#include "update/ed25519.h"
#include "update/updatetrailer.h"
#include "update/updateverifier.h"
#include "updatetestdata.h"

#include "platform/versionnote.h"
#include "support/filebytes.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

using namespace launcher;
using namespace updatetest;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

const QString kRunning = QStringLiteral("1.0.0.5");

QString verify(const QByteArray& bytes, const QByteArray& publicKey = demoPublicKey())
{
    const QString path =
        testsupport::makeTemporaryFolder(QStringLiteral("verify")) + QStringLiteral("/download");
    EXPECT_TRUE(writeFileBytes(path, bytes)) << path.toStdString();
    const Status status = verifyUpdateFile(path, {publicKey, QStringLiteral("qnbx"), kRunning});
    return status ? QStringLiteral("accepted") : status.errorText();
}

} // namespace

TEST(UpdateVerifier, AcceptsOnlyAGenuineNewerUpdateOfThisProduct)
{
    const QByteArray good = signedLauncher(QStringLiteral("1.0.0.6"));
    // payloadEnd is where the launcher bytes end and the trailer starts. The cases below use it to
    // aim byte flips at the header and the signature.
    const auto trailer = readSignedTrailer(good);
    ASSERT_TRUE(trailer.has_value());
    const auto foreign = generateEd25519KeyPair();
    ASSERT_TRUE(foreign.ok());
    const QByteArray foreignId = keyIdOf(foreign.value().publicKey).toHex();
    // A header whose key id claims the demo key but is signed by another.
    UpdateHeader forged = *decodeUpdateHeader(trailer->headerBytes);
    forged.version = QStringLiteral("9.0.0.0");
    const QByteArray forgedHeader = encodeUpdateHeader(forged);
    const QByteArray forgedSignature =
        signEd25519(foreign.value().privatePem, forgedHeader).value().signature;

    // Offsets: payloadEnd + 90 lands inside the header bytes. payloadEnd + headerBytes.size() is
    // the first byte after the header, which this case expects to belong to the signature.
    // Chopping one byte makes the trailer unreadable, so the file reads as unsigned rather than as
    // badly signed. The forged case falls back to an empty input if no trailer was found.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"signed newer", good, QStringLiteral("accepted")},
        {"unsigned", launcherAt(QStringLiteral("1.0.0.6")),
         QStringLiteral("Update refused.File is not signed")},
        {"empty", QByteArray(), QStringLiteral("Update refused.File is not signed")},
        {"flipped payload byte", flipByte(good, 100),
         QStringLiteral("Update refused.File content does not match its signature")},
        {"flipped header byte", flipByte(good, trailer->payloadEnd + 90),
         QStringLiteral("Update refused.Signature does not match")},
        {"flipped signature byte",
         flipByte(good, trailer->payloadEnd + trailer->headerBytes.size()),
         QStringLiteral("Update refused.Signature does not match")},
        {"trailer cut short", good.chopped(1), QStringLiteral("Update refused.File is not signed")},
        {"foreign key", signedLauncher(QStringLiteral("1.0.0.6"), foreign.value().privatePem),
         QStringLiteral("Update refused.Signed with an unknown key:") +
             QString::fromLatin1(foreignId)},
        {"forged key id",
         trailer->payloadEnd >= 0
             ? good.left(trailer->payloadEnd) + encodeUpdateTrailer(forgedHeader, forgedSignature)
             : QByteArray(),
         QStringLiteral("Update refused.Signature does not match")},
        {"another product",
         signedLauncher(QStringLiteral("1.0.0.6"), demoPrivateKey(), QStringLiteral("zzzz")),
         QStringLiteral("Update refused.Update is for another product:zzzz")},
        {"older", signedLauncher(QStringLiteral("1.0.0.4")),
         QStringLiteral("Update refused.Version is not newer:1.0.0.4,Current Version:1.0.0.5")},
        {"equal", signedLauncher(QStringLiteral("1.0.0.5")),
         QStringLiteral("Update refused.Version is not newer:1.0.0.5,Current Version:1.0.0.5")},
    };
    // Every case runs against the demo public key. The message names the case that differs.
    for (const auto& c : cases)
        EXPECT_EQ(verify(c.bytes), c.expected) << c.name;
    // The reverse check: a build that trusts only the foreign key reads the good file. The refusal
    // names the demo key's id, because that key signed it.
    EXPECT_EQ(verify(good, foreign.value().publicKey),
              QStringLiteral("Update refused.Signed with an unknown key:") +
                  QString::fromLatin1(keyIdOf(demoPublicKey()).toHex()))
        << "a build that trusts another key";
}

TEST(UpdateVerifier, TheSignedVersionMustBeTheOneInTheVersionNote)
{
    // Signed as 1.0.0.6, then the note restamped: the digest catches it first,
    // so build the mismatch by signing a header that names another version.
    const QByteArray image = launcherAt(QStringLiteral("1.0.0.6"));
    UpdateHeader header;
    header.keyId = keyIdOf(demoPublicKey());
    header.payloadLength = static_cast<quint64>(image.size());
    header.sha256 = QCryptographicHash::hash(image, QCryptographicHash::Sha256);
    header.productCode = QStringLiteral("qnbx");
    header.version = QStringLiteral("1.0.0.8");
    const QByteArray headerBytes = encodeUpdateHeader(header);
    const QByteArray signature = signEd25519(demoPrivateKey(), headerBytes).value().signature;
    EXPECT_EQ(verify(image + encodeUpdateTrailer(headerBytes, signature)),
              QStringLiteral("Update refused.Version note does not match:1.0.0.6"));
}

TEST(UpdateVerifier, VersionsCompareNumerically)
{
    const struct
    {
        const char* left;
        const char* right;
        std::optional<int> order;
    } cases[] = {
        {"1.0.0.10", "1.0.0.9", 1},
        {"1.0.0.9", "1.0.0.10", -1},
        {"1.0.0.0", "1.0", 0},
        {"2", "1.9.9.9", 1},
        {"1.0.0.0", "None VerSion Supprot", std::nullopt},
        {"", "1.0", std::nullopt},
        {"1..0", "1.0", std::nullopt},
        {"1.-1", "1.0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareVersionTexts(QString::fromLatin1(c.left), QString::fromLatin1(c.right)),
                  c.order)
            << c.left << " vs " << c.right;
}

// Runs the key generator, the version stamper and the signer as separate programs on files in a
// temporary folder.
TEST(UpdateTools, KeysFromTheGeneratorSignFilesThatVerifyAndOpensslAgrees)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("tools"));
    const QString pem = dir + QStringLiteral("/key.pem");
    const QString pub = dir + QStringLiteral("/key.b64");
    const auto made = testsupport::runCommand(QStringLiteral(MAKE_UPDATE_KEYS_EXE), {pem, pub});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    // 0x0077 selects the read, write and execute bits for group and others. The private key must
    // have none of them.
    EXPECT_EQ(QFileInfo(pem).permissions() & 0x0077, 0) << "private key readable by others";
    // A second run with the same paths must fail rather than overwrite the key.
    EXPECT_NE(testsupport::runCommand(QStringLiteral(MAKE_UPDATE_KEYS_EXE), {pem, pub}).exitCode, 0)
        << "overwrote an existing key";

    // OpenSSL reads our PEM and derives the same raw public key.
    const auto der = testsupport::runCommand(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("openssl pkey -in \"$0\" -pubout -outform DER | base64"), pem});
    ASSERT_EQ(der.exitCode, 0) << der.output.toStdString();
    const QByteArray publicKey = QByteArray::fromBase64(readFileBytes(pub).trimmed());
    // Ed25519's DER public key ends with the 32 raw key bytes. right(32) of OpenSSL's output must
    // therefore equal the raw key that the generator wrote in base64.
    EXPECT_EQ(QByteArray::fromBase64(der.output.toLatin1()).right(32), publicKey);

    const QString unsignedPath = dir + QStringLiteral("/new");
    const QString signedPath = dir + QStringLiteral("/new-signed");
    const auto stamped = testsupport::runCommand(
        QStringLiteral(STAMP_VERSION_EXE),
        {QStringLiteral(LAUNCHER_EXE), unsignedPath, QStringLiteral("1.0.0.6")});
    // The stamper writes a copy of the launcher whose version note says 1.0.0.6.
    ASSERT_EQ(stamped.exitCode, 0) << stamped.output.toStdString();
    const auto signedRun =
        testsupport::runCommand(QStringLiteral(SIGN_UPDATE_EXE), {pem, unsignedPath, signedPath});
    ASSERT_EQ(signedRun.exitCode, 0) << signedRun.output.toStdString();
    EXPECT_TRUE(QFileInfo(signedPath).isExecutable());
    EXPECT_TRUE(readFileBytes(signedPath).startsWith(readFileBytes(unsignedPath)));
    EXPECT_EQ(readVersionNote(signedPath), QStringLiteral("1.0.0.6")) << "trailer broke the note";
    const auto readelf =
        testsupport::runCommand(QStringLiteral("readelf"), {QStringLiteral("-n"), signedPath});
    EXPECT_TRUE(readelf.output.contains(QStringLiteral("\"version\":\"1.0.0.6\"")))
        << readelf.output.toStdString();

    // The freshly generated key accepts the file, and the demo key must refuse the same file.
    const Status ours = verifyUpdateFile(signedPath, {publicKey, QStringLiteral("qnbx"), kRunning});
    EXPECT_TRUE(ours.ok()) << ours.errorText().toStdString();
    EXPECT_FALSE(
        verifyUpdateFile(signedPath, {demoPublicKey(), QStringLiteral("qnbx"), kRunning}).ok());
    // Signing an already signed file must fail.
    EXPECT_NE(testsupport::runCommand(QStringLiteral(SIGN_UPDATE_EXE),
                                      {pem, signedPath, dir + QStringLiteral("/twice")})
                  .exitCode,
              0)
        << "signed a signed file";
}
