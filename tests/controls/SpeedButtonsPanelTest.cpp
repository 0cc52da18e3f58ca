/*
 * Tests the speed button panel, a grid of checkable tool buttons. Setting the count, columns,
 * button size or gaps lays the buttons out again and fixes the panel's size, and values out of
 * range are ignored. Captions and icons go to buttons by index. At most one button is pressed, and
 * a click is reported only when it changes which button is pressed. The popup menu moves to
 * whichever button is pressed. The Panel helper records every OnButtonsClick report, so the tests
 * can count the reports as well as read them.
 */
#include "controls/SpeedButtonsPanel.h"

#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// One OnButtonsClick report, holding the index and caption exactly as they were sent.
struct Click {
    int index;
    QString caption;
};

// A panel that records what it reports.
struct Panel {
    TSpeedButtonsPanel panel;
    std::vector<Click> clicks;

    Panel()
    {
        // The lambda captures this and checks that each report comes from the member panel;
        // reports are appended in the order they arrive.
        QObject::connect(&panel, &TSpeedButtonsPanel::OnButtonsClick, [this](TSpeedButtonsPanel *sender, int index, const QString &caption) {
            EXPECT_EQ(sender, &panel);
            clicks.push_back({index, caption});
        });
    }

    // Each checked button adds 1, because the bool converts to 0 or 1; the tests use this count to
    // show that no more than one button stays pressed.
    int pressedCount() const
    {
        int n = 0;
        for (int i = 0; i < panel.ButtonCount(); ++i)
            n += panel.button(i)->isChecked();
        return n;
    }
};

// An 8 by 8 pixmap filled with one colour gives a non-null icon, so a button that was given an
// image can be told from one that was not.
QIcon glyph(Qt::GlobalColor colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

}  // namespace

TEST(SpeedButtonsPanel, DefaultsAndLayout)
{
    TSpeedButtonsPanel panel;
    EXPECT_EQ(panel.ButtonCount(), 10);
    EXPECT_EQ(panel.Column(), 1);
    EXPECT_EQ(panel.DownIndex(), -1);
    // With the defaults of one column and ten rows, each cell takes 27 pixels and there is a
    // 2-pixel leading edge, which gives 29 by 272.
    EXPECT_EQ(panel.size(), QSize(2 + 27, 2 + 10 * 27));

    // The size across is gapW + columns × (width + gapW), and down it is gapH + rows × (height +
    // gapH); for example, 31 buttons of 28 with gaps of 2 give 2 + 31 × 30 = 932.
    const struct {
        int count, columns, width, height, gapW, gapH;
        QSize size;
        int probe;
        QRect probeRect;
    } cases[] = {
        // The day buttons of the designers: one row of 31.
        {31, 31, 28, 20, 2, 2, QSize(932, 24), 30, QRect(2 + 30 * 30, 2, 28, 20)},
        // 7 buttons in 3 columns make 3 rows; button 4 sits in row 1, column 1.
        {7, 3, 25, 25, 2, 2, QSize(2 + 3 * 27, 2 + 3 * 27), 4, QRect(29, 29, 25, 25)},
        // Gaps of 0 and unequal gaps.
        {4, 2, 10, 5, 0, 3, QSize(20, 3 + 2 * 8), 3, QRect(10, 11, 10, 5)},
    };
    for (const auto &c : cases) {
        panel.setButtonCount(c.count);
        panel.setColumn(c.columns);
        panel.setButtonWidth(c.width);
        panel.setButtonHeight(c.height);
        panel.setDistanceW(c.gapW);
        panel.setDistanceH(c.gapH);
        EXPECT_EQ(panel.size(), c.size) << c.count;
        // Button i sits in row i / columns and column i % columns; button 4 of 3 columns is at row
        // 1, column 1, so x = y = 2 + 27 = 29.
        EXPECT_EQ(panel.button(c.probe)->geometry(), c.probeRect) << c.count;
        // Each button carries its own index in the "tag" property.
        EXPECT_EQ(panel.button(c.probe)->property("tag").toInt(), c.probe);
        // The panel keeps its size whatever it is asked to become.
        panel.resize(500, 500);
        EXPECT_EQ(panel.size(), c.size);
    }
}

TEST(SpeedButtonsPanel, RefusedValuesAreIgnored)
{
    TSpeedButtonsPanel panel;
    panel.setButtonCount(31);
    panel.setColumn(31);
    panel.setDownIndex(5);
    const QSize size = panel.size();

    // With 31 buttons the valid indexes run from 0 to 30, and -1 means none, so 31, -2 and 1000
    // are all refused.
    for (int index : {31, -2, 1000})
        panel.setDownIndex(index);
    EXPECT_EQ(panel.DownIndex(), 5);
    // The column count is accepted only from 1 to 50: 0, 51 and -1 are refused here, and 50 is
    // accepted below even though there are only 31 buttons.
    for (int column : {0, 51, -1})
        panel.setColumn(column);
    EXPECT_EQ(panel.Column(), 31);
    for (int count : {0, -3})
        panel.setButtonCount(count);
    EXPECT_EQ(panel.ButtonCount(), 31);
    // Negative gaps and a negative width are dropped, so the panel's size does not change.
    panel.setDistanceH(-1);
    panel.setDistanceW(-1);
    panel.setButtonWidth(-5);
    EXPECT_EQ(panel.size(), size);

    panel.setColumn(50);
    EXPECT_EQ(panel.Column(), 50);
    panel.setDownIndex(30);
    EXPECT_EQ(panel.DownIndex(), 30);
}

TEST(SpeedButtonsPanel, CaptionsAndGlyphsGoToAsManyButtonsAsThereAre)
{
    TSpeedButtonsPanel panel;
    panel.setButtonCount(5);
    panel.setButtonsCaption({"1", "2", "3", "4", "5"});
    // A shorter caption list clears the captions of the buttons past its end; it does not leave
    // the old "4" and "5" in place.
    panel.setButtonsCaption({"Mon", "Tue", "Wed"});
    EXPECT_EQ(panel.button(2)->text(), QStringLiteral("Wed"));
    EXPECT_TRUE(panel.button(3)->text().isEmpty());
    EXPECT_TRUE(panel.button(4)->text().isEmpty());

    auto *images = new TImageList({glyph(Qt::red), glyph(Qt::green)});
    // The two icons go to buttons 0 and 1, and button 2 is left without an image.
    panel.setImages(images);
    EXPECT_FALSE(panel.button(1)->icon().isNull());
    EXPECT_TRUE(panel.button(2)->icon().isNull());
    // Deleting the image list clears the panel's pointer to it and removes the icons from the
    // buttons, so the panel follows the list's destruction.
    delete images;
    EXPECT_EQ(panel.Images(), nullptr);
    EXPECT_TRUE(panel.button(0)->icon().isNull());
}

TEST(SpeedButtonsPanel, CountGrowsAndShrinksAtTheEnd)
{
    TSpeedButtonsPanel panel;
    panel.setButtonsCaption({"a", "b", "c", "d", "e", "f"});
    panel.setButtonCount(3);
    QToolButton *first = panel.button(0);
    // Growing the count keeps the existing button objects and adds new ones at the end. The new
    // button 5 gets the caption "f" from the list that was set while there were ten buttons, so
    // captions past the current count are remembered.
    panel.setButtonCount(6);
    EXPECT_EQ(panel.button(0), first);
    EXPECT_EQ(panel.button(5)->property("tag").toInt(), 5);
    EXPECT_EQ(panel.button(5)->text(), QStringLiteral("f"));

    panel.setDownIndex(4);
    // Shrinking below the pressed index removes that button, so DownIndex falls back to -1, and
    // button() returns nullptr past the end.
    panel.setButtonCount(2);
    EXPECT_EQ(panel.ButtonCount(), 2);
    EXPECT_EQ(panel.button(2), nullptr);
    EXPECT_EQ(panel.DownIndex(), -1);
}

TEST(SpeedButtonsPanel, ClicksReportOnlyAChange)
{
    Panel p;
    p.panel.setButtonCount(5);
    p.panel.setButtonsCaption({"A", "B", "C"});

    p.panel.button(1)->click();
    ASSERT_EQ(p.clicks.size(), 1u);
    EXPECT_EQ(p.clicks[0].index, 1);
    EXPECT_EQ(p.clicks[0].caption, QStringLiteral("B"));
    EXPECT_EQ(p.panel.DownIndex(), 1);

    // A click on the button that is already pressed leaves it checked instead of unchecking it.
    p.panel.button(1)->click();
    EXPECT_EQ(p.clicks.size(), 1u) << "a click on the pressed button reports nothing";
    EXPECT_TRUE(p.panel.button(1)->isChecked());

    p.panel.button(4)->click();
    ASSERT_EQ(p.clicks.size(), 2u);
    EXPECT_EQ(p.clicks[1].index, 4);
    // Button 4 has no caption, so its report carries an empty string.
    EXPECT_TRUE(p.clicks[1].caption.isEmpty());
    EXPECT_EQ(p.pressedCount(), 1);
    EXPECT_TRUE(p.panel.button(4)->isChecked());

    // Setting -1 unchecks every button without sending a report.
    p.panel.setDownIndex(-1);
    EXPECT_EQ(p.pressedCount(), 0);
    EXPECT_EQ(p.clicks.size(), 2u) << "setting DownIndex is not a click";
}

TEST(SpeedButtonsPanel, PopupMenuFollowsThePressedButton)
{
    TSpeedButtonsPanel panel;
    QMenu menu;
    panel.setPopupMenu(&menu);
    panel.setDownIndex(2);
    // The menu is handed to the pressed button, and the panel's own PopupMenu reads null while a
    // button holds it.
    EXPECT_EQ(panel.buttonPopupMenu(2), &menu);
    EXPECT_EQ(panel.PopupMenu(), nullptr);

    panel.button(6)->click();
    // Clicking another button moves the menu to that button and takes it away from the old one.
    EXPECT_EQ(panel.buttonPopupMenu(6), &menu);
    EXPECT_EQ(panel.buttonPopupMenu(2), nullptr);

    // With no button pressed the menu stays where it is.
    panel.setDownIndex(-1);
    EXPECT_EQ(panel.buttonPopupMenu(6), &menu);
    panel.setDownIndex(0);
    EXPECT_EQ(panel.buttonPopupMenu(0), &menu);
    EXPECT_EQ(panel.buttonPopupMenu(6), nullptr);

    // A removed button gives the menu back to the panel.
    panel.setButtonCount(1);
    panel.setDownIndex(-1);
    panel.setButtonCount(3);
    panel.setDownIndex(2);
    EXPECT_EQ(panel.buttonPopupMenu(2), &menu);
}

TEST(SpeedButtonsPanel, EnablingThePanelEnablesEveryButton)
{
    TSpeedButtonsPanel panel;
    panel.setEnabled(false);
    for (int i = 0; i < panel.ButtonCount(); ++i)
        EXPECT_FALSE(panel.button(i)->isEnabled());
    panel.setButtonCount(12);
    // A button added while the panel is disabled is created disabled as well.
    EXPECT_FALSE(panel.button(11)->isEnabled());
    panel.setEnabled(true);
    for (int i = 0; i < panel.ButtonCount(); ++i)
        EXPECT_TRUE(panel.button(i)->isEnabled()) << i;
}
