#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QSocketNotifier;

// The station's close request: another process connects to the local socket
// "WM_SYS_CLOSEWINDOW" in the station's control folder (StationControlFolder)
// and writes the request's name, which may arrive in pieces; the station
// answers once it has the whole request. SIGTERM asks the same. Either way
// closeRequested() is emitted on the thread that owns this object (the
// interface thread).
class CloseRequestListener : public QObject {
    Q_OBJECT
public:
    explicit CloseRequestListener(const QString &systemDir, QObject *parent = nullptr);
    ~CloseRequestListener() override;

    static QString socketName(const QString &systemDir);

    // False when the socket could not be set up; only SIGTERM then closes the station.
    bool isListening() const;
    QString errorString() const;

signals:
    void closeRequested();

private:
    void readConnection();
    void readSignalPipe();

    QLocalServer *server_ = nullptr;
    QSocketNotifier *signalNotifier_ = nullptr;
};

// Sends the close request to the station whose system folder is given; true
// once the station has answered that it has the request.
bool SendCloseRequest(const QString &systemDir, int timeoutMs = 3000);
