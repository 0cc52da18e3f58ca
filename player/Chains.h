#pragma once

#include "player/MediaGraph.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

// What the playout chains read from and leave in their player.
struct ChainContext {
    // In.
    std::chrono::milliseconds budget{2500};  // all the waits of one build together
    quintptr window = 0;           // the output window (X11 window id); 0: none
    int playerNumber = 0;          // fixed for one player, part of filter names
    GstElement *cardDecoder = nullptr;  // decoder-card mode only; kept across graphs
    double audioGainDb = 0;        // HD output: the clip's loudness gain, in its sound chain from the first sample
    QString streamFeed;            // the channel's stream feed (StreamFeedName); empty: the channel has no stream
    std::uint64_t feedWriter = 0;  // the player's token on that feed (StreamFeed::claim)
    // Out.
    std::unique_ptr<MediaGraph> graph;
    int totalTrack = 0;
    quint32 overlayColorKey = 0;
};

// How long a builder waits for a demultiplexer's streams or a graph's first picture.
inline constexpr std::chrono::milliseconds kPrerollTimeout{5000};

// What is left of one build's time budget: the demultiplexer's streams and the
// first picture share it, so an open never holds its caller longer than the budget.
class WaitBudget {
public:
    explicit WaitBudget(std::chrono::milliseconds total) : end_(std::chrono::steady_clock::now() + total) {}
    std::chrono::milliseconds left() const
    {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
        return rest.count() > 0 ? rest : std::chrono::milliseconds(0);
    }

private:
    std::chrono::steady_clock::time_point end_;
};

// HD output: any file decoded in software into the output window.
int BuildHdChain(ChainContext &player, const QString &fileName);
// Decoder card: MPEG files (formatClass as ClassifyForCard gives) and AVI files.
int BuildCardMpegChain(ChainContext &player, const QString &fileName, int formatClass, int audioCount);
int BuildCardAviChain(ChainContext &player, const QString &fileName);

// The folder of filter modules: RAVELLE_HOME (or the program's library folder, see ProgramLayout) + "/Codecs/".
QString CodecsFolder();
