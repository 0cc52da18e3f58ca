/*
 * Applies a channel's stored overlay settings to its card in one pass: the text height measured
 * for the record's font, the advertisement picture and the logo position, then a notice to the
 * running channels. The picture is checked before the card is touched, and the returned outcome
 * says whether it was shown, left out or refused.
 */
#include "overlay/ChannelOverlayApply.h"

#include "data/ChannelCommands.h"
#include "data/StationRecords.h"
#include "playout/CardOverlay.h"

#include <QFileInfo>
#include <QImageReader>

bool IsPictureFile(const QString &path)
{
    // Needs an existing file whose header a Qt image reader can read and that gives a valid size.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    return reader.canRead() && reader.size().isValid();
}

AdPictureOutcome ApplyChannelOverlay(TPlayerProperty &record, int channel, CardOverlay &card, ChannelCommands *playout)
{
    // The height is measured on the card for a sample text in the record's font and size, and
    // written back into the record.
    record.TextHeight = card.getHeightOsdText(channel, QStringLiteral("高度"), record.FontName, record.FontSize);

    AdPictureOutcome outcome = AdPictureOutcome::NotShown;
    const bool wanted = record.VisibleAdImg && !record.ADImage.isEmpty();
    // A refused picture skips the deletion below too, so the card keeps whatever picture it showed
    // before.
    if (wanted && !IsPictureFile(record.ADImage)) {
        outcome = AdPictureOutcome::Refused;
    } else {
        // Old picture items are removed before any new one is added, so the channel shows at most
        // the one picture added here.
        card.delImageItems(channel);
        if (wanted) {
            card.addImageItems(channel, record.ADX, record.ADY, record.ADImage);
            outcome = AdPictureOutcome::Shown;
        }
    }
    // The logo is placed only when PlayState is not -1.
    if (record.PlayState != -1)
        card.setImageProperty(channel, record.OsdLogoX, record.OsdLogoY, record.VisibleLogo);

    // With no running channels given, nothing is told.
    if (playout)
        playout->overlaySettingsChanged(channel);
    return outcome;
}
