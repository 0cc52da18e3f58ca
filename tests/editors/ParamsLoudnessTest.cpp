// Each channel's loudness target and true-peak ceiling in the parameters dialog.
#include "ParamsFixture.h"

#include "i18n/LanguageTexts.h"

namespace {

// A station of two channels.
class ParamsLoudness : public ParamsFixture {
protected:
    // Runs the fixture's setup before writing, then gives the configuration two channels and no
    // loudness keys, so both channels load the station's defaults.
    void SetUp() override
    {
        ParamsFixture::SetUp();
        writeFile(configFile(), "[Common]\r\nChannels=2\r\n");
    }
};

TEST_F(ParamsLoudness, LoudnessSettingsOfEachChannelSurviveTheNextStart)
{
    start();
    ASSERT_GE(station.channels.size(), 2u);
    open();
    // A station that never set them plays to -24 LUFS under -2 dBTP.
    EXPECT_TRUE(form->CB_LoudnessOn->isChecked());
    EXPECT_EQ(form->EditLoudnessTarget->text(), QStringLiteral("-24"));
    EXPECT_EQ(form->EditTruePeakMax->text(), QStringLiteral("-2"));

    form->EditLoudnessTarget->setText(QStringLiteral("-23"));
    form->EditTruePeakMax->setText(QStringLiteral("-1.5"));
    // Selecting another channel is what stores the fields typed so far into the channel left
    // behind; the fields then reload from channel 1, which still holds the default -24.
    form->LV_Channel->setCurrentItem(form->LV_Channel->topLevelItem(1));
    EXPECT_EQ(form->EditLoudnessTarget->text(), QStringLiteral("-24")) << "the fields follow the chosen channel";
    // Unchecking turns channel 1's target off and disables its field; its ceiling stays -2, giving
    // the empty-optional target checked after OK.
    form->CB_LoudnessOn->setChecked(false);
    EXPECT_FALSE(form->EditLoudnessTarget->isEnabled());
    form->LV_Channel->setCurrentItem(form->LV_Channel->topLevelItem(0));
    EXPECT_EQ(form->EditLoudnessTarget->text(), QStringLiteral("-23")) << "each channel keeps what was typed for it";
    form->BtnOK->click();
    ASSERT_EQ(form->result(), QDialog::Accepted);
    // The first member is the target and the second the true-peak ceiling, as the typed -23 and
    // -1.5 show; an empty optional target means loudness is off.
    EXPECT_EQ(station.channels[0].Loudness, (LoudnessSettings{-23.0, -1.5}));
    EXPECT_EQ(station.channels[1].Loudness, (LoudnessSettings{std::nullopt, -2.0}));

    const ProfileFile ini(configFile());
    // An off target is written as the word off rather than left out, and the restart below reads
    // it back as off, not as the -24 default.
    EXPECT_EQ(ini.readString("Channel1", "LoudnessTarget", ""), QStringLiteral("off"));
    EXPECT_EQ(ini.readString("Channel0", "TruePeakMax", ""), QStringLiteral("-1.5"));
    // Dropping the dialog and starting anew reloads from the file, so the checks that follow prove
    // both channels survive a restart.
    form.reset();
    start();
    EXPECT_EQ(station.channels[0].Loudness, (LoudnessSettings{-23.0, -1.5}));
    EXPECT_EQ(station.channels[1].Loudness, (LoudnessSettings{std::nullopt, -2.0}));
}

TEST_F(ParamsLoudness, LoudnessSettingsOutOfRangeAreRefusedOnTheirChannel)
{
    // Each case is typed on channel 1, and message is the text key expected once, or null when OK
    // must accept. Targets -40 and -5 pass while -41 and -4.9 fail; ceilings 0 and -10 pass while
    // 0.5 and -10.5 fail. An off target goes unchecked, but its ceiling is still checked.
    struct Case {
        bool on;
        const char *target;
        const char *ceiling;
        const char *message;  // none: accepted
    } cases[] = {
        {true, "-41", "-2", "LoudnessTargetOutOfRange"},
        {true, "-4.9", "-2", "LoudnessTargetOutOfRange"},
        {true, "loud", "-2", "LoudnessTargetOutOfRange"},
        {true, "-24", "0.5", "TruePeakMaxOutOfRange"},
        {true, "-24", "-10.5", "TruePeakMaxOutOfRange"},
        {false, "-24", "", "TruePeakMaxOutOfRange"},
        {false, "-60", "-2", nullptr},  // no target to check
        {true, "-40", "0", nullptr},
        {true, "-5", "-10", nullptr},
    };
    start();
    ASSERT_GE(station.channels.size(), 2u);
    for (const Case &c : cases) {
        open();
        form->LV_Channel->setCurrentItem(form->LV_Channel->topLevelItem(1));
        form->CB_LoudnessOn->setChecked(c.on);
        form->EditLoudnessTarget->setText(QString::fromLatin1(c.target));
        form->EditTruePeakMax->setText(QString::fromLatin1(c.ceiling));
        // Leaving channel 1 for channel 0 and the Path tab means a refusal must bring back both
        // the channel tab and the channel holding the bad value.
        form->LV_Channel->setCurrentItem(form->LV_Channel->topLevelItem(0));
        form->PC_Params->setCurrentWidget(form->TabSheetPath);
        // Messages add up over the cases, so the count before the click is kept and the check
        // below demands exactly one more.
        const int warned = c.message ? messages.count(LanguageText(c.message)) : 0;
        form->BtnOK->click();
        if (!c.message) {
            EXPECT_EQ(form->result(), QDialog::Accepted) << c.target << " " << c.ceiling;
            start();  // the records as the file now holds them
            continue;
        }
        EXPECT_EQ(messages.count(LanguageText(c.message)), warned + 1) << c.target << " " << c.ceiling;
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->PC_Params->currentWidget(), form->TabSheetChannel);
        EXPECT_EQ(form->LV_Channel->currentItem(), form->LV_Channel->topLevelItem(1)) << "the channel that holds it is shown";
        // A refused save leaves channel 1's record as loaded, equal to a default-constructed
        // LoudnessSettings.
        EXPECT_EQ(station.channels[1].Loudness, LoudnessSettings{});
        form->reject();
    }
}

}  // namespace
