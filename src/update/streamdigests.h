#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace launcher {

class DigestWorker;

// The MD5 of a whole stream and the SHA-512 of all of it but a held-back
// tail, computed on a worker thread while the bytes arrive, so the finished
// download need not be read again. The tail holds the signed trailer, whose
// size is known only at the end.
class StreamDigests : public QObject
{
    Q_OBJECT
public:
    explicit StreamDigests(qsizetype heldBack, QObject* parent = nullptr);
    ~StreamDigests() override;

    void add(const QByteArray& chunk);
    // Calls done on this object's thread once every chunk added is hashed.
    void finish(std::function<void()> done);

    // After finish: the MD5 of everything added.
    QByteArray md5() const;
    // After finish: the SHA-512 of the first length bytes, when length lies
    // within the held-back tail.
    std::optional<QByteArray> sha512Of(qint64 length) const;

private:
    QThread m_thread;
    std::unique_ptr<DigestWorker> m_worker;
};

} // namespace launcher
