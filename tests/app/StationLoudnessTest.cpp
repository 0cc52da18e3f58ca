// The station's loudness as the program wires it: the survey, the table the
// players ask, and the settings it refuses.
#include "MainFormFixture.h"
#include "app/StationLoudness.h"
#include "data/TDM.h"
#include "i18n/LanguageTexts.h"
#include "platform/ProfileFile.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

// A clip already in the library without a measurement is measured in the
// background once the main window is attached, stored without raising its
// row version, and from then on plays at its channel's target.
TEST_F(MainFormFixture, TheWiredSurveyMeasuresAnUnmeasuredClipAndThePlayersGainFollows)
{
    // The expected 10 dB gain below is this -23 target minus the fake's -33 integrated reading,
    // and the fake's -15 true peak raised by 10 reaches -5, still under the -1 maximum, so the
    // ceiling does not hold the gain.
    writeConfig("[Channel0]\r\nLoudnessTarget=-23\r\nTruePeakMax=-1\r\n");
    QDir().mkpath(root.filePath(QStringLiteral("prog")));
    const QString media = root.filePath(QStringLiteral("advert.mpg"));
    QFile file(media);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are never decoded, because measureLoudness is replaced below; the file only has to
    // exist at the stored path.
    file.write("not decoded by the fake");
    file.close();
    TDM dm(root.filePath(QStringLiteral("prog/ClipBaseM.dat")));
    ASSERT_TRUE(dm.connected());
    ClipRecord clip;
    clip.ClipName = QStringLiteral("advert");
    clip.FileName = media;
    const std::optional<int> id = dm.InsertClip(clip);
    ASSERT_TRUE(id);
    // Hands this local database to the fixture before create(), so the wired survey reads and
    // writes this clip table.
    dataModule = &dm;
    std::atomic<int> measured{0};
    // Replaces the station's measurement with a fixed result and counts the calls; the counter is
    // atomic because the survey runs in the background.
    moreOutside = [&measured](StationOutside &outside) {
        outside.measureLoudness = [&measured](const QString &, const std::atomic<bool> *) {
            ++measured;
            ClipLoudness loudness;
            loudness.measured = true;
            loudness.integrated = -33.0;
            loudness.range = 4.0;
            loudness.truePeak = -15.0;
            return std::optional<ClipLoudness>(loudness);
        };
    };
    create(oneMonitor());
    ASSERT_NE(wiring->loudness(), nullptr);
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 5 s, pumping events between checks so results queued from the background can
    // be delivered and stored.
    while (dm.ClipFiles(true).value_or(std::vector<TDM::ClipFile>{}).empty() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    ASSERT_EQ(dm.ClipFiles(true).value_or(std::vector<TDM::ClipFile>{}).size(), 1u);
    // Exactly one call: the survey measured the single clip once.
    EXPECT_EQ(measured.load(), 1);
    // Refreshes the cached table so it sees the row the survey wrote.
    dm.ClipBase().refresh();
    ASSERT_TRUE(dm.ClipBase().locate(*id));
    // RowVersion still 0 shows that storing the measurement left the row version alone.
    EXPECT_EQ(dm.ClipBase().currentClip().RowVersion, 0);
    const LoudnessGain gain = wiring->loudness()->table().gainFor(0, media);
    EXPECT_NEAR(gain.db, 10.0, 1e-9);
    EXPECT_FALSE(gain.heldByCeiling);
    // Destroys the window while dm and measured are still alive, since the replaced measurement
    // captures measured by reference and dataModule points at dm.
    form.reset();
}

TEST(StationLoudnessSettings, RefusesValuesOutsideTheirRangesWithAMessage)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Mult_Hd.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Target must lie in -40..-5 and true peak in -10..0: -41, -4.5 and -10.5 are refused, 0 at
    // the upper bound passes, "OFF" passes while "loud" does not, and Channel3 has no true peak
    // key at all.
    file.write("[Channel0]\r\nLoudnessTarget=-41\r\nTruePeakMax=0\r\n"
               "[Channel1]\r\nLoudnessTarget=OFF\r\nTruePeakMax=loud\r\n"
               "[Channel2]\r\nLoudnessTarget=-4.5\r\nTruePeakMax=-10.5\r\n"
               "[Channel3]\r\nLoudnessTarget=-23\r\n");
    file.close();
    const ProfileFile ini(file.fileName());
    const QString text = LanguageText("LoudnessValueRefused");
    // Each message takes the channel counted from 1 (Channel0 gives 1), the key, the text as
    // written, then the lower and upper bounds.
    EXPECT_EQ(RefusedLoudnessSettings(ini, 4),
              (QStringList{text.arg(1).arg(QStringLiteral("LoudnessTarget"), QStringLiteral("-41")).arg(-40).arg(-5),
                           text.arg(2).arg(QStringLiteral("TruePeakMax"), QStringLiteral("loud")).arg(-10).arg(0),
                           text.arg(3).arg(QStringLiteral("LoudnessTarget"), QStringLiteral("-4.5")).arg(-40).arg(-5),
                           text.arg(3).arg(QStringLiteral("TruePeakMax"), QStringLiteral("-10.5")).arg(-10).arg(0)}));
    // With a channel count of 0 no section is read, so nothing is refused.
    EXPECT_TRUE(RefusedLoudnessSettings(ini, 0).isEmpty());
}
