/*
 * Draws an output's audio levels. An 80 ms timer takes a Reading from OutputLevels, merges each
 * channel's peak into a slowly falling hold, keeps the momentary loudness, and schedules a
 * repaint. paintEvent draws a track and a coloured fill per channel bar, then the loudness bar,
 * then the optional target line. All heights go through fraction(), which maps kFloor..0 dB onto
 * 0..1.
 */
#include "app/LevelMeter.h"

#include "i18n/LanguageTexts.h"
#include "loudness/OutputLevels.h"

#include <QPainter>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// Peaks fall back this fast after a loud moment, so the eye can follow them.
constexpr double kFallPerRefresh = 1.5;  // dB
constexpr int kRefreshMs = 80;

// Linear over the floor: -30 dB gives (-30 + 60) / 60 = 0.5. Silence (minus infinity) and NaN give
// 0, and anything above 0 dB clamps to 1.
double fraction(double db)
{
    if (!std::isfinite(db))
        return 0;
    return std::clamp((db - LevelMeter::kFloor) / -LevelMeter::kFloor, 0.0, 1.0);
}

// Above -3 dB red, above -12 dB yellow, otherwise green.
QColor peakColour(double db)
{
    if (db > -3)
        return QColor(0xe0, 0x30, 0x30);
    if (db > -12)
        return QColor(0xe0, 0xc0, 0x30);
    return QColor(0x30, 0xc0, 0x50);
}

}  // namespace

// Starts silent, so the loudness bar is empty until the first reading.
LevelMeter::LevelMeter(QWidget *parent) : QWidget(parent), momentary_(-std::numeric_limits<double>::infinity())
{
    setMinimumSize(40, 80);
    setAttribute(Qt::WA_OpaquePaintEvent);
    nameForAccessibility();
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &LevelMeter::refresh);
    timer_->start();
}

void LevelMeter::nameForAccessibility()
{
    setAccessibleName(LanguageText("OutputLevelMeter"));
    setAccessibleDescription(LanguageText("OutputLevelDescription"));
}

// Re-reads the accessible texts on every show, so they match LanguageText as it is at that moment.
void LevelMeter::showEvent(QShowEvent *event)
{
    nameForAccessibility();
    QWidget::showEvent(event);
}

void LevelMeter::refresh()
{
    if (!levels_)
        return;
    const OutputLevels::Reading reading = levels_->take();
    // An empty reading keeps the current channel count. Channels that newly appear start at the
    // floor.
    peaks_.resize(reading.peakDb.empty() ? peaks_.size() : reading.peakDb.size(), kFloor);
    for (std::size_t c = 0; c < peaks_.size(); ++c) {
        // A held peak of -10 dB falls to -11.5 dB on this refresh. A non-finite hold restarts from
        // the floor.
        const double fallen = std::isfinite(peaks_[c]) ? peaks_[c] - kFallPerRefresh : kFloor;
        const double now = c < reading.peakDb.size() ? reading.peakDb[c] : kFloor;
        // The louder of the falling hold and the new peak wins: a hold of -10 dB with a new peak
        // of -20 dB shows -11.5 dB.
        peaks_[c] = std::max(fallen, std::isfinite(now) ? now : kFloor);
    }
    momentary_ = reading.momentary;
    update();
}

void LevelMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x20, 0x20, 0x20));
    // Draws at least two channel bars even before any reading, plus one loudness bar.
    const std::size_t bars = std::max<std::size_t>(peaks_.size(), 2) + 1;  // the channels, then the loudness
    const int gap = 3;
    // For a 64-pixel-wide widget with 3 bars: (64 - 3*4) / 3 = 17 pixels per bar, never less than
    // 2.
    const int width = std::max(2, (this->width() - gap * int(bars + 1)) / int(bars));
    const int height = this->height() - 2 * gap;
    auto barRect = [&](std::size_t i, double level) {
        const int filled = int(std::lround(fraction(level) * height));
        return QRect(gap + int(i) * (width + gap), gap + height - filled, width, filled);
    };
    for (std::size_t c = 0; c < bars - 1; ++c) {
        const double level = c < peaks_.size() ? peaks_[c] : kFloor;
        // barRect at level 0 is an empty rectangle at the bottom; stretching it up by the full
        // height gives the bar's background track.
        painter.fillRect(barRect(c, 0).adjusted(0, -height, 0, 0), QColor(0x38, 0x38, 0x38));
        painter.fillRect(barRect(c, level), peakColour(level));
    }
    const std::size_t loudnessBar = bars - 1;
    painter.fillRect(barRect(loudnessBar, 0).adjusted(0, -height, 0, 0), QColor(0x38, 0x38, 0x38));
    painter.fillRect(barRect(loudnessBar, momentary_), QColor(0x40, 0x90, 0xe0));
    // The target line overhangs the loudness bar by 2 pixels on each side.
    if (const std::optional<double> target = target_ ? target_() : std::nullopt) {
        const int y = gap + height - int(std::lround(fraction(*target) * height));
        painter.setPen(QPen(Qt::white, 2));
        const int left = gap + int(loudnessBar) * (width + gap) - 2;
        painter.drawLine(left, y, left + width + 4, y);
    }
}
