#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OutputLevels;
class QTimer;

// The audio level of a channel's output: one bar per channel for its peak
// (dBFS) and one for the momentary loudness (LUFS) with the channel's target
// marked across it. Reads the output's levels twelve times a second.
class LevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit LevelMeter(QWidget *parent = nullptr);

    void setSource(std::shared_ptr<OutputLevels> levels) { levels_ = std::move(levels); }
    // The channel's loudness target as it is now; none when clips play as they are.
    void setTarget(std::function<std::optional<double>()> target) { target_ = std::move(target); }

    // Scale of the bars, in decibels.
    static constexpr double kFloor = -60.0;
    // What the bars show now (minus infinity when silent); for checks.
    const std::vector<double> &peaks() const { return peaks_; }
    double momentary() const { return momentary_; }

    QSize sizeHint() const override { return {64, 160}; }

    // Reads the output's levels now (the timer calls it).
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void nameForAccessibility();

    std::shared_ptr<OutputLevels> levels_;
    std::function<std::optional<double>()> target_;
    std::vector<double> peaks_;
    double momentary_;
    QTimer *timer_ = nullptr;
};
