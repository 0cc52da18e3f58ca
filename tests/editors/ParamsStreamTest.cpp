// Each channel's stream output on the parameters dialog's output page.
#include "ParamsFixture.h"

#include "editors/StreamSettingsText.h"
#include "i18n/LanguageTexts.h"

#include <QLabel>
#include <QGroupBox>
#include <QScrollArea>
#include <QtTest/QTest>

namespace {

class ParamsStream : public ParamsFixture {
protected:
    // The titles give each channel a name that its stream group, its fields' accessible names and
    // any refusal message must carry.
    void SetUp() override
    {
        ParamsFixture::SetUp();
        writeFile(configFile(), "[Common]\r\nChannels=2\r\n[Channel0]\r\nTitle=Morning\r\n[Channel1]\r\nTitle=Evening\r\n");
    }

    // Looks up a channel's controls with at(), so an index past form->Streams throws instead of
    // reading outside; it needs form, so call it only after open().
    const StreamControls &streams(int channel) const { return form->Streams.at(std::size_t(channel)); }
};

TEST_F(ParamsStream, GoodSettingsAreSavedForEachChannelAndSurviveTheNextStart)
{
    start();
    // The file starts readable by other users, so the later check that this bit is gone shows the
    // save took it away.
    ASSERT_TRUE(QFileInfo(configFile()).permissions() & QFileDevice::ReadOther);
    open();
    ASSERT_EQ(form->Streams.size(), 2u);
    // A station that never had a stream: no address, the defaults.
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(streams(k).url->text().isEmpty());
        EXPECT_EQ(streams(k).video->currentText(), QStringLiteral("H.264"));
        EXPECT_EQ(streams(k).size->currentText(), QStringLiteral("720x576"));
        EXPECT_EQ(streams(k).fps->currentText(), QStringLiteral("25"));
        EXPECT_EQ(streams(k).videoKbps->value(), 3000);
        EXPECT_EQ(streams(k).audio->currentText(), QStringLiteral("MP2"));
        EXPECT_EQ(streams(k).audioKbps->value(), 192);
        EXPECT_EQ(streams(k).muxKbps->value(), 0);
    }
    // The two channels' fields read apart by their groups, the channels' titles.
    EXPECT_EQ(streams(0).group->title(), QStringLiteral("Morning"));
    EXPECT_TRUE(streams(0).url->accessibleName().startsWith(QStringLiteral("Morning "))) << streams(0).url->accessibleName().toStdString();
    EXPECT_TRUE(streams(1).muxKbps->accessibleName().startsWith(QStringLiteral("Evening "))) << streams(1).muxKbps->accessibleName().toStdString();
    // Both video rate fields hold the same default, yet their accessible names must differ so
    // assistive tools can tell the two channels apart.
    EXPECT_NE(streams(0).videoKbps->accessibleName(), streams(1).videoKbps->accessibleName());
    // Renaming channel 1 through its title dialog updates the stream group and accessible names
    // while the parameters dialog stays open.
    editChannel(1, [](TEditTitleForm &edit) {
        edit.EditTitle->setText(QStringLiteral("Night"));
        edit.BtnOK->click();
    });
    EXPECT_EQ(streams(1).group->title(), QStringLiteral("Night"));
    EXPECT_TRUE(streams(1).url->accessibleName().startsWith(QStringLiteral("Night "))) << streams(1).url->accessibleName().toStdString();

        QTest::keyClicks(streams(0).url, QStringLiteral("srt://:9000?mode=listener&passphrase=0123456789ab"));
    // Index 1 of the audio list is AAC, as the listener record and the aac key in the file show.
    streams(0).audio->setCurrentIndex(1);
    QTest::keyClicks(streams(1).url, QStringLiteral("udp://239.1.1.1:5000?ttl=4"));
    // These indexes pick MPEG-2, 1920x1080 and 59.94 frames per second, the values the hd record
    // and the file expect.
    streams(1).video->setCurrentIndex(1);
    streams(1).size->setCurrentIndex(2);
    streams(1).fps->setCurrentIndex(3);
    streams(1).videoKbps->setValue(8000);
    streams(1).audioKbps->setValue(256);
    streams(1).muxKbps->setValue(9000);
    form->BtnOK->click();
    ASSERT_EQ(form->result(), QDialog::Accepted);

    // A default StreamSettings with only the address and the audio codec changed, matching what
    // was done to channel 0.
    StreamSettings listener;
    listener.url = QStringLiteral("srt://:9000?mode=listener&passphrase=0123456789ab");
    listener.audio = StreamSettings::Audio::Aac;
    // The frame rate is held as 60000 over 1001, which the file and the combo box show as 59.94.
    // Then come video 8000 kbps, MP2 audio at 256 kbps and a mux rate of 9000.
    const StreamSettings hd{QStringLiteral("udp://239.1.1.1:5000?ttl=4"), StreamSettings::Video::Mpeg2, 1920, 1080, 60000,
                            1001, 8000, StreamSettings::Audio::Mp2, 256, 9000};
    EXPECT_EQ(station.channels[0].Stream, listener);
    EXPECT_EQ(station.channels[1].Stream, hd);
    const ProfileFile ini(configFile());
    EXPECT_EQ(ini.readString("Channel1", "StreamVideo", ""), QStringLiteral("mpeg2"));
    EXPECT_EQ(ini.readString("Channel1", "StreamFps", ""), QStringLiteral("59.94"));
    EXPECT_EQ(ini.readString("Channel0", "StreamAudio", ""), QStringLiteral("aac"));
    // Saving a passphrase takes away the read bit for other users.
    EXPECT_FALSE(QFileInfo(configFile()).permissions() & QFileDevice::ReadOther) << "the passphrase is kept from other users";

    form.reset();
    start();
    EXPECT_EQ(station.channels[0].Stream, listener);
    EXPECT_EQ(station.channels[1].Stream, hd);
    open();
    // Reopening maps the saved width, height and rate back onto the combo boxes' own texts.
    EXPECT_EQ(streams(1).size->currentText(), QStringLiteral("1920x1080"));
    EXPECT_EQ(streams(1).fps->currentText(), QStringLiteral("59.94"));
    EXPECT_EQ(streams(1).muxKbps->value(), 9000);
    // isVisibleTo asks whether the refusal label would show inside the dialog, whatever the
    // dialog's own visibility; a good setting keeps it hidden.
    EXPECT_FALSE(streams(1).refused->isVisibleTo(form.get()));
}

TEST_F(ParamsStream, RefusedValuesNameTheirFieldShowItAndWriteNothing)
{
    // what labels a failing case, type fills channel 1's fields, field is the StreamField the
    // message must name, and shown returns the widget that must get the focus.
    struct Case {
        const char *what;
        std::function<void(const StreamControls &)> type;
        StreamField field;
        std::function<QWidget *(const StreamControls &)> shown;
    };
    const Case cases[] = {
        {"malformed url", [](const StreamControls &f) { QTest::keyClicks(f.url, "udp//239.1.1.1:5000"); },
         StreamField::Url, [](const StreamControls &f) -> QWidget * { return f.url; }},
        {"port", [](const StreamControls &f) { QTest::keyClicks(f.url, "udp://239.1.1.1:70000"); },
         StreamField::Url, [](const StreamControls &f) -> QWidget * { return f.url; }},
        {"short passphrase", [](const StreamControls &f) { QTest::keyClicks(f.url, "srt://h:9000?passphrase=abc"); },
         StreamField::Url, [](const StreamControls &f) -> QWidget * { return f.url; }},
        {"video rate", [](const StreamControls &f) { f.videoKbps->setValue(60000); },
         StreamField::VideoKbps, [](const StreamControls &f) -> QWidget * { return f.videoKbps; }},
        {"aac rate", [](const StreamControls &f) { f.audio->setCurrentIndex(1), f.audioKbps->setValue(384); },
         StreamField::AudioKbps, [](const StreamControls &f) -> QWidget * { return f.audioKbps; }},
        {"mux below the streams' needs", [](const StreamControls &f) { f.muxKbps->setValue(3200); },
         StreamField::MuxKbps, [](const StreamControls &f) -> QWidget * { return f.muxKbps; }},
    };
    start();
    // The file's bytes before any attempt; each refused case must leave them exactly as they were.
    const QByteArray file = readFile(configFile());
    for (const Case &c : cases) {
        open();
        // A good address on channel 0 means the refusal can only come from channel 1, so the
        // message must name Evening.
        QTest::keyClicks(streams(0).url, QStringLiteral("udp://127.0.0.1:5000"));  // a good one on the other channel
        c.type(streams(1));
        form->PC_Params->setCurrentWidget(form->TabSheetPath);
        // Cleared before every click, so exactly one message must appear for the refused case.
        messages.shown.clear();
        form->BtnOK->click();

        EXPECT_TRUE(form->isVisible()) << c.what;
        ASSERT_EQ(messages.shown.size(), 1u) << c.what;
        const QString message = messages.shown[0].text;
        EXPECT_TRUE(message.contains(StreamFieldName(c.field))) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Evening"))) << c.what << ": " << message.toStdString();
        EXPECT_EQ(form->PC_Params->currentWidget(), form->TabSheetChannel) << c.what;
        EXPECT_EQ(form->focusWidget(), c.shown(streams(1))) << c.what;
        EXPECT_EQ(readFile(configFile()), file) << c.what;
        // Neither record changes, not even channel 0's good address: one refused field stops the
        // whole save.
        EXPECT_EQ(station.channels[0].Stream, StreamSettings{}) << c.what;
        EXPECT_EQ(station.channels[1].Stream, StreamSettings{}) << c.what;
        form->reject();
    }
    // The messages say why in the operator's words.
    StreamSettings low;
    low.muxKbps = 3200;
    // With only the mux rate lowered to 3200, the refusal must nest three texts: the channel, the
    // field's name, and the too-low detail with 3200 and 3416 as its arguments. The result is
    // dereferenced, so this value must be refused.
    EXPECT_EQ(StreamRefusalMessage(QStringLiteral("Evening"), *RefuseStreamSettings(low), low),
              LanguageText("StreamRefused")
                  .arg(QStringLiteral("Evening"),
                       LanguageText("StreamRefusalDetail")
                           .arg(LanguageText("StreamFieldMuxKbps"), LanguageText("StreamMuxTooLow").arg("3200", "3416"))));
}

TEST_F(ParamsStream, SettingsTheStartRefusedAreShownAndMustBeMendedBeforeSaving)
{
    // A hand-written address with mode=relay, which the station's start marks as refused instead
    // of dropping it.
    writeFile(configFile(), "[Common]\r\nChannels=2\r\n[Channel1]\r\nTitle=Evening\r\nStreamUrl=srt://h:9000?mode=relay\r\n");
    start();
    ASSERT_TRUE(station.channels[1].StreamRefused);
    open();
    const StreamControls &f = streams(1);
    EXPECT_EQ(f.url->text(), QStringLiteral("srt://h:9000?mode=relay")) << "shown as written";
    EXPECT_TRUE(f.refused->isVisibleTo(f.group));
    // The label names the refused field and quotes the offending part of the address.
    EXPECT_TRUE(f.refused->text().contains(StreamFieldName(StreamField::Url))) << f.refused->text().toStdString();
    EXPECT_TRUE(f.refused->text().contains(QStringLiteral("relay"))) << f.refused->text().toStdString();

    // OK with the refused address untouched is refused again, and the dialog returns to the
    // channel tab.
    form->BtnOK->click();
    EXPECT_TRUE(form->isVisible()) << "the refused address is not written back as if it were good";
    EXPECT_EQ(form->PC_Params->currentWidget(), form->TabSheetChannel);
    // With mode=caller the address passes, the refused mark is cleared, and the new address
    // reaches both the record and the file.
    f.url->setText(QStringLiteral("srt://h:9000?mode=caller"));
    form->BtnOK->click();
    ASSERT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(station.channels[1].StreamRefused);
    EXPECT_EQ(station.channels[1].Stream.url, QStringLiteral("srt://h:9000?mode=caller"));
    EXPECT_EQ(ProfileFile(configFile()).readString("Channel1", "StreamUrl", ""), QStringLiteral("srt://h:9000?mode=caller"));
}

}  // namespace
