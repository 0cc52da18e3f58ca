// The channel page's stream line: what the channel's stream output is doing.
#include "app/ChannelPage.h"
#include "app/MainFormFixture.h"
#include "i18n/LanguageTexts.h"
#include "player/StreamState.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>

#include <map>

namespace {

TEST(StreamLine, EachStateIsToldAndReadByItsText)
{
    // The line starts hidden, so only a state with text shows it.
    std::unique_ptr<QWidget> panel(BuildChannelPanel());
    panel->show();
    auto *line = panel->findChild<QLabel *>(QStringLiteral("LabelStream"));
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->isVisible()) << "a channel without a stream has no line";
    struct Case {
        StreamState state;
        bool srt;
        QString text;
    };
    // 3415.6 is shown rounded as "3416", the srt flag picks the SRT wording, and Off gives empty
    // text and a hidden line.
    const Case cases[] = {
        {{StreamState::Kind::Sending, 3415.6, {}}, false, LanguageText("StreamSending").arg("3416")},
        {{StreamState::Kind::Sending, 4000, {}}, true, LanguageText("StreamSendingSrt").arg("4000")},
        {{StreamState::Kind::Waiting, 0, {}}, true, LanguageText("StreamWaiting")},
        {{StreamState::Kind::Failing, 0, "Address already in use"}, false,
         LanguageText("StreamFailing").arg("Address already in use")},
        {{StreamState::Kind::Refused, 0, "port"}, false, LanguageText("StreamRefusedLine").arg("port")},
        {{StreamState::Kind::Off, 0, {}}, false, QString()},
    };
    for (const Case &c : cases) {
        ShowStreamState(line, c.state, c.srt);
        EXPECT_EQ(line->text(), c.text);
        EXPECT_EQ(line->isVisible(), !c.text.isEmpty()) << c.text.toStdString();
        // The accessible name carries the same text, so a screen reader reads what is shown.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), c.text);
        if (!c.text.isEmpty()) {
            // The detail, such as the failure reason, must appear in the text; an empty detail
            // passes trivially.
            EXPECT_TRUE(c.text.contains(c.state.detail));
        }
    }
}

// states feeds the station's streamState service; a channel not yet set gets a default-constructed
// state, since operator[] inserts one.
class StreamLineOnAir : public MainFormFixture {
protected:
    std::map<int, StreamState> states;

    // Lets the main window's one-second timer run once.
    void tick()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 1300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QLabel *line(int channel) const
    {
        // Channel 0's label has no number; the others add theirs.
        return child<QLabel>(channel == 0 ? "LabelStream" : QStringLiteral("LabelStream%1").arg(channel).toLatin1().constData());
    }
};

TEST_F(StreamLineOnAir, EachChannelsPageFollowsItsStreamAndTellsWhyTheStartRefusedIt)
{
    // Channel 0 has no stream, channel 1 sends over SRT, and channel 2's ttl=300 is refused when
    // the station starts.
    writeConfig("[Common]\r\nChannels=3\r\n[Channel1]\r\nStreamUrl=srt://h:9000\r\n"
                "[Channel2]\r\nStreamUrl=udp://239.1.1.1:5000?ttl=300\r\n");
    moreServices = [this](StationServices &services) {
        services.streamState = [this](int channel) { return states[channel]; };
    };
    create(oneMonitor());
    show();
    ASSERT_TRUE(line(0) && line(1) && line(2));
    states[1] = {StreamState::Kind::Sending, 3400, {}};
    tick();
    EXPECT_TRUE(line(0)->text().isEmpty());
    EXPECT_EQ(line(1)->text(), LanguageText("StreamSendingSrt").arg("3400"));
    EXPECT_EQ(line(1)->accessibleName(), line(1)->text());
    // The start refused channel 2's settings: the channel plays on and its page says why.
    EXPECT_TRUE(line(2)->text().startsWith(LanguageText("StreamRefusedLine").section(QLatin1Char('%'), 0, 0)))
        << line(2)->text().toStdString();
    EXPECT_TRUE(line(2)->text().contains(LanguageText("StreamUrlTtl"))) << line(2)->text().toStdString();

    // A changed state shows after the next tick.
    states[1] = {StreamState::Kind::Failing, 0, QStringLiteral("network unreachable")};
    tick();
    EXPECT_EQ(line(1)->text(), LanguageText("StreamFailing").arg("network unreachable"));
}

}  // namespace
