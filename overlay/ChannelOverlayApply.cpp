#include "overlay/ChannelOverlayApply.h"

#include "data/StationRecords.h"
#include "playout/CardOverlay.h"
#include "playout/OverlayLibrary.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kAppliedPasses = 100;

}  // namespace

bool IsPictureFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    return reader.canRead() && reader.size().isValid();
}

AdPictureOutcome ApplyChannelOverlay(TPlayerProperty &record, int channel, CardOverlay &card, OverlayLibrary *hdOutput)
{
    record.TextHeight = card.getHeightOsdText(channel, QStringLiteral("高度"), record.FontName, record.FontSize);

    AdPictureOutcome outcome = AdPictureOutcome::NotShown;
    const bool wanted = record.VisibleAdImg && !record.ADImage.isEmpty();
    if (wanted && !IsPictureFile(record.ADImage)) {
        outcome = AdPictureOutcome::Refused;
    } else {
        card.delImageItems(channel);
        if (wanted) {
            card.addImageItems(channel, record.ADX, record.ADY, record.ADImage);
            outcome = AdPictureOutcome::Shown;
        }
    }
    if (record.PlayState != -1)
        card.setImageProperty(channel, record.OsdLogoX, record.OsdLogoY, record.VisibleLogo);

    record.OsdDirty = true;

    if (hdOutput && channel == 0) {
        hdOutput->SetScrollTextOSDRm(1, QString(), 0, 1);
        hdOutput->SetScrollFontPropertyRm(1, record.FontName, record.FontSize, kWhite);
        hdOutput->SetScrollTextTopDistance(record.TextDistance);
        // A stopped channel shows only its stop picture; its crawl starts with the channel.
        const bool restart = !record.Content.isEmpty() && record.PlayState != -1;
        if (restart)
            hdOutput->SetScrollTextOSDRm(1, record.Content, kAppliedPasses, record.OsdSpeed - 1);
        record.LastScrollText = restart ? record.Content : QString();
    }
    return outcome;
}
