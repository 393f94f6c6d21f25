#include "update/streamdigests.h"

#include "update/opensslhandles.h"
#include "update/updatelogging.h"

#include <QMetaObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace launcher {

// Feeds chunks, in order, to one consumer on a thread of its own. A plain
// queue rather than queued events: one wake-up per idle period, no event
// allocation per chunk.
class DigestLane
{
public:
    // A lane that falls behind makes the writer wait rather than hold the
    // whole download in memory.
    static constexpr qsizetype kMaxQueuedBytes = 8 << 20;

    using Consume = std::function<void(const QByteArray&)>;

    explicit DigestLane(Consume consume) : m_consume(std::move(consume))
    {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error& error) {
            qCWarning(lcUpdate) << "hashing on the calling thread:" << error.what();
        }
    }

    // Drops what is still queued; an unfinished stream has no digest.
    ~DigestLane()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_queue.clear();
            m_queuedBytes = 0;
            m_closed = true;
            m_ended = {};
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void push(const QByteArray& chunk)
    {
        if (!m_thread.joinable())
            return m_consume(chunk);
        bool wasIdle = false;
        {
            std::unique_lock lock(m_mutex);
            m_drained.wait(lock, [this] { return m_queuedBytes < kMaxQueuedBytes; });
            wasIdle = m_queue.empty();
            m_queue.push_back(chunk);
            m_queuedBytes += chunk.size();
        }
        if (wasIdle)
            m_wake.notify_one();
    }

    // ended runs on the lane's thread after the last chunk, or at once
    // when the lane has no thread of its own.
    void close(std::function<void()> ended)
    {
        if (!m_thread.joinable())
            return ended();
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
            m_ended = std::move(ended);
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_closed || !m_queue.empty(); });
            if (m_queue.empty())
                break;
            const QByteArray chunk = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            m_consume(chunk);
            lock.lock();
            m_queuedBytes -= chunk.size();
            m_drained.notify_one();
        }
        const std::function<void()> ended = std::move(m_ended);
        lock.unlock();
        if (ended)
            ended();
    }

    Consume m_consume;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    std::deque<QByteArray> m_queue;
    qsizetype m_queuedBytes = 0;
    bool m_closed = false;
    std::function<void()> m_ended;
    std::thread m_thread;
};

class Md5Digest
{
public:
    void add(const QByteArray& chunk)
    {
        updateDigest(m_ctx.get(), chunk.constData(), chunk.size());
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

    void add(const QByteArray& chunk)
    {
        const qsizetype ready = m_tail.size() + chunk.size() - m_heldBack;
        if (ready <= 0) {
            m_tail += chunk;
            return;
        }
        const qsizetype fromTail = qMin(ready, m_tail.size());
        const qsizetype fromChunk = ready - fromTail;
        updateDigest(m_ctx.get(), m_tail.constData(), fromTail);
        updateDigest(m_ctx.get(), chunk.constData(), fromChunk);
        // Only the held-back bytes are copied, never the chunk itself.
        m_tail = m_tail.sliced(fromTail) + chunk.sliced(fromChunk);
        m_hashed += ready;
    }

    std::optional<QByteArray> prefix(qint64 length) const
    {
        const qint64 fromTail = length - m_hashed;
        if (!m_ctx || fromTail < 0 || fromTail > m_tail.size())
            return std::nullopt;
        MdCtx copy(EVP_MD_CTX_new());
        if (!copy || EVP_MD_CTX_copy_ex(copy.get(), m_ctx.get()) != 1)
            return std::nullopt;
        updateDigest(copy.get(), m_tail.constData(), fromTail);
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
    m_md5Lane = std::make_unique<DigestLane>([md5](const QByteArray& c) { md5->add(c); });
    m_sha256Lane = std::make_unique<DigestLane>([sha256](const QByteArray& c) { sha256->add(c); });
}

StreamDigests::~StreamDigests()
{
    // Stop the threads before the digests they feed go, and before this
    // object stops taking the events they post.
    m_md5Lane.reset();
    m_sha256Lane.reset();
}

void StreamDigests::add(const QByteArray& chunk)
{
    m_md5Lane->push(chunk);
    m_sha256Lane->push(chunk);
}

void StreamDigests::finish(std::function<void()> done)
{
    m_done = std::move(done);
    m_lanesRunning = 2;
    const auto reportBack = [this] {
        QMetaObject::invokeMethod(this, &StreamDigests::laneFinished, Qt::QueuedConnection);
    };
    Md5Digest* md5 = m_md5.get();
    m_md5Lane->close([md5, reportBack] {
        md5->finish();
        reportBack();
    });
    m_sha256Lane->close(reportBack);
}

void StreamDigests::laneFinished()
{
    if (--m_lanesRunning == 0 && m_done)
        m_done();
}

QByteArray StreamDigests::md5() const
{
    return m_md5->result();
}

std::optional<QByteArray> StreamDigests::sha256Of(qint64 length) const
{
    return m_sha256->prefix(length);
}

} // namespace launcher
