/*
 * Checks the local-socket close request between two copies of the station. A CloseRequestListener
 * on the socket named by socketName(folder) emits closeRequested and answers "CLOSING\n" only once
 * the whole word WM_SYS_CLOSEWINDOW has arrived, even when it comes over several writes; any other
 * word ends the connection with no answer. SendCloseRequest counts as sent only when that answer
 * comes within its timeout. When the system folder cannot hold the socket, the single-instance
 * lock and the socket both move to the same fallback folder.
 */
#include "platform/CloseRequest.h"
#include "platform/ControlFolder.h"
#include "platform/SingleInstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sends the request from another thread while this one runs the listener's events.
bool sendWhileListening(const QString &systemDir)
{
    // SendCloseRequest blocks until it is answered, and the listener answers only from this
    // thread's event loop, so the send runs on a worker thread.
    std::future<bool> sent = std::async(std::launch::async, [systemDir] { return SendCloseRequest(systemDir, 5000); });
    // Polling with a zero wait and pumping events between polls keeps the listener served; waiting
    // on the future alone would stall until the 5000 ms timeout and report failure.
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QTest::qWait(10);
    return sent.get();
}

}  // namespace

TEST(CloseRequest, RequestInPiecesIsReadWholeAndAnswered)
{
    QTemporaryDir dir;
    CloseRequestListener listener(dir.path());
    ASSERT_TRUE(listener.isListening());
    QSignalSpy requested(&listener, &CloseRequestListener::closeRequested);

    QLocalSocket client;
    client.connectToServer(CloseRequestListener::socketName(dir.path()));
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write("WM_SYS_");
    client.flush();
    // The first half alone, given time to arrive, must not count as a request.
    QTest::qWait(100);
    EXPECT_EQ(requested.count(), 0);
    client.write("CLOSEWINDOW");
    client.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return requested.count() == 1; }, 2000));
    // The answer may already be buffered, or it may need a short blocking read to arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.bytesAvailable() > 0 || client.waitForReadyRead(10); }, 2000));
    EXPECT_EQ(client.readAll(), "CLOSING\n");
}

TEST(CloseRequest, OtherWordsCloseNothingAndGetNoAnswer)
{
    QTemporaryDir dir;
    CloseRequestListener listener(dir.path());
    QSignalSpy requested(&listener, &CloseRequestListener::closeRequested);
    QLocalSocket client;
    client.connectToServer(CloseRequestListener::socketName(dir.path()));
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write("WM_SYS_QUIT_AND_MORE");
    client.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 2000));
    EXPECT_EQ(requested.count(), 0);
    EXPECT_TRUE(client.readAll().isEmpty());
}

TEST(CloseRequest, SenderReportsFailureUntilTheStationAnswers)
{
    QTemporaryDir dir;
    // Something listens at the station's socket but never answers.
    QLocalServer silent;
    // Holding the name with a server that never replies makes the send connect and then give up
    // after 300 ms.
    ASSERT_TRUE(silent.listen(CloseRequestListener::socketName(dir.path())));
    EXPECT_FALSE(SendCloseRequest(dir.path(), 300));
}

// A system folder that cannot hold the socket (not writable, or too long a path)
// moves the lock and the socket together to the user's runtime folder.
TEST(CloseRequest, UnusableSystemFolderFallsBackForLockAndSocketAlike)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"file"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QString cases[] = {
        dir.filePath(u"file/sys"_s),
        dir.filePath(QString(150, u'x') + u"/sys"_s),
    };
    for (const QString &systemDir : cases) {
        const QString folder = StationControlFolder(systemDir);
        EXPECT_NE(folder, systemDir);
        EXPECT_LE(QFile::encodeName(CloseRequestListener::socketName(systemDir)).size(), LocalSocketPathLimit());
        {
            const SingleInstance first(systemDir);
            const SingleInstance second(systemDir);
            EXPECT_TRUE(first.isFirst());
            EXPECT_FALSE(second.isFirst());
        }
        CloseRequestListener listener(systemDir);
        ASSERT_TRUE(listener.isListening()) << listener.errorString().toStdString();
        QSignalSpy requested(&listener, &CloseRequestListener::closeRequested);
        EXPECT_TRUE(sendWhileListening(systemDir));
        EXPECT_TRUE(QTest::qWaitFor([&] { return requested.count() == 1; }, 2000));
    }
    EXPECT_NE(StationControlFolder(cases[0]), StationControlFolder(cases[1]));
}
