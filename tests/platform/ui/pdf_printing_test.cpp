// Printing to a PDF file: the document is made in memory and reaches the
// file whole, or the file stays as it was.

#include "platform/ui/PdfPrinting.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileCalls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "support/file_calls.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

const QByteArray kOldBytes = "%PDF-1.4 the old printout\n";

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Pages of lines of text, well over a few KiB as a PDF.
PagePainter TextPages(int count)
{
    return [count](QPagedPaintDevice& device) {
        QPainter painter;
        if (!painter.begin(&device))
            return 0;
        for (int page = 0; page < count; ++page) {
            if (page > 0 && !device.newPage())
                return 0;
            for (int line = 0; line < 40; ++line)
                painter.drawText(20, 60 + line * 40,
                                 QStringLiteral("page %1 line %2 of the printout").arg(page).arg(line));
        }
        painter.end();
        return count;
    };
}

// The folder holds only the names given: no temporary is left beside.
std::vector<QString> Names(const QString& folder)
{
    std::vector<QString> names;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                                      QDir::Name))
        names.push_back(name);
    return names;
}

TEST(PdfPrinting, ThePrintoutReplacesTheFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(Write(path, kOldBytes));
    PdfPageSetup setup;
    setup.strTitle = QStringLiteral("Weather Data");
    QString reason;
    int pages = 0;
    ASSERT_TRUE(PrintToPdfFile(path, setup, TextPages(3), &reason, &pages)) << reason.toStdString();
    EXPECT_EQ(pages, 3);
    const QByteArray pdf = Bytes(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(pdf.count("/Type /Page\n"), 3);
    EXPECT_EQ(Names(dir.path()), std::vector<QString>{QStringLiteral("out.pdf")});
}

// A job that painted nothing (cancelled, a printer that failed) writes
// nothing and has no reason to give.
TEST(PdfPrinting, NothingPaintedLeavesTheFileAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(Write(path, kOldBytes));
    QString reason = QStringLiteral("stale");
    const PagePainter cancelled = [](QPagedPaintDevice& device) {
        QPainter painter(&device);
        painter.drawText(10, 10, QStringLiteral("half a page"));
        return -1;
    };
    EXPECT_FALSE(PrintToPdfFile(path, PdfPageSetup(), cancelled, &reason));
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_EQ(Bytes(path), kOldBytes);
    EXPECT_FALSE(PrintToPdfFile(dir.filePath(QStringLiteral("new.pdf")), PdfPageSetup(),
                                [](QPagedPaintDevice&) { return 0; }, &reason));
    EXPECT_EQ(Names(dir.path()), std::vector<QString>{QStringLiteral("out.pdf")});
}

struct Target
{
    const char* name;
    // Makes what stands at path; false when it cannot be made.
    std::function<bool(const QString& dir, const QString& path)> make;
    bool written;
    // Checks what is at path and beside it afterwards.
    std::function<void(const QString& dir, const QString& path)> check;
};

TEST(PdfPrinting, WhatStandsAtTheTargetIsReplacedWholeOrKept)
{
    const Target targets[] = {
        {"a file under a file-size limit smaller than the printout",
         [](const QString&, const QString& path) { return Write(path, kOldBytes); }, false,
         [](const QString& dir, const QString& path) {
             EXPECT_EQ(Bytes(path), kOldBytes);
             EXPECT_EQ(Names(dir), std::vector<QString>{QStringLiteral("out.pdf")});
         }},
        {"a link to another file",
         [](const QString& dir, const QString& path) {
             return Write(dir + QStringLiteral("/behind.pdf"), kOldBytes) &&
                    QFile::link(dir + QStringLiteral("/behind.pdf"), path);
         },
         true,
         [](const QString& dir, const QString& path) {
             EXPECT_FALSE(QFileInfo(path).isSymLink());
             EXPECT_TRUE(Bytes(path).startsWith("%PDF-"));
             EXPECT_EQ(Bytes(dir + QStringLiteral("/behind.pdf")), kOldBytes);
         }},
        {"a pipe nobody reads",
         [](const QString&, const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         false,
         [](const QString& dir, const QString& path) {
             struct stat st {};
             ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
             EXPECT_EQ(Names(dir), std::vector<QString>{QStringLiteral("out.pdf")});
         }},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        ASSERT_TRUE(t.make(dir.path(), path));
        QString reason;
        int pages = -7;
        bool written = false;
        {
            // Only the first row runs under the limit; it stays below what
            // the old file needs.
            std::unique_ptr<FileSizeLimit> limit;
            if (&t == &targets[0])
                limit = std::make_unique<FileSizeLimit>(2048);
            written = PrintToPdfFile(path, PdfPageSetup(), TextPages(4), &reason, &pages);
        }
        EXPECT_EQ(written, t.written);
        EXPECT_EQ(reason.isEmpty(), t.written) << reason.toStdString();
        EXPECT_EQ(pages, t.written ? 4 : 0);
        t.check(dir.path(), path);
    }
}

// An older printout at out.pdf in a folder of its own, and the print
// command aimed at it while this lives, its message boxes recorded.
struct PrintJobToFile
{
    PrintJobToFile()
        : path(dir.filePath(QStringLiteral("out.pdf"))),
          ready(dir.isValid() && Write(path, kOldBytes)),
          oldBox(SetMessageBoxHook([this](const QString& text, MsgButtons, MsgIcon) {
              boxes.push_back(text);
              return 1;
          })),
          oldPrint(SetPrintDialogHook([this](QPrinter& printer) {
              printer.setOutputFormat(QPrinter::PdfFormat);
              printer.setOutputFileName(path);
              return true;
          }))
    {
    }
    ~PrintJobToFile()
    {
        SetPrintDialogHook(oldPrint);
        SetMessageBoxHook(oldBox);
    }
    PrintJobToFile(const PrintJobToFile&) = delete;
    PrintJobToFile& operator=(const PrintJobToFile&) = delete;

    QTemporaryDir dir;
    const QString path;
    const bool ready;
    std::vector<QString> boxes;
    MessageBoxHook oldBox;
    PrintDialogHook oldPrint;
};

// The print command: a refused file is said as a refused save, with the
// path and the system's words, and no pages count as printed.
TEST(PdfPrinting, APrintJobThatCannotWriteItsFileSaysSo)
{
    PrintJobToFile job;
    ASSERT_TRUE(job.ready);
    const QString& path = job.path;
    const QTemporaryDir& dir = job.dir;
    std::vector<QString>& boxes = job.boxes;
    QPrinter printer;
    int refused = -1;
    {
        FileSizeLimit limit(2048);
        refused = RunPrintJob(printer, nullptr, dir.path(), TextPages(4));
    }
    EXPECT_EQ(refused, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Error: The PDF file could not be saved as\n") +
                                    QDir::toNativeSeparators(path) + QStringLiteral("\n\n")))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << boxes[0].toStdString();
    EXPECT_EQ(Bytes(path), kOldBytes);
    // The printer keeps no file to paint into: a later job cannot write
    // past the checked writer.
    EXPECT_TRUE(printer.outputFileName().isEmpty());

    // Without the limit the same job prints, laid out as the printer is.
    boxes.clear();
    printer.setPageOrientation(QPageLayout::Landscape);
    int width = 0, height = 0;
    const int pages = RunPrintJob(printer, nullptr, dir.path(), [&](QPagedPaintDevice& device) {
        width = device.width();
        height = device.height();
        return TextPages(2)(device);
    });
    EXPECT_EQ(pages, 2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_GT(width, height);
    EXPECT_EQ(Bytes(path).count("/Type /Page\n"), 2);
}

// The print command: a PDF in place whose folder could not be synced is
// printed, and said as in place but not made durable, with the file and
// the reason.
TEST(PdfPrinting, APrintoutInPlaceButNotDurableIsSaidSo)
{
    PrintJobToFile job;
    ASSERT_TRUE(job.ready);
    QPrinter printer;
    int pages = 0;
    {
        WholeFileCalls calls;
        calls.sync = filecalls::FolderSyncFails;
        const filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls> failing(calls);
        pages = RunPrintJob(printer, nullptr, job.dir.path(), TextPages(2));
    }
    EXPECT_EQ(pages, 2);
    ASSERT_EQ(job.boxes.size(), 1u);
    EXPECT_EQ(job.boxes[0], NotDurableMessage(job.path, QString::fromLocal8Bit(std::strerror(EIO))));
    EXPECT_EQ(Bytes(job.path).count("/Type /Page\n"), 2);
    EXPECT_EQ(Names(job.dir.path()), std::vector<QString>{QStringLiteral("out.pdf")});
}

} // namespace
