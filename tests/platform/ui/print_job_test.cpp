// A print job the printer refuses is said, whatever the window's painter
// returns; a painter with nothing to print stays quiet.
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A printer that cannot start a job: no printer behind it and no file.
bool RefusingPrinter(QPrinter& printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    return true;
}

TEST(PrintJob, ARefusedJobIsSaidWhateverThePainterReturns)
{
    std::vector<QString> boxes;
    const MessageBoxHook oldBox = SetMessageBoxHook([&boxes](const QString& text, MsgButtons, MsgIcon) {
        boxes.push_back(text);
        return 1;
    });
    const PrintDialogHook oldPrint = SetPrintDialogHook(RefusingPrinter);

    const struct
    {
        const char* name;
        PagePainter paint;
        bool refused;
    } cases[] = {
        // Painters that check the painter and give up.
        {"gives up on a failed begin",
         [](QPagedPaintDevice& device) {
             QPainter dc;
             if (!dc.begin(&device))
                 return 0;
             dc.drawText(10, 10, QStringLiteral("page"));
             return 1;
         },
         true},
        // Painters that say one page whatever happened.
        {"one page whatever",
         [](QPagedPaintDevice& device) {
             QPainter dc(&device);
             dc.drawText(10, 10, QStringLiteral("page"));
             return 1;
         },
         true},
        // Nothing to print: no job is started, nothing to say.
        {"nothing to print", [](QPagedPaintDevice&) { return 0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        QPrinter printer;
        EXPECT_EQ(RunPrintJob(printer, nullptr, QString(), c.paint), 0);
        if (c.refused) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].toStdString(), "Couldn't print document.\n\nThe printer did not take the job.");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }

    SetPrintDialogHook(oldPrint);
    SetMessageBoxHook(oldBox);
}

} // namespace
