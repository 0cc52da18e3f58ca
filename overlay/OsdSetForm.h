#pragma once

#include "overlay/OsdSetPanel.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CardOverlay;
class OperatorMessages;
class QLabel;
class QPushButton;
class QTabWidget;
struct Station;

// What the overlay settings dialog works with. The main window fills it.
struct OsdSetContext {
    Station *station = nullptr;
    CardOverlay *card = nullptr;
    OperatorMessages *messages = nullptr;
    std::vector<int> driverStates;          // each channel's output device state; -1 absent
    int currentChannel = 0;                 // the page shown first
    bool english = false;                   // the language test, for the dialog's own messages
    // Copies the designed page panel beside it, giving every copied control a
    // free numbered name; none when the station has one channel only.
    std::function<QWidget *(QWidget *templatePanel)> clonePanel;
};

// A font as the font dialog shows it.
struct FontChoice {
    QString name;
    int size = 0;
    std::uint32_t colour = 0;
};

// TOsdSetForm, "字幕设置": every overlay field of each channel, one page per
// channel. Apply hands the current page's fields to the channel record and the
// running output; Save applies and then writes the channel's settings.
// Closing without either leaves the record and the output as they were.
class TOsdSetForm : public QDialog {
    Q_OBJECT
public:
    explicit TOsdSetForm(OsdSetContext context, QWidget *parent = nullptr);

    QTabWidget *PC_OsdSet = nullptr;
    QPushButton *SB_Apply = nullptr;
    QPushButton *SB_Save = nullptr;
    QPushButton *SB_Close = nullptr;
    QLabel *LabelSaveHint = nullptr;

    const OsdPageControls &page(int channel) const { return pages_[std::size_t(channel)]; }
    int pageCount() const { return int(pages_.size()); }

    void SB_ApplyClick();
    void SB_SaveClick();

    // The common dialogs, replaced by tests. An empty file name is a cancel.
    std::function<QString(QWidget *parent, const QString &folder)> pickPicture;
    std::function<std::optional<FontChoice>(QWidget *parent, const FontChoice &current)> pickFont;
    std::function<QStringList(QWidget *parent)> manageTexts;  // the caption text manager; returns its list

private:
    struct PageState {
        int adWidth = 0;
        int adHeight = 0;
    };

    void buildPages();
    void bindPage(int channel);
    void fillPage(int channel);
    void showFontName(int channel, const QString &name);
    void chooseFont(int channel);
    void chooseAdPicture(int channel);
    void chooseStopPicture(int channel);
    void manageCrawlTexts(int channel);
    bool pictureRefused(const QString &file);
    void say(const QString &text);
    void keepCrawlTexts(int channel);

    OsdSetContext context_;
    std::vector<OsdPageControls> pages_;
    std::vector<PageState> states_;
    QStringList crawlTexts_;
};

// The fonts the machine has; a name outside them is drawn in a default font.
bool FontInstalled(const QString &family);
