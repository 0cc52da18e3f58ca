#include "MediaFixtures.h"

#include "player/Filters.h"
#include "player/Gst.h"
#include "player/MediaGraph.h"
#include "player/Splitter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

GstMessageType waitForEndOrError(GstElement *pipeline, GstClockTime timeout)
{
    GstRef<GstBus> bus(gst_element_get_bus(pipeline));
    GstMessage *message = gst_bus_timed_pop_filtered(bus.get(), timeout, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (!message)
        return GST_MESSAGE_UNKNOWN;
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    gst_message_unref(message);
    return type;
}

// Streams that appear once the builder has released the splitter (here: all
// of them) are not held: the clip flows to its end instead of stalling.
TEST(Splitter, PadsThatAppearAfterTheReleaseFlow)
{
    MediaGraph graph;
    GstElement *source = graph.add(MakeSplitter(nullptr, PinNaming::Named));
    LoadFile(source, MediaFixture(Media::Mpeg1TwoAudio));
    ReleaseSplitter(graph.pipeline(), source);
    graph.run();
    EXPECT_EQ(waitForEndOrError(graph.pipeline(), 20 * GST_SECOND), GST_MESSAGE_EOS);
}

// A file the splitter cannot read fails the preroll, and the error stays on
// the bus for the graph's owner.
TEST(Splitter, PrerollFailsOnAnUnreadableFileAndLeavesTheErrorForTheGraph)
{
    QTemporaryDir dir;
    const QString path = TextNamedLikeMedia(dir);
    ASSERT_FALSE(path.isEmpty());
    MediaGraph graph;
    GstElement *source = graph.add(MakeSplitter(nullptr, PinNaming::Named));
    LoadFile(source, path);
    EXPECT_FALSE(PrerollSplitter(graph.pipeline(), source, std::chrono::milliseconds(5000)));
    EXPECT_TRUE(graph.finished());
}

}  // namespace
