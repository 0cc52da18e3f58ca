#pragma once

#include <gst/gst.h>

// The decoder card of this station: an element of ours registered as
// "ravellecarddecoder" (the card decoder class), with the pins "Video In" and
// "Audio In", picture, audio-channel and output-format controls, and its own
// output window as the card's TV output. It exists only once registered,
// which the station does when its configuration enables the card.
void RegisterCardDecoder();

// The card's pictures (as they reach its TV output) and sound (as they reach
// its sound output) also go to the given sinks (see MakeFeedVideoSink),
// from now on and for as long as the card lives.
void FeedCardToStream(GstElement *card, GstElement *videoSink, GstElement *audioSink);
