/*
 * Returns an opener that captures the station, clock, library and messages by reference, so they
 * must outlive every call of it; each call builds fresh designer services and shows the designer.
 */
#include "app/StationDesigner.h"

#include "editors/DesignForm.h"
#include "platform/OperatorMessages.h"

ScheduleDesignerOpener StationScheduleDesigner(Station &station, const Clock &clock, TDM &dataModule,
                                               OperatorMessages &messages, std::function<int(QDialog *)> runDialog)
{
    return [&station, &clock, &dataModule, &messages, runDialog](QWidget *mainWindow, int channel, const ClipGridMenu &clipMenu) {
        ScheduleDesignerServices designer;
        designer.station = &station;
        designer.clock = &clock;
        designer.dataModule = &dataModule;
        designer.warning = [&messages](QWidget *owner, const QString &caption, const QString &text) {
            messages.warning(owner, caption, text);
        };
        designer.clipMenu = clipMenu;
        // An empty runDialog leaves the services' own runDialog untouched.
        if (runDialog)
            designer.runDialog = runDialog;
        ShowScheduleDesigner(designer, channel, mainWindow);
    };
}
