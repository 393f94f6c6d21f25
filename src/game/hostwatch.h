#pragma once

#include "platform/windowmessages.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace launcher {

// Watches, on a thread of its own, whether the host window of a secondary
// game window still exists. Once it is gone: hostGone(), and a moment
// later the process ends whatever the event loop is doing.
class HostWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{1000};

    // messages is not owned and outlives the watch. endProcess runs on the
    // watch's thread; by default it ends the process with exit code 0.
    HostWatch(WindowMessages& messages, WindowId host, std::function<void()> endProcess = {});
    // Stops the watch unless it is already ending the process.
    ~HostWatch() override;

    void start();
    void stop();

signals:
    void hostGone();

private:
    void run();
    // False when stop() came first.
    bool sleep();

    WindowMessages& m_messages;
    WindowId m_host;
    std::function<void()> m_endProcess;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace launcher
