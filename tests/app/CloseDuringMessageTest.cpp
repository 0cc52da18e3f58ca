// A close request that arrives while a message box waits for the operator:
// the code that opened the box goes on once the box is closed, so the station
// must not take its players away before that code has returned. The real
// message boxes, players and close request listener, on one monitor with two
// channels and no output device: "播放所有节目" warns once per channel.
#include "MainFormFixture.h"

#include "app/OperatorMessages.h"
#include "platform/CloseRequest.h"
#include "platform/ProfileFile.h"
#include "player/DSVodPlayer.h"
#include "playout/ChannelPlayer.h"
#include "playout/PlayoutCore.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

const QString kNoOutputDevice = QStringLiteral("没有检测到输出设备！");

enum class Request { CloseProgram, TerminationSignal };

// What the operator sees of the message boxes, and when each one came.
class BoxWatch : public QObject {
public:
    struct Box {
        QString text;
        bool stationIntact;  // the station had not closed yet when it showed
    };
    std::vector<Box> boxes;
    std::function<bool()> stationIntact;
    std::function<void(QMessageBox *, std::size_t)> onShown;

    BoxWatch() { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                boxes.push_back({box->text(), stationIntact()});
                onShown(box, boxes.size());
            }
        }
        return false;
    }
};

}  // namespace

class CloseDuringMessage : public MainFormFixture, public ::testing::WithParamInterface<Request> {};

TEST_P(CloseDuringMessage, StationClosesOnceTheCodeThatOpenedTheBoxHasReturned)
{
    writeConfig("[Common]\r\nChannels=2\r\n");
    MessageBoxes boxes;
    moreOutside = [&boxes](StationOutside &outside) {
        outside.messages = &boxes;
        outside.makePlayer = [] { return std::make_unique<TDSVodPlayer>(); };
    };
    QFile clip(root.filePath(QStringLiteral("clip.mpg")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.close();

    QEventLoop mainLoop;  // the station's own event loop, as main runs it
    BoxWatch watch;
    watch.stationIntact = [this] { return station.playout != nullptr; };
    QProcess closeProgram;
    watch.onShown = [&](QMessageBox *shown, std::size_t count) {
        QPointer<QMessageBox> box(shown);
        if (count == 1) {
            // The warning of the first show: the operator reads it, then plays every channel.
            QTimer::singleShot(50, [box] {
                if (box)
                    box->accept();
            });
            QTimer::singleShot(200, [this] { form->runCommand(QStringLiteral("PM_StartAll_Play")); });
        } else if (count == 2) {
            // The first channel's warning: the close request comes while it waits.
            QTimer::singleShot(50, [&] {
                if (GetParam() == Request::TerminationSignal) {
                    ::kill(::getpid(), SIGTERM);
                } else {
                    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                    env.insert(QStringLiteral("RAVELLE_SYSDIR"), root.filePath(QStringLiteral("sys/")));
                    closeProgram.setProcessEnvironment(env);
                    closeProgram.start(QStringLiteral(STATION_DIR "/ravelle-close"), {});
                }
            });
        }
    };

    create(oneMonitor());
    ASSERT_EQ(form->playout().channelCount(), 2);
    for (int c = 0; c < 2; ++c) {
        StoredClip stored;
        stored.ClipID = c + 1;
        stored.ClipName = QStringLiteral("clip%1").arg(c);
        stored.Duration = 10;
        stored.FileName = clip.fileName();
        ASSERT_TRUE(form->playout().AddClipToManualList(c, -1, stored));
    }
    CloseRequestListener requests(root.filePath(QStringLiteral("sys/")));
    QObject::connect(&requests, &CloseRequestListener::closeRequested, form.get(), &TR6400Form::closeOnRequest);

    QTimer closed;
    closed.setInterval(20);
    QObject::connect(&closed, &QTimer::timeout, [&] {
        if (!form->isVisible())
            mainLoop.quit();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&mainLoop] {
        CloseModalWindows();  // a box left open would hold its own loop, and the test, for good
        mainLoop.quit();
    });
    QTimer::singleShot(0, [&] {
        form->show();
        closed.start();
        giveUp.start(20000);
    });
    mainLoop.exec();

    ASSERT_FALSE(form->isVisible()) << "the close request closed the station";
    ASSERT_EQ(watch.boxes.size(), 3u);
    for (const BoxWatch::Box &box : watch.boxes)
        EXPECT_EQ(box.text, kNoOutputDevice);
    EXPECT_TRUE(watch.boxes[2].stationIntact) << "the loop over the channels went on with the players in place";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(form->playout().channel(c).player, nullptr) << "the core keeps no player that is gone";
        EXPECT_EQ(form->channelControls()[std::size_t(c)].Player, nullptr);
    }
    EXPECT_EQ(station.playout, nullptr);
    EXPECT_EQ(ProfileFile(station.paths.configFile()).readInteger("Channel1", "Volume", -1), 80) << "saved at closing";
    if (GetParam() == Request::CloseProgram) {
        if (closeProgram.state() != QProcess::NotRunning) {
            ASSERT_TRUE(closeProgram.waitForFinished(5000));
        }
        EXPECT_EQ(closeProgram.error(), QProcess::UnknownError) << "ravelle-close ran";
        EXPECT_EQ(closeProgram.exitCode(), 0) << "the station answered ravelle-close";
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, CloseDuringMessage,
                         ::testing::Values(Request::CloseProgram, Request::TerminationSignal),
                         [](const ::testing::TestParamInfo<Request> &request) {
                             return request.param == Request::CloseProgram ? "CloseProgram" : "TerminationSignal";
                         });
