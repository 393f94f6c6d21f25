#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace launcher {

// Feeds blocks, in order, to one consumer on a thread of its own. A plain
// queue rather than queued events: one wake-up per idle period, no event
// allocation per block. A consumer that refuses a block fails the lane:
// the blocks after it are dropped, and failed() says so once it has ended.
class DigestLane
{
public:
    // A lane that falls behind makes the writer wait rather than hold the
    // whole download in memory.
    static constexpr qsizetype kMaxQueuedBytes = 8 << 20;

    using Consume = std::function<bool(const QByteArray&)>;

    explicit DigestLane(Consume consume);
    // Drops what is still queued; an unfinished stream has no digest.
    ~DigestLane();
    DigestLane(const DigestLane&) = delete;
    DigestLane& operator=(const DigestLane&) = delete;

    // Shares the block; it is not copied.
    void push(const QByteArray& block);
    // ended runs on the lane's thread after the last block, or at once
    // when the lane has no thread of its own.
    void close(std::function<void()> ended);
    // Once ended has run: a block was refused.
    bool failed() const { return m_failed.load(); }

private:
    void run();
    void consume(const QByteArray& block);

    Consume m_consume;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    std::deque<QByteArray> m_queue;
    qsizetype m_queuedBytes = 0;
    bool m_closed = false;
    std::atomic<bool> m_failed = false;
    std::function<void()> m_ended;
    std::thread m_thread;
};

} // namespace launcher
