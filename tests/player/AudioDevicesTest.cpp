#include "player/AudioDevices.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size();
}

}  // namespace

// Every clip's graph asks for its sound output; asking must not cost descriptors,
// or a station playing short clips all day runs out of them.
TEST(AudioDevices, FindingTheSoundOutputAgainAndAgainKeepsNoDescriptors)
{
    gst_object_unref(gst_object_ref_sink(FindAudioDevice(0)));
    const qsizetype before = openDescriptors();
    for (int i = 0; i < 20; ++i) {
        GstElement *output = FindAudioDevice(i % 2);
        ASSERT_NE(output, nullptr);
        gst_object_unref(gst_object_ref_sink(output));
    }
    EXPECT_EQ(openDescriptors(), before);
}
