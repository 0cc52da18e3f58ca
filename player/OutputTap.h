#pragma once

#include <gst/gst.h>

#include <QImage>

#include <memory>

class OutputWatch;

// A listening tap on a channel's output: what reaches the picture and sound
// sinks of its graphs, while they play, feeds the channel's watch from the
// streaming threads, and keeps a small picture of the output for the status
// page. It changes nothing in the stream. Players are known by their number
// (TDSVodPlayer::PlayerNumber).

// The watch the player's output feeds from now on; none stops feeding it.
void WatchPlayerOutput(int playerNumber, std::shared_ptr<OutputWatch> watch);
// The player's output about a second ago at most, at most 384 pixels wide; null before any.
QImage LatestOutputPicture(int playerNumber);

// The chain builders tap each graph's renderer and sound devices (bins holding a sink).
void TapVideoOutput(GstElement *renderer, int playerNumber);
void TapAudioOutput(GstElement *device, int playerNumber);
