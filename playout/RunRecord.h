#pragma once

#include "playout/RecoveryRules.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The station's record of its own run, kept in one small file: whether the
// last run ended cleanly, what each channel had on air, and the unclean stops
// on that entry. Read once at start, before anything plays; a start that finds
// the record of a run that never ended has followed an unclean stop (a kill, a
// crash, a hang, a power loss). Owned by the interface thread.
class RunRecord {
public:
    // Reads what the previous run left and marks this run as running.
    RunRecord(const QString &path, const QDateTime &now);

    bool previousRunEndedCleanly() const { return previousClean_; }
    // The unclean stops in a row that this start follows, each ending a run
    // shorter than kSteadyRunMs; 0 after a clean end.
    int uncleanStopsInARow() const { return int(restarts_.size()); }
    // How long this start waits when the service manager restarts the station.
    qint64 restartDelayMs() const { return RestartDelayMs(uncleanStopsInARow()); }
    // After an unclean stop: what the channel had on air when the station stopped.
    std::optional<EntryOnAir> interruptedEntry(int channel) const;
    // The unclean stops on that entry in a row, the one just found included.
    std::vector<QDateTime> stopsOnInterruptedEntry(int channel) const;
    // The entry would stop the station again: it stopped it twice within a minute.
    bool isCrashLoop(int channel, const EntryOnAir &entry) const;

    // The channel starts the entry (before opening it, so a crash while it
    // opens is laid at its door), or goes off air.
    void noteOnAir(int channel, const EntryOnAir &entry);
    void noteOffAir(int channel);
    std::optional<EntryOnAir> onAir(int channel) const;

    // The run ends cleanly; the next start resumes nothing.
    void markClean();

private:
    struct ChannelState {
        std::optional<EntryOnAir> onAir;
        std::vector<QDateTime> stops;  // unclean stops on onAir
    };
    ChannelState &state(int channel);
    bool write(bool clean) const;

    QString path_;
    QDateTime startedAt_;
    bool previousClean_ = true;
    std::vector<QDateTime> restarts_;  // the unclean stops in a row, this start's included
    std::vector<ChannelState> previous_;  // as the unclean stop left it
    std::vector<ChannelState> current_;
};
