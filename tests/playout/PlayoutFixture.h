#pragma once

#include "data/ScheduleFiles.h"
#include "data/StationStartup.h"
#include "playout/ManualListStore.h"
#include "playout/PlayoutCore.h"
#include "playout/PlayoutView.h"
#include "support/FakeCardOverlay.h"
#include "support/FakeChannelPlayer.h"
#include "support/FakeClock.h"
#include "support/FakeOverlayLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>

// The rows of an as-run file, each split at its commas; none when it does not read.
inline QList<QStringList> ReadAsRunRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            rows << QString::fromUtf8(line.trimmed()).split(QLatin1Char(','));
    }
    return rows;
}

// Keeps the core's messages and stored playlists in memory.
class FakePlayoutView final : public PlayoutView {
public:
    QStringList warnings;
    QStringList questions;
    bool answer = true;
    std::vector<int> armed;
    int volume = 70;

    void warning(const QString &, const QString &text) override { warnings << text; }
    bool question(const QString &, const QString &text) override
    {
        questions << text;
        return answer;
    }
    void manualListChanged(int) override {}
    void programScheduleChanged(int) override {}
    void osdScheduleChanged(int) override {}
    void statusChanged(int) override {}
    void armPlaySignal(int channel) override { armed.push_back(channel); }
    int volumeBar(int) const override { return volume; }
};

class FakeManualListStore final : public ManualListStore {
public:
    std::map<int, std::vector<std::pair<int, int>>> lists;  // channel -> (clip, mode)
    std::map<int, StoredClip> clips;
    std::vector<int> ranked;

    std::vector<StoredClip> loadManualList(int channel) override
    {
        std::vector<StoredClip> rows;
        for (const auto &[clipId, mode] : lists[channel]) {
            if (!clips.contains(clipId))
                continue;
            StoredClip clip = clips[clipId];
            clip.IconStates = mode;
            rows.push_back(clip);
        }
        return rows;
    }
    bool replaceManualList(int channel, const std::vector<std::pair<int, int>> &entries) override
    {
        lists[channel] = entries;
        return true;
    }
    bool appendManualEntry(int channel, int clipId) override
    {
        lists[channel].emplace_back(clipId, 0);
        return true;
    }
    void addRanking(int clipId) override { ranked.push_back(clipId); }
};

// A station of N channels in a temporary folder, with media files that exist,
// fake players, a fake overlay library (the HD output) and a hand-set clock.
class PlayoutFixture : public ::testing::Test {
protected:
    QTemporaryDir root;
    Station station;
    FakeClock clock{QDateTime(QDate(2013, 5, 7), QTime(7, 59, 0))};
    FakePlayoutView view;
    FakeManualListStore store;
    FakeCardOverlay cardOverlay;
    FakeOverlayLibrary overlay;
    std::vector<std::unique_ptr<FakeChannelPlayer>> players;
    std::unique_ptr<PlayoutCore> core;

    void makeStation(int channels = 1, bool hdOutput = true)
    {
        StationPaths paths;
        paths.programDir = root.filePath("prog/");
        paths.systemDir = root.filePath("sys/");
        paths.libraryDir = root.filePath("lib/");
        QDir().mkpath(paths.systemDir);
        QFile config(paths.configFile());
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[Common]\r\nChannels=" + QByteArray::number(channels) + "\r\n");
        config.close();
        PrepareStation(station, paths, clock.now());
        std::vector<ChannelPlayer *> raw;
        for (int c = 0; c < channels; ++c) {
            players.push_back(std::make_unique<FakeChannelPlayer>());
            raw.push_back(players.back().get());
        }
        core = std::make_unique<PlayoutCore>(coreServices(hdOutput), raw);
        station.playout = core.get();
    }

    PlayoutCore::Services coreServices(bool hdOutput = true)
    {
        PlayoutCore::Services services;
        services.station = &station;
        services.clock = &clock;
        services.view = &view;
        services.store = &store;
        services.cardOverlay = &cardOverlay;
        services.overlay = hdOutput ? &overlay : nullptr;
        services.outputSize = QSize(1920, 1080);
        return services;
    }

    QString media(const QString &name)
    {
        const QString path = root.filePath("media/" + name);
        QDir().mkpath(root.filePath("media"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    static ScheduleEntry row(const QString &name, int mode, const QString &fixed, const QString &duration,
                             const QString &file)
    {
        ScheduleEntry e;
        e.Name = name;
        e.Mode = ScheduleModeWords().at(mode);
        e.FixedTime = fixed;
        e.Duration = duration;
        e.FileName = file;
        e.Balance = QStringLiteral("2");
        e.TotalFrame = QStringLiteral("0");
        return e;
    }

    void writeProgram(int channel, const ProgramSchedule &rows)
    {
        ProgramSchedule list = rows;
        AppendEndRow(list, false);
        const QString path = ScheduleFileName(station, channel, 0, 0, true, ".lst", clock.now().date());
        ASSERT_TRUE(SaveProgramSchedule(list, path, clock.now()));
    }

    void writeOsd(int channel, const OsdSchedule &rows)
    {
        const QString path = ScheduleFileName(station, channel, 0, 0, true, ".osd", clock.now().date());
        ASSERT_TRUE(SaveOsdSchedule(rows, path));
    }

    void addManual(int channel, int clipId, const QString &name, int mode = 0)
    {
        StoredClip clip;
        clip.ClipID = clipId;
        clip.ClipName = name;
        clip.ClipType = QStringLiteral("新闻");
        clip.Duration = 30;
        clip.FileName = media(name + ".mpg");
        store.clips[clipId] = clip;
        store.lists[channel].emplace_back(clipId, mode);
    }

    FakeChannelPlayer &player(int c = 0) { return *players.at(std::size_t(c)); }
    TPlayerProperty &rec(int c = 0) { return station.channels.at(std::size_t(c)); }

    void tickAt(const QTime &time)
    {
        clock.set(QDateTime(clock.now().date(), time));
        core->Tick();
    }
    // The clip on air ends; the next tick sees it.
    void endClip(int c = 0) { player(c).state = F_ENDED; }
};
