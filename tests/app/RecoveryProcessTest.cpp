// The real station on the test display, killed in the middle of a timed clip
// of one-second coloured segments and started again: the film of the output
// must show the clip going on at the position its set time gives. A clean
// close followed by a start plays the entry from its beginning.
#include "support/SegmentStation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kClipSeconds = 30;

// What the film saw, as runs of one segment: "segment@ms" from the moment.
std::string filmRuns(const std::vector<FilmedFrame> &frames, qint64 fromMs)
{
    std::string text;
    int last = -2;
    for (const FilmedFrame &frame : frames) {
        if (frame.segment != last)
            text += " " + std::to_string(frame.segment) + "@" + std::to_string(frame.wallMs - fromMs) + "(" +
                    std::to_string(qRed(frame.colour)) + "," + std::to_string(qGreen(frame.colour)) + "," +
                    std::to_string(qBlue(frame.colour)) + ")";
        last = frame.segment;
    }
    return text;
}

// The first filmed frame after the moment that shows a segment.
const FilmedFrame *firstSegmentAfter(const std::vector<FilmedFrame> &frames, qint64 afterMs)
{
    for (const FilmedFrame &frame : frames) {
        if (frame.wallMs >= afterMs && frame.segment >= 0)
            return &frame;
    }
    return nullptr;
}

// The first frame the restarted station shows: the killed station's last
// picture stays on the monitor until its window goes, so the new one's frames
// begin after the first frame without a segment.
const FilmedFrame *firstSegmentOfTheRestart(const std::vector<FilmedFrame> &frames, qint64 restartMs)
{
    for (const FilmedFrame &frame : frames) {
        if (frame.wallMs >= restartMs && frame.segment < 0)
            return firstSegmentAfter(frames, frame.wallMs);
    }
    return firstSegmentAfter(frames, restartMs);
}

}  // namespace

TEST(StationRecovery, KilledStationComesBackAtThePositionItsSetTimeGives)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the test display (scripts/test.sh starts one)";
    QTemporaryDir films;
    SegmentStation station(QStringLiteral(STATION_DIR));
    const QDateTime setTime = QDateTime::currentDateTime().addSecs(15);
    QString error;
    ASSERT_TRUE(station.prepare(QDateTime(setTime.date(), QTime(setTime.time().hour(), setTime.time().minute(),
                                                                 setTime.time().second())),
                                kClipSeconds, &error))
        << error.toStdString();
    const qint64 setMs = station.setTime().toMSecsSinceEpoch();

    QProcess first;
    station.start(first);
    ASSERT_TRUE(SegmentStation::waitForShown(first));

    // Killed 12 s into the clip, and started again at once.
    SleepUntil(station.setTime().addSecs(11));
    OutputFilm afterKill;
    ASSERT_TRUE(afterKill.start(films.filePath("kill.rgb"), 8));
    SleepUntil(station.setTime().addSecs(12));
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(10000));
    QProcess second;
    const qint64 restartMs = QDateTime::currentMSecsSinceEpoch();
    station.start(second);
    const std::vector<FilmedFrame> frames = afterKill.frames();
    ASSERT_FALSE(frames.empty()) << "the output could not be filmed";

    const FilmedFrame *before = firstSegmentAfter(frames, 0);
    ASSERT_NE(before, nullptr) << "the clip was on air before the kill";

    // Back within 3 s, at the segment its set time gives (±0.5 s), and never at its beginning.
    const FilmedFrame *back = firstSegmentOfTheRestart(frames, restartMs);
    ASSERT_NE(back, nullptr) << "the clip is not back on the output; filmed from the restart:" << filmRuns(frames, restartMs);
    EXPECT_LE(back->wallMs - restartMs, 3000) << "back on air " << back->wallMs - restartMs << " ms after the restart";
    int transitions = 0;
    int beginningFrames = 0;
    const FilmedFrame *previous = nullptr;
    for (const FilmedFrame &frame : frames) {
        if (frame.wallMs < back->wallMs)
            continue;
        if (frame.segment < 0) {
            previous = nullptr;  // a segment after a gap has not begun at this frame
            continue;
        }
        if (frame.segment < 10)
            ++beginningFrames;
        if (previous && frame.segment == previous->segment + 1) {
            // The clip's second `segment` begins on air at this frame.
            const qint64 offTime = (frame.wallMs - setMs) - qint64(frame.segment) * 1000;
            EXPECT_LE(std::abs(offTime), 500) << "segment " << frame.segment << " on air " << offTime << " ms off its time";
            ++transitions;
        }
        previous = &frame;
    }
    EXPECT_GE(transitions, 2) << "the clip plays on after the restart";
    EXPECT_EQ(beginningFrames, 0) << "frames of the clip's beginning on air after the restart";
    if (HasFailure())
        ADD_FAILURE() << "filmed from the restart:" << filmRuns(frames, restartMs);
    ASSERT_TRUE(SegmentStation::waitForShown(second));

    // A clean close and a start: the Part's resume, from the entry's beginning.
    ASSERT_TRUE(station.requestClose());
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    OutputFilm afterClose;
    ASSERT_TRUE(afterClose.start(films.filePath("close.rgb"), 6));
    QProcess third;
    const qint64 cleanStartMs = QDateTime::currentMSecsSinceEpoch();
    station.start(third);
    const std::vector<FilmedFrame> cleanFrames = afterClose.frames();
    const FilmedFrame *fromStart = firstSegmentAfter(cleanFrames, cleanStartMs);
    ASSERT_NE(fromStart, nullptr) << "the entry is not resumed after a clean start";
    EXPECT_LE(fromStart->segment, 1) << "after a clean close the entry starts from its beginning";
    ::kill(pid_t(third.processId()), SIGTERM);
    EXPECT_TRUE(third.waitForFinished(20000));
}

TEST(StationRecovery, CopyStartedOutsideTheUnitEndsQuietlyWhileTheUnitIsEnabled)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the test display (scripts/test.sh starts one)";
    // The user's service manager, as systemctl answers for an enabled unit.
    QTemporaryDir bin;
    QFile systemctl(bin.filePath("systemctl"));
    ASSERT_TRUE(systemctl.open(QIODevice::WriteOnly));
    systemctl.write("#!/bin/sh\necho UnitFileState=enabled\necho ActiveState=inactive\n");
    systemctl.close();
    systemctl.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SegmentStation station(QStringLiteral(STATION_DIR));
    QString error;
    ASSERT_TRUE(station.prepare(QDateTime::currentDateTime().addSecs(3600), 2, &error)) << error.toStdString();

    QProcessEnvironment path;
    path.insert("PATH", bin.path() + ":" + qEnvironmentVariable("PATH"));
    QProcess desktopCopy;
    station.start(desktopCopy, path);
    ASSERT_TRUE(desktopCopy.waitForFinished(15000)) << "the unit is the station: a desktop copy must end at once";
    EXPECT_EQ(desktopCopy.exitCode(), 0);
    EXPECT_FALSE(desktopCopy.readAllStandardOutput().contains("shown"));
}
