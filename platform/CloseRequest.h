#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QSocketNotifier;

// The station's close request: another process connects to the local socket
// "WM_SYS_CLOSEWINDOW" in the system configuration folder and writes the
// request's name, or sends SIGTERM. Either way closeRequested() is emitted on
// the thread that owns this object (the interface thread).
class CloseRequestListener : public QObject {
    Q_OBJECT
public:
    explicit CloseRequestListener(const QString &systemDir, QObject *parent = nullptr);
    ~CloseRequestListener() override;

    static QString socketName(const QString &systemDir);

signals:
    void closeRequested();

private:
    void readConnection();
    void readSignalPipe();

    QLocalServer *server_ = nullptr;
    QSocketNotifier *signalNotifier_ = nullptr;
};

// Sends the close request to the station whose system folder is given; true when it was delivered.
bool SendCloseRequest(const QString &systemDir, int timeoutMs = 3000);
