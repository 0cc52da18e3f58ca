// What goes to air: each clip, played by the channel's player with the gain
// its measurement gives, measures at the channel's target on the output.
#include "LoudnessFixtures.h"
#include "loudness/LoudnessMeter.h"
#include "loudness/LoudnessTable.h"
#include "loudness/MeasureClip.h"
#include "player/AudioTap.h"
#include "player/DSVodPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace {

// Collects what the graph's sound output plays.
struct OutputRecording {
    // Guards meter: the tap callback fills it on a streaming thread while figures() reads it from
    // the test thread.
    std::mutex mutex;
    std::unique_ptr<LoudnessMeter> meter;

    void attach(GstElement *graph)
    {
        // The meter is made on the first buffer, because only then are the output's channel count
        // and rate known.
        TapGraphAudio(graph, std::make_shared<AudioTapSink>([this](const float *s, std::size_t frames, int channels, int rate) {
            std::lock_guard lock(mutex);
            if (!meter)
                meter = std::make_unique<LoudnessMeter>(channels, rate, LoudnessMeter::Mode::Programme);
            meter->add(s, frames);
        }));
    }
    ClipLoudness figures()
    {
        std::lock_guard lock(mutex);
        // When no sample reached the output, the figures come back empty, and the caller's check
        // on integrated fails.
        return meter ? meter->figures() : ClipLoudness{};
    }
};

// Every sink of the graph runs as fast as it can: the test listens to the samples, not the clock.
void unsync(GstElement *graph)
{
    // Recurses into sink bins and turns off sync on every sink that has the property, so playback
    // runs faster than real time.
    GstIterator *it = gst_bin_iterate_sinks(GST_BIN(graph));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        GObject *sink = G_OBJECT(g_value_get_object(&item));
        if (GST_IS_BIN(sink))
            unsync(GST_ELEMENT(sink));
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync"))
            g_object_set(sink, "sync", FALSE, nullptr);
        // The item must be reset before the iterator fills it again.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

double gainElementDb(GstElement *graph)
{
    // Reads the gain element of the chain by its name. When that element is missing, the reading
    // is 0 dB.
    GstElement *gain = gst_bin_get_by_name(GST_BIN(graph), "Loudness Gain 0");
    if (!gain)
        return 0;
    double volume = 1;
    g_object_get(gain, "volume", &volume, nullptr);
    gst_object_unref(gain);
    // volume is a linear amplitude factor, so 20·log10 turns it into dB: 0.316 gives about -10 dB,
    // and 1 gives 0 dB.
    return 20 * std::log10(volume);
}

class PlayedOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The player needs a display, so without one the test is skipped rather than failed.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the test display";
        player = std::make_unique<TDSVodPlayer>([] { return 2; });
        ASSERT_TRUE(player->InitDevice());
        // Channel 0 aims at -24 LUFS, with a -2 dB true-peak ceiling.
        table.setSettings(0, LoudnessSettings{-24.0, -2.0});
        // The player asks the table for each file's gain when it opens the file. The table must
        // therefore hold the measurement before Open.
        player->setAudioGainFor([this](const QString &file) { return table.gainFor(0, file).db; });
    }

    QString measured(LoudClip clip)
    {
        const QString file = LoudFixture(clip);
        const std::optional<ClipLoudness> loudness = MeasureClip(file);
        EXPECT_TRUE(loudness && loudness->integrated);
        // Stores the figures so that the gainFor calls made by the tests and the player find this
        // file.
        if (loudness)
            table.set(file, *loudness);
        return file;
    }

    // Opens the file (taking it prepared when it is), plays it to its end and gives what the output played.
    ClipLoudness playToEnd(const QString &file, double expectedGainDb)
    {
        player->setFileName(file);
        EXPECT_GE(player->Open(), 0);
        MediaGraph *graph = player->Graph();
        if (!graph)
            return {};
        // The gain is checked before the tap is attached and Play is called, so it must already be
        // set when the graph is built.
        EXPECT_NEAR(gainElementDb(graph->pipeline()), expectedGainDb, 0.01) << "the gain is in the chain before the first sample";
        OutputRecording recording;
        recording.attach(graph->pipeline());
        unsync(graph->pipeline());
        player->Play();
        QElapsedTimer clock;
        clock.start();
        // Plays for at most 60 s of wall time, then checks that the clip actually ended.
        while (player->MediaState() != F_ENDED && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(player->MediaState(), F_ENDED);
        player->Close();
        return recording.figures();
    }

    LoudnessTable table;
    std::unique_ptr<TDSVodPlayer> player;
};

TEST_F(PlayedOut, EachClipGoesToAirAtTheTarget)
{
    // By GainFor's rule these clips get -10, 0 and +10 dB, and each should air within 1 LU of -24.
    for (LoudClip clip : {LoudClip::Sd14, LoudClip::Sd24, LoudClip::Sd34}) {
        const QString file = measured(clip);
        const LoudnessGain gain = table.gainFor(0, file);
        EXPECT_FALSE(gain.heldByCeiling);
        const ClipLoudness aired = playToEnd(file, gain.db);
        ASSERT_TRUE(aired.integrated) << file.toStdString();
        EXPECT_NEAR(*aired.integrated, -24.0, 1.0) << file.toStdString();
    }
}

TEST_F(PlayedOut, APreparedClipHasItsGainFromTheStart)
{
    const QString file = measured(LoudClip::Sd34);
    // Prepare builds the graph ahead of time. playToEnd then checks that the prepared graph, taken
    // over by Open, already carries the gain.
    player->Prepare(file);  // built on the player's worker, taken by the Open
    ASSERT_EQ(player->PreparedFile(), file);
    const ClipLoudness aired = playToEnd(file, table.gainFor(0, file).db);
    ASSERT_TRUE(aired.integrated);
    EXPECT_NEAR(*aired.integrated, -24.0, 1.0);
}

TEST_F(PlayedOut, TheCeilingHoldsAQuietClipWithLoudPeaksBelowTheTarget)
{
    // The clicks put the true peak near -1 dBFS. The gain is then held to about the ceiling minus
    // the peak (around -1 dB) instead of the +10 dB the target asks for, so the clip airs near -35
    // LUFS.
    const QString file = measured(LoudClip::SdPeaky34);
    const LoudnessGain gain = table.gainFor(0, file);
    ASSERT_TRUE(gain.heldByCeiling);
    const ClipLoudness aired = playToEnd(file, gain.db);
    ASSERT_TRUE(aired.integrated && aired.truePeak);
    EXPECT_LT(*aired.integrated, -25.0);
    EXPECT_LE(*aired.truePeak, -2.0 + 0.5);
}

TEST_F(PlayedOut, WithoutATargetClipsPlayAsTheyAre)
{
    // With no target, the gain is 0 dB and the -14 LUFS clip keeps its own loudness.
    table.setSettings(0, LoudnessSettings{std::nullopt, -2.0});
    const QString file = measured(LoudClip::Sd14);
    const ClipLoudness aired = playToEnd(file, 0.0);
    ASSERT_TRUE(aired.integrated);
    EXPECT_NEAR(*aired.integrated, -14.0, 1.0);
}

}  // namespace
