#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace launcher {

class DigestLane;
class Md5Digest;
class HeldBackSha256;

// The MD5 of a whole stream and the SHA-256 of all of it but a held-back
// tail, computed while the bytes arrive, so the finished download need not
// be read again. Each digest runs on a thread of its own: the two together
// cost more than the transfer. The tail holds the signed trailer, whose
// size is known only at the end. Feed it large blocks: each costs a
// hand-over to both threads.
class StreamDigests : public QObject
{
    Q_OBJECT
public:
    explicit StreamDigests(qsizetype heldBack, QObject* parent = nullptr);
    ~StreamDigests() override;

    // Shares the block; it is not copied.
    void add(const QByteArray& block);
    // Calls done on this object's thread once every block added is hashed.
    void finish(std::function<void()> done);

    // How many bytes were added.
    qint64 size() const { return m_size; }
    // After finish: success when both digests took every byte.
    Status outcome() const;
    // After finish: the MD5 of everything added; empty when it failed.
    QByteArray md5() const;
    // After finish: the SHA-256 of the first length bytes, when length lies
    // within the held-back tail and the digest did not fail.
    std::optional<QByteArray> sha256Of(qint64 length) const;

private:
    void laneFinished();

    std::unique_ptr<Md5Digest> m_md5;
    std::unique_ptr<HeldBackSha256> m_sha256;
    std::unique_ptr<DigestLane> m_md5Lane;
    std::unique_ptr<DigestLane> m_sha256Lane;
    std::function<void()> m_done;
    qint64 m_size = 0;
    int m_lanesRunning = 0;
};

} // namespace launcher
