/*
 * Builds the overlay settings dialog with one tab per channel. Tab 0 holds a freshly built panel,
 * and each further tab holds a copy made by the context's clonePanel. Each page's controls are
 * found by name with the page number as a suffix, and pages_, states_ and station.channels share
 * the same index. fillPage copies a channel record into its page, and bindPage then wires that
 * page's sliders and chooser buttons. Apply writes the current page back into the record, keeps a
 * new crawl text in the shared list and hands the record to the running output; Save applies first
 * and then writes that channel's settings.
 */
#include "overlay/OsdSetForm.h"
#include "i18n/LanguageTexts.h"

#include "controls/AccessibleNames.h"
#include "controls/ColorBox.h"
#include "data/Configuration.h"
#include "data/DateTimeText.h"
#include "data/Station.h"
#include "i18n/Multilanguage.h"
#include "overlay/ChannelOverlayApply.h"
#include "overlay/OsdTextForm.h"
#include "overlay/OsdTextList.h"
#include "platform/OperatorMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Reads a stored stop time by trying the formats in turn, so the time editor is never given an
// invalid time. For example, "21:30" fails both seconds formats and reads with "HH:mm" as
// 21:30:00. A text that none of the formats reads, empty included, becomes 23:59:59.
QTime stopTime(const QString &text)
{
    for (const char *format : {"HH:mm:ss", "H:m:s", "HH:mm"}) {
        const QTime time = QTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return QTime(23, 59, 59);
}

}  // namespace

// Compares against the font database's family list ignoring case, so "arial" counts as installed
// when "Arial" is listed.
bool FontInstalled(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

TOsdSetForm::TOsdSetForm(OsdSetContext context, QWidget *parent) : QDialog(parent), context_(std::move(context))
{
    setObjectName(QStringLiteral("TOsdSetForm"));
    setWindowTitle(QStringLiteral("字幕设置"));
    setModal(true);

    auto *toolBar = new QHBoxLayout;
    auto addButton = [&](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        toolBar->addWidget(b);
    };
    addButton(SB_Apply, "SB_Apply", QStringLiteral("应用"));
    addButton(SB_Save, "SB_Save", QStringLiteral("保存"));
    addButton(SB_Close, "SB_Close", QStringLiteral("关闭"));
    LabelSaveHint = new QLabel(QStringLiteral("每个频道修改数据后，请立即保存，以免丢失！"), this);
    LabelSaveHint->setObjectName(QStringLiteral("LabelSaveHint"));
    LabelSaveHint->setStyleSheet(QStringLiteral("color: red"));
    toolBar->addWidget(LabelSaveHint, 1);

    PC_OsdSet = new QTabWidget(this);
    PC_OsdSet->setObjectName(QStringLiteral("PC_OsdSet"));
    auto *firstPage = new QWidget;
    (new QVBoxLayout(firstPage))->addWidget(BuildOsdPanel());
    PC_OsdSet->addTab(firstPage, QString());

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolBar);
    layout->addWidget(PC_OsdSet, 1);

    // These defaults open the standard dialogs. Tests can swap them after construction because
    // nothing in the constructor calls them.
    pickPicture = [](QWidget *owner, const QString &folder) {
        return QFileDialog::getOpenFileName(owner, QString(), folder, QStringLiteral("Bitmap (*.bmp)"));
    };
    pickFont = [](QWidget *owner, const FontChoice &current) -> std::optional<FontChoice> {
        bool ok = false;
        // The dialog starts from the page's font name and size. It offers no colour, so the
        // current colour is passed through unchanged.
        const QFont font = QFontDialog::getFont(&ok, QFont(current.name, current.size), owner);
        if (!ok)
            return std::nullopt;
        return FontChoice{font.family(), font.pointSize(), current.colour};
    };
    // The manager runs modally, and its list is returned whichever way it was closed.
    manageTexts = [this](QWidget *owner) {
        TOsdTextForm manager(context_.station->osdIniPath, context_.station->paths.programDir, owner);
        manager.exec();
        return manager.texts();
    };

    // The language's texts go onto the designed page before it is copied, so every copy carries them.
    AttachMultilanguage(this, context_.station->paths.programDir);
    // The crawl texts are loaded before buildPages because fillPage fills each page's combo box
    // from them.
    crawlTexts_ = LoadOsdTextList(context_.station->osdIniPath);
    buildPages();
    NameControlsForAccessibility(this);

    connect(SB_Apply, &QPushButton::clicked, this, &TOsdSetForm::SB_ApplyClick);
    connect(SB_Save, &QPushButton::clicked, this, &TOsdSetForm::SB_SaveClick);
    connect(SB_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Clamping keeps an out-of-range channel on a real tab. For example, currentChannel 5 with
    // three tabs shows tab 2. Tab 0 always exists, so the upper bound is never below zero.
    PC_OsdSet->setCurrentIndex(std::clamp(context_.currentChannel, 0, PC_OsdSet->count() - 1));
}

// The designed panel on tab 0 is cloned once for each further channel, and nothing is cloned when
// clonePanel is empty. Page k's controls are then looked up by their designed names followed by k,
// with no suffix for page 0. The loop stops at the first page whose controls are incomplete, so
// pageCount() can be smaller than the tab count, while pages_ and states_ always grow together.
void TOsdSetForm::buildPages()
{
    const Station &station = *context_.station;
    const int n = int(station.channels.size());
    QWidget *designed = PC_OsdSet->widget(0)->findChild<QWidget *>(QStringLiteral("OsdPanel"));
    for (int k = 1; k < n && context_.clonePanel; ++k) {
        QWidget *copy = context_.clonePanel(designed);
        auto *page = new QWidget;
        (new QVBoxLayout(page))->addWidget(copy);
        PC_OsdSet->addTab(page, QString());
    }
    for (int k = 0; k < PC_OsdSet->count(); ++k) {
        PC_OsdSet->setTabText(k, station.channels[std::size_t(k)].Title);
        OsdPageControls controls;
        if (!controls.find(this, k == 0 ? QString() : QString::number(k)))
            break;
        pages_.push_back(controls);
        states_.push_back({});
        // fillPage runs before bindPage, so no valueChanged handlers fire while the page is being
        // filled; this is why fillPage sets the slider hints itself.
        fillPage(k);
        bindPage(k);
    }
}

void TOsdSetForm::fillPage(int k)
{
    const TPlayerProperty &rec = context_.station->channels[std::size_t(k)];
    const OsdPageControls &p = pages_[std::size_t(k)];
    p.ColorBoxFrame->setColour(rec.FrameColor);
    p.ColorBoxRect->setColour(rec.RectColor);
    p.ColorBoxText->setColour(rec.TextColor);
    // The slider clamps the stored size into its range, and the hint reads the clamped value. For
    // example, a stored 60 shows as 48.
    p.TrackBarFontSize->setValue(rec.FontSize);
    ShowTrackBarHint(p.LabelFontSize, p.TrackBarFontSize->value());
    showFontName(k, rec.FontName);
    p.TrackBarSpeed->setValue(rec.OsdSpeed);
    ShowTrackBarHint(p.LabelSpeed, p.TrackBarSpeed->value());
    p.EditAdFile->setText(rec.ADImage);
    // The advert picture's size has no control on the page, so it is kept here and written back to
    // the record by Apply.
    states_[std::size_t(k)] = {rec.ADImageWidth, rec.ADImageHeight};
    p.SpinEditADX->setValue(rec.ADX);
    p.SpinEditADY->setValue(rec.ADY);
    // Clearing and refilling the list would lose the entry, so the record's text is set afterwards
    // as edit text. This keeps a caption even when it is not in the list.
    p.CB_OsdText->clear();
    p.CB_OsdText->addItems(crawlTexts_);
    p.CB_OsdText->setEditText(rec.Content);
    p.SpinEditTextX->setValue(rec.TextDistance);
    p.EditStopTVFile->setText(rec.StopTVFile);
    p.DTP_StopTime->setTime(stopTime(rec.StopTVTime));
    p.CB_TimeShow->setChecked(rec.TimeStopTV);
    p.CB_ShowLogo->setChecked(rec.VisibleLogo);
    p.CB_ShowRect->setChecked(rec.VisibleRect);
    p.CB_ShowText->setChecked(rec.VisibleText);
    p.CB_ShowAdImg->setChecked(rec.VisibleAdImg);
    SetRadioGroupIndex(p.RG_InSideOsdDir, rec.InSideOsdDir);
    SetRadioGroupIndex(p.RG_TimeType, rec.ShowTimeMode);
}

void TOsdSetForm::bindPage(int k)
{
    const OsdPageControls &p = pages_[std::size_t(k)];
    // Each page's label and page number are captured by value, so every page's slider and buttons
    // act on that page only.
    connect(p.TrackBarFontSize, &QSlider::valueChanged, this, [label = p.LabelFontSize](int v) { ShowTrackBarHint(label, v); });
    connect(p.TrackBarSpeed, &QSlider::valueChanged, this, [label = p.LabelSpeed](int v) { ShowTrackBarHint(label, v); });
    connect(p.SB_FontName, &QPushButton::clicked, this, [this, k] { chooseFont(k); });
    connect(p.SB_AdFile, &QPushButton::clicked, this, [this, k] { chooseAdPicture(k); });
    connect(p.SB_StopFile, &QPushButton::clicked, this, [this, k] { chooseStopPicture(k); });
    connect(p.SB_OsdText, &QPushButton::clicked, this, [this, k] { manageCrawlTexts(k); });
}

// A font the machine lacks keeps its name but shows in the default font, and the page says so.
void TOsdSetForm::showFontName(int k, const QString &name)
{
    const OsdPageControls &p = pages_[std::size_t(k)];
    p.SB_FontName->setText(name);
    QFont font = p.SB_FontName->font();
    font.setFamily(name);
    p.SB_FontName->setFont(font);
    p.LabelFontMissing->setVisible(!FontInstalled(name));
}

void TOsdSetForm::chooseFont(int k)
{
    const OsdPageControls &p = pages_[std::size_t(k)];
    // The text colour goes in so that the returned choice carries it back unchanged into
    // ColorBoxText.
    const FontChoice current{p.SB_FontName->text(), p.TrackBarFontSize->value(), p.ColorBoxText->colour()};
    const std::optional<FontChoice> chosen = pickFont(this, current);
    if (!chosen)
        return;
    // A size outside the slider's range is clamped. For example, 72 becomes 48.
    p.TrackBarFontSize->setValue(std::clamp(chosen->size, p.TrackBarFontSize->minimum(), p.TrackBarFontSize->maximum()));
    showFontName(k, chosen->name);
    p.ColorBoxText->setColour(chosen->colour);
}

// Returns true after warning the operator when the file is not taken as a picture, and false
// otherwise.
bool TOsdSetForm::pictureRefused(const QString &file)
{
    if (IsPictureFile(file))
        return false;
    say(LanguageText("PictureNotTaken").arg(file));
    return true;
}

void TOsdSetForm::chooseAdPicture(int k)
{
    const QString file = pickPicture(this, context_.station->paths.programDir + QStringLiteral("Image/"));
    // An empty name is a cancel and leaves the page as it was.
    if (file.isEmpty() || pictureRefused(file))
        return;
    // The advert's size is read from the chosen file and kept in states_, so Apply stores the
    // width and height that match the path.
    const QSize size = QImageReader(file).size();
    pages_[std::size_t(k)].EditAdFile->setText(file);
    states_[std::size_t(k)] = {size.width(), size.height()};
}

void TOsdSetForm::chooseStopPicture(int k)
{
    const QString file = pickPicture(this, context_.station->paths.programDir + QStringLiteral("Image/"));
    if (file.isEmpty() || pictureRefused(file))
        return;
    pages_[std::size_t(k)].EditStopTVFile->setText(file);
}

void TOsdSetForm::manageCrawlTexts(int)
{
    // Every page's combo box is refilled from the new list. Each page's typed text is saved first
    // and restored afterwards, because clear() drops it.
    crawlTexts_ = manageTexts(this);
    for (const OsdPageControls &p : pages_) {
        const QString text = p.CB_OsdText->currentText();
        p.CB_OsdText->clear();
        p.CB_OsdText->addItems(crawlTexts_);
        p.CB_OsdText->setEditText(text);
    }
}

void TOsdSetForm::keepCrawlTexts(int k)
{
    const QString text = pages_[std::size_t(k)].CB_OsdText->currentText();
    // The comparison is exact and untrimmed, so " sale" and "sale" are kept as two entries. A
    // blank text is never added.
    if (text.trimmed().isEmpty() || crawlTexts_.contains(text))
        return;
    // A new text is appended to the shared list and to every page's combo box, then written to the
    // text list file at once.
    crawlTexts_ << text;
    for (const OsdPageControls &p : pages_)
        p.CB_OsdText->addItem(text);
    SaveOsdTextList(context_.station->osdIniPath, crawlTexts_);
}

void TOsdSetForm::say(const QString &text)
{
    context_.messages->warning(this, windowTitle(), text);
}

void TOsdSetForm::SB_ApplyClick()
{
    const int k = PC_OsdSet->currentIndex();
    if (k < 0 || k >= pageCount())
        return;
    // A missing or absent output device only draws a warning; the record is still updated and
    // applied.
    if (std::size_t(k) >= context_.driverStates.size() || context_.driverStates[std::size_t(k)] == -1)
        context_.messages->warning(this, windowTitle(), LanguageText("NoOutputDevice"));

    TPlayerProperty &rec = context_.station->channels[std::size_t(k)];
    const OsdPageControls &p = pages_[std::size_t(k)];
    rec.FrameColor = p.ColorBoxFrame->colour();
    rec.RectColor = p.ColorBoxRect->colour();
    rec.TextColor = p.ColorBoxText->colour();
    rec.FontSize = p.TrackBarFontSize->value();
    rec.FontName = p.SB_FontName->text();
    rec.OsdSpeed = p.TrackBarSpeed->value();
    rec.ADImage = p.EditAdFile->text();
    rec.ADImageWidth = states_[std::size_t(k)].adWidth;
    rec.ADImageHeight = states_[std::size_t(k)].adHeight;
    rec.ADX = p.SpinEditADX->value();
    rec.ADY = p.SpinEditADY->value();
    rec.Content = p.CB_OsdText->currentText();
    rec.TextDistance = p.SpinEditTextX->value();
    rec.StopTVFile = p.EditStopTVFile->text();
    rec.StopTVTime = TimeText(p.DTP_StopTime->time());
    rec.TimeStopTV = p.CB_TimeShow->isChecked();
    rec.VisibleLogo = p.CB_ShowLogo->isChecked();
    rec.VisibleRect = p.CB_ShowRect->isChecked();
    rec.VisibleText = p.CB_ShowText->isChecked();
    rec.VisibleAdImg = p.CB_ShowAdImg->isChecked();
    // A group with no selected button returns a negative index, and the record then keeps its
    // previous value.
    if (const int dir = RadioGroupIndex(p.RG_InSideOsdDir); dir >= 0)
        rec.InSideOsdDir = std::uint8_t(dir);
    if (const int mode = RadioGroupIndex(p.RG_TimeType); mode >= 0)
        rec.ShowTimeMode = std::uint8_t(mode);

    // The record is complete before it reaches the output. A refused advert picture is reported
    // with the same warning as a rejected choice.
    keepCrawlTexts(k);
    if (ApplyChannelOverlay(rec, k, *context_.card, context_.station->playout) == AdPictureOutcome::Refused)
        pictureRefused(rec.ADImage);
}

void TOsdSetForm::SB_SaveClick()
{
    // Applying first makes the saved settings match the page, and only the current page's channel
    // is written.
    SB_ApplyClick();
    if (!SaveChannelOverlaySettings(*context_.station, PC_OsdSet->currentIndex()))
        say(LanguageText("OsdSettingsNotSaved").arg(context_.station->paths.configFile()));
}
