#include "app/StationDesigner.h"

#include "editors/DesignForm.h"
#include "platform/OperatorMessages.h"

ScheduleDesignerOpener StationScheduleDesigner(Station &station, const Clock &clock, TDM &dataModule,
                                               OperatorMessages &messages)
{
    return [&station, &clock, &dataModule, &messages](QWidget *mainWindow, int channel, const ClipGridMenu &clipMenu) {
        ScheduleDesignerServices designer;
        designer.station = &station;
        designer.clock = &clock;
        designer.dataModule = &dataModule;
        designer.warning = [&messages](QWidget *owner, const QString &caption, const QString &text) {
            messages.warning(owner, caption, text);
        };
        designer.clipMenu = clipMenu;
        ShowScheduleDesigner(designer, channel, mainWindow);
    };
}
