#pragma once

#include "app/ChannelControls.h"
#include "playout/PlayoutView.h"

#include <functional>
#include <vector>

class OperatorMessages;
class PlayoutCore;
struct ChannelRuntime;
class QWidget;

// Shows the playout core's state on the channel pages: the three lists with
// their row colours and markers, the playlist total, the status panels, and
// the operator's messages.
class ChannelPagesView final : public PlayoutView {
public:
    ChannelPagesView(QWidget *window, OperatorMessages &messages, const std::vector<TChannelControls> &controls,
                     std::function<void(int channel)> armPlaySignal);

    void setCore(const PlayoutCore *core) { core_ = core; }

    void warning(const QString &caption, const QString &text) override;
    bool question(const QString &caption, const QString &text) override;
    void manualListChanged(int channel) override;
    void programScheduleChanged(int channel) override;
    void osdScheduleChanged(int channel) override;
    void statusChanged(int channel) override;
    void armPlaySignal(int channel) override { armPlaySignal_(channel); }
    int volumeBar(int channel) const override;

private:
    void showAlert(const TChannelControls &c, const ChannelRuntime &runtime);

    QWidget *window_;
    OperatorMessages &messages_;
    const std::vector<TChannelControls> &controls_;
    std::function<void(int)> armPlaySignal_;
    const PlayoutCore *core_ = nullptr;
};
