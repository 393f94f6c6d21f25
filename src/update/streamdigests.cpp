/*
 * Feeds every added block to two DigestLane workers, one per digest, and gathers their results on
 * this object's thread. The MD5 side hashes everything. The SHA-256 side leaves the last heldBack
 * bytes unhashed, so a prefix digest can be taken once the trailer's size is known. finish closes
 * both lanes; each lane posts laneFinished back through a queued call, and done runs when the
 * count of running lanes reaches zero.
 */
#include "update/streamdigests.h"

#include "update/digestlane.h"
#include "update/opensslhandles.h"

#include <QMetaObject>

namespace launcher {

// The MD5 of the whole stream; the result stays empty until finish and also when libcrypto fails.
class Md5Digest
{
public:
    bool add(const QByteArray& block)
    {
        return updateDigest(m_ctx.get(), block.constData(), block.size());
    }
    void finish() { m_result = finalDigest(m_ctx.get()); }
    QByteArray result() const { return m_result; }

private:
    MdCtx m_ctx = newDigest(EVP_md5());
    QByteArray m_result;
};

// Hashes everything but the last heldBack bytes, which it keeps so the
// digest of any longer prefix can still be had.
class HeldBackSha256
{
public:
    explicit HeldBackSha256(qsizetype heldBack) : m_heldBack(heldBack) {}

    bool add(const QByteArray& block)
    {
        // Example: heldBack 32, a 32-byte tail and a 100-byte block give ready 100. All 32 tail
        // bytes and the first 68 block bytes are hashed, and the block's last 32 bytes become the
        // tail.
        const qsizetype ready = m_tail.size() + block.size() - m_heldBack;
        if (ready <= 0) {
            m_tail += block;
            return true;
        }
        const qsizetype fromTail = qMin(ready, m_tail.size());
        const qsizetype fromBlock = ready - fromTail;
        if (!updateDigest(m_ctx.get(), m_tail.constData(), fromTail) ||
            !updateDigest(m_ctx.get(), block.constData(), fromBlock))
            return false;
        // Only the held-back bytes are copied, never the block itself.
        m_tail = m_tail.sliced(fromTail) + block.sliced(fromBlock);
        m_hashed += ready;
        return true;
    }

    std::optional<QByteArray> prefix(qint64 length) const
    {
        // The length must lie between the bytes already hashed and those plus the tail. The live
        // context is copied, so prefix can be asked for again without finishing it.
        const qint64 fromTail = length - m_hashed;
        if (!m_ctx || fromTail < 0 || fromTail > m_tail.size())
            return std::nullopt;
        MdCtx copy(EVP_MD_CTX_new());
        if (!copy || EVP_MD_CTX_copy_ex(copy.get(), m_ctx.get()) != 1 ||
            !updateDigest(copy.get(), m_tail.constData(), fromTail))
            return std::nullopt;
        const QByteArray digest = finalDigest(copy.get());
        return digest.isEmpty() ? std::nullopt : std::optional<QByteArray>(digest);
    }

private:
    qsizetype m_heldBack;
    MdCtx m_ctx = newDigest(EVP_sha256());
    QByteArray m_tail;
    qint64 m_hashed = 0;
};

StreamDigests::StreamDigests(qsizetype heldBack, QObject* parent)
    : QObject(parent), m_md5(std::make_unique<Md5Digest>()),
      m_sha256(std::make_unique<HeldBackSha256>(heldBack))
{
    Md5Digest* md5 = m_md5.get();
    HeldBackSha256* sha256 = m_sha256.get();
    m_md5Lane = std::make_unique<DigestLane>([md5](const QByteArray& b) { return md5->add(b); });
    m_sha256Lane =
        std::make_unique<DigestLane>([sha256](const QByteArray& b) { return sha256->add(b); });
}

StreamDigests::~StreamDigests()
{
    // Stop the threads before the digests they feed go, and before this
    // object stops taking the events they post.
    m_md5Lane.reset();
    m_sha256Lane.reset();
}

void StreamDigests::add(const QByteArray& block)
{
    m_size += block.size();
    m_md5Lane->push(block);
    m_sha256Lane->push(block);
}

void StreamDigests::finish(std::function<void()> done)
{
    m_done = std::move(done);
    // Both lanes must report before done runs.
    m_lanesRunning = 2;
    const auto reportBack = [this] {
        QMetaObject::invokeMethod(this, &StreamDigests::laneFinished, Qt::QueuedConnection);
    };
    Md5Digest* md5 = m_md5.get();
    DigestLane* md5Lane = m_md5Lane.get();
    // The MD5 is finished in the close callback and only when its lane did not fail, so a failed
    // lane leaves md5() empty.
    m_md5Lane->close([md5, md5Lane, reportBack] {
        if (!md5Lane->failed())
            md5->finish();
        reportBack();
    });
    m_sha256Lane->close(reportBack);
}

void StreamDigests::laneFinished()
{
    // When done is empty, the count still drops but nothing is called.
    if (--m_lanesRunning == 0 && m_done)
        m_done();
}

Status StreamDigests::outcome() const
{
    // An empty MD5 also counts as a failure; it covers a context that libcrypto could not make or
    // finish.
    if (m_md5Lane->failed() || md5().isEmpty())
        return fail(ErrorCode::Failed, QStringLiteral("the MD5 of the download failed"));
    if (m_sha256Lane->failed())
        return fail(ErrorCode::Failed, QStringLiteral("the SHA-256 of the download failed"));
    return success();
}

QByteArray StreamDigests::md5() const
{
    return m_md5->result();
}

std::optional<QByteArray> StreamDigests::sha256Of(qint64 length) const
{
    if (m_sha256Lane->failed())
        return std::nullopt;
    return m_sha256->prefix(length);
}

} // namespace launcher
