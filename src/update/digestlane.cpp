/*
 * Runs a consumer on a thread of its own, fed from a queue bounded in bytes. push waits while too
 * much is queued. run takes blocks in order and consumes each outside the lock. close marks the
 * end, so that run calls ended after the last block. When no thread could be started, push and
 * close do their work on the caller's thread.
 */
#include "update/digestlane.h"

#include "update/updatelogging.h"

#include <system_error>

namespace launcher {

DigestLane::DigestLane(Consume consume) : m_consume(std::move(consume))
{
    // If the thread cannot start, m_thread stays unjoinable and each later call takes the direct
    // path.
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error& error) {
        qCWarning(lcUpdate) << "hashing on the calling thread:" << error.what();
    }
}

DigestLane::~DigestLane()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_queuedBytes = 0;
        m_closed = true;
        // Clearing m_ended means a lane destroyed before it drained never reports an end.
        m_ended = {};
    }
    m_wake.notify_one();
    m_thread.join();
}

void DigestLane::push(const QByteArray& block)
{
    if (!m_thread.joinable())
        return consume(block);
    bool wasIdle = false;
    {
        std::unique_lock lock(m_mutex);
        // Waits while 8 MiB or more is queued; a single large block may still take the total past
        // the limit.
        m_drained.wait(lock, [this] { return m_queuedBytes < kMaxQueuedBytes; });
        wasIdle = m_queue.empty();
        m_queue.push_back(block);
        m_queuedBytes += block.size();
    }
    // Only the push that ends an idle spell wakes the thread; while blocks remain, the thread
    // rechecks the queue itself.
    if (wasIdle)
        m_wake.notify_one();
}

void DigestLane::close(std::function<void()> ended)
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

void DigestLane::consume(const QByteArray& block)
{
    // After a refusal the consumer is not called again, though blocks are still taken off the
    // queue.
    if (!m_failed.load() && !m_consume(block))
        m_failed = true;
}

void DigestLane::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_closed || !m_queue.empty(); });
        // The queue is found empty here only after close, so each block pushed before close is
        // consumed first.
        if (m_queue.empty())
            break;
        const QByteArray block = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        consume(block);
        lock.lock();
        m_queuedBytes -= block.size();
        m_drained.notify_one();
    }
    // ended is moved out under the lock and run without it.
    const std::function<void()> ended = std::move(m_ended);
    lock.unlock();
    if (ended)
        ended();
}

} // namespace launcher
