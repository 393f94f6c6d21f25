#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop on SIGTERM and SIGINT. The handler only writes a
// byte to a socket pair; the loop reads it and quits in its own time.
class SignalQuitter : public QObject
{
    Q_OBJECT

public:
    explicit SignalQuitter(QObject* parent = nullptr);
    ~SignalQuitter() override;

    // False when the handlers could not be set up (errno says why).
    bool install();

private:
    static void onSignal(int number);
    void quit();

    QSocketNotifier* m_notifier = nullptr;
};
