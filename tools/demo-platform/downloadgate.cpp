/*
 * Holds the answer and the unsent bytes of each stalled download until release sends them.
 */
#include "downloadgate.h"

#include "demologging.h"

void DownloadGate::hold(Answer answer, const QByteArray& rest)
{
    qCInfo(lcDemo) << "holding the last" << rest.size()
                   << "bytes of a download until /control/release-download";
    m_held.push_back({std::move(answer), rest});
}

int DownloadGate::release()
{
    // The gate opens before the held downloads are sent, and for good. The count returned includes
    // downloads whose client had already left.
    m_closed = false;
    std::vector<HeldDownload> held = std::exchange(m_held, {});
    for (HeldDownload& download : held) {
        if (download.answer.clientConnected())
            download.answer.sendRest(download.rest);
        else
            qCWarning(lcDemo) << "a held download's client left before the release";
    }
    return static_cast<int>(held.size());
}
