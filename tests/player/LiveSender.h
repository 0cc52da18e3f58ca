#pragma once

// Live sources for the tests and benchmarks: gst-launch-1.0 sends a test
// picture as MPEG-TS to the loopback (or a group inside a test's own network namespace).
#include <QProcess>
#include <QStringList>

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A picture of the given size and rate, with or without sound, as MPEG-TS.
struct Pattern {
    const char *picture = "ball";  // videotestsrc's pattern
    int width = 320;
    int height = 240;
    int rate = 25;
    bool sound = false;
};

inline QStringList tsSender(const Pattern &p, const QStringList &sink)
{
    QStringList args{"-q", "videotestsrc", "is-live=true", QStringLiteral("pattern=%1").arg(QLatin1String(p.picture)), "!",
                     QStringLiteral("video/x-raw,width=%1,height=%2,framerate=%3/1").arg(p.width).arg(p.height).arg(p.rate), "!"};
    args << "x264enc" << "tune=zerolatency" << "speed-preset=ultrafast" << QStringLiteral("key-int-max=%1").arg(p.rate / 2);
    args << "!" << "mpegtsmux" << "name=mux" << "alignment=7" << "!";
    args << sink;
    if (p.sound)
        args << "audiotestsrc" << "is-live=true" << "!" << "audio/x-raw,channels=2,rate=48000" << "!" << "avenc_mp2" << "!" << "mux.";
    return args;
}

class Sender {
public:
    ~Sender() { stop(); }
    void start(const QStringList &args, const QStringList &wrapper = {})
    {
        stop();
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (wrapper.isEmpty())
            process_->start(QStringLiteral("gst-launch-1.0"), args);
        else
            process_->start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral("gst-launch-1.0")} + args);
        started_ = process_->waitForStarted(5000);
    }
    bool started() const { return started_; }
    void stop()
    {
        if (!process_)
            return;
        process_->kill();
        process_->waitForFinished(5000);
        process_.reset();
    }

private:
    std::unique_ptr<QProcess> process_;
    bool started_ = false;
};

// A UDP port on the loopback that nothing uses now (SRT runs over UDP too).
inline int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

