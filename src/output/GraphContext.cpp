/*
 * Gathers the printer facts a graph scales its lines by, and composes the footer stamp from the
 * build id and a given time.
 */
#include "output/GraphContext.h"

#include "platform/text/CFormat.h"
#include "platform/time/DateTime.h"
#include "shell/CVantrelApp.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

GraphDrawContext GraphDrawContext::FromPainter(const QPainter& dc)
{
    GraphDrawContext context;
    const QPaintDevice* device = dc.device();
    // Any other device keeps the defaults: not printing, no page, ratio 1.
    if (device && device->devType() == QInternal::Printer) {
        context.bPrinting = true;
        context.page = QSize(device->width(), device->height());
        // Stands in when there is no GUI application or no primary screen; a 600 dpi printer then
        // gets 6.25.
        double screenDpi = 96.0;
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            if (const QScreen* screen = gui->primaryScreen()) {
                screenDpi = screen->logicalDotsPerInchY();
            }
        }
        if (screenDpi > 0) {
            context.dpiRatio = device->logicalDpiY() / screenDpi;
        }
    }
    return context;
}

QString GraphStamp(const DateTime& created)
{
    return CFormat("VT+%s %s %s", "5.0 build", theApp.m_strBuildId.toUtf8().constData(),
                             created.Format("%m/%d/%Y-%H:%M").c_str());
}
