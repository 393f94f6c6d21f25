#include "update/streamdigests.h"

#include <QMetaObject>
#include <QPointer>

#include <openssl/evp.h>

namespace launcher {
namespace {

struct MdCtxFree
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

MdCtx NewDigest(const EVP_MD* type)
{
    MdCtx ctx(EVP_MD_CTX_new());
    if (ctx && EVP_DigestInit_ex(ctx.get(), type, nullptr) != 1)
        ctx.reset();
    return ctx;
}

QByteArray Final(EVP_MD_CTX* ctx)
{
    QByteArray digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (!ctx ||
        EVP_DigestFinal_ex(ctx, reinterpret_cast<unsigned char*>(digest.data()), &size) != 1)
        return {};
    digest.truncate(size);
    return digest;
}

} // namespace

// Lives on the worker thread; touched from the owner only after finish().
class DigestWorker : public QObject
{
public:
    explicit DigestWorker(qsizetype heldBack)
        : m_heldBack(heldBack), m_md5(NewDigest(EVP_md5())), m_sha512(NewDigest(EVP_sha512()))
    {
    }

    void add(const QByteArray& chunk)
    {
        if (m_md5)
            EVP_DigestUpdate(m_md5.get(), chunk.constData(), static_cast<size_t>(chunk.size()));
        m_tail += chunk;
        const qsizetype ready = m_tail.size() - m_heldBack;
        if (ready <= 0)
            return;
        if (m_sha512)
            EVP_DigestUpdate(m_sha512.get(), m_tail.constData(), static_cast<size_t>(ready));
        m_tail.remove(0, ready);
        m_hashed += ready;
    }

    void finish() { m_md5Result = Final(m_md5.get()); }

    QByteArray md5() const { return m_md5Result; }

    std::optional<QByteArray> sha512Of(qint64 length) const
    {
        const qint64 fromTail = length - m_hashed;
        if (!m_sha512 || fromTail < 0 || fromTail > m_tail.size())
            return std::nullopt;
        MdCtx copy(EVP_MD_CTX_new());
        if (!copy || EVP_MD_CTX_copy_ex(copy.get(), m_sha512.get()) != 1 ||
            EVP_DigestUpdate(copy.get(), m_tail.constData(), static_cast<size_t>(fromTail)) != 1)
            return std::nullopt;
        const QByteArray digest = Final(copy.get());
        return digest.isEmpty() ? std::nullopt : std::optional<QByteArray>(digest);
    }

private:
    qsizetype m_heldBack;
    MdCtx m_md5;
    MdCtx m_sha512;
    QByteArray m_tail;
    qint64 m_hashed = 0;
    QByteArray m_md5Result;
};

StreamDigests::StreamDigests(qsizetype heldBack, QObject* parent)
    : QObject(parent), m_worker(std::make_unique<DigestWorker>(heldBack))
{
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

StreamDigests::~StreamDigests()
{
    m_thread.quit();
    m_thread.wait();
}

void StreamDigests::add(const QByteArray& chunk)
{
    DigestWorker* worker = m_worker.get();
    QMetaObject::invokeMethod(
        worker, [worker, chunk] { worker->add(chunk); }, Qt::QueuedConnection);
}

void StreamDigests::finish(std::function<void()> done)
{
    DigestWorker* worker = m_worker.get();
    QPointer<StreamDigests> self(this);
    QMetaObject::invokeMethod(
        worker,
        [worker, self, done = std::move(done)] {
            worker->finish();
            if (self)
                QMetaObject::invokeMethod(self, done, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QByteArray StreamDigests::md5() const
{
    return m_worker->md5();
}

std::optional<QByteArray> StreamDigests::sha512Of(qint64 length) const
{
    return m_worker->sha512Of(length);
}

} // namespace launcher
