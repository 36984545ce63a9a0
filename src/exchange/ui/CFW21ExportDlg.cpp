/*
 * Lets the user pick a destination, a time format and whether gusts are included, then writes the
 * weather set to an FW21 file. Browsing stores the full path and shows a shortened one; OK checks
 * that a path exists, runs the export with the current choices and closes the dialog only if it
 * succeeded. The caller's weather set is used at that moment, so it must outlive the dialog.
 */
#include "exchange/ui/CFW21ExportDlg.h"

#include "database/CWxSet.h"
#include "database/common/ConstantTables.h"
#include "exchange/Fw21File.h"
#include "exchange/ui/ExportDialogParts.h"
#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"
#include "platform/draw/WaitCursor.h"
#include "shell/CVantrelApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFW21ExportDlg::CFW21ExportDlg(QWidget* parent, CWxSet* pWxSet) : QDialog(parent), m_pWxSet(pWxSet)
{
    setProperty("helpPage", QStringLiteral("records.html#export")); // the page F1 opens
    setWindowTitle(QStringLiteral("FW21 Export"));
    setObjectName(QStringLiteral("427"));
    m_wndFile = new QLineEdit(this);
    m_wndFile->setObjectName(QStringLiteral("1644"));
    // The box can't be typed in because it may show a shortened path; the path used for writing is
    // m_strFile.
    m_wndFile->setReadOnly(true);
    m_wndFile->setMinimumWidth(300);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("1645"));
    // Keeps the Enter key from pressing this button and opening the file dialog.
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    m_wndGusts = new QCheckBox(QStringLiteral("Include Wind Gusts:"), this);
    m_wndGusts->setObjectName(QStringLiteral("1021"));
    m_wndGusts->setLayoutDirection(Qt::RightToLeft);
    m_wndFormat = new QComboBox(this);
    m_wndFormat->setObjectName(QStringLiteral("1646"));
    // Each item carries its original index as data, because the sort below changes the positions
    // in the list.
    for (int i = 0; i < 4; ++i)
        m_wndFormat->addItem(g_strUtcFormatNames[i], i);
    m_wndFormat->model()->sort(0);
    // Nothing is selected at first, and SelectedForm then answers 0.
    m_wndFormat->setCurrentIndex(-1);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Destination:"), this), 0, 0);
    grid->addWidget(m_wndFile, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("ISO 8601 Time Format:"), this), 1, 0);
    grid->addWidget(m_wndFormat, 1, 1, 1, 2);
    grid->addWidget(m_wndGusts, 2, 0, 1, 1, Qt::AlignLeft);
    QDialogButtonBox* box = LayOutWithOkCancel(this, grid);

    connect(browse, &QPushButton::clicked, this, &CFW21ExportDlg::OnBrowse);
    connect(box, &QDialogButtonBox::accepted, this, &CFW21ExportDlg::OnOK);
}

int CFW21ExportDlg::SelectedForm() const
{
    return m_wndFormat->currentIndex() < 0 ? 0 : m_wndFormat->currentData().toInt();
}

void CFW21ExportDlg::SetFile(const QString& path)
{
    m_strFile = path;
    // The minimum width stands in while the box is still narrower than that: 300 leaves 288 for
    // the text. The middle is cut out, so the drive or root and the file name stay visible.
    const int width = std::max(m_wndFile->width(), m_wndFile->minimumWidth()) - 12;
    m_wndFile->setText(m_wndFile->fontMetrics().elidedText(path, Qt::ElideMiddle, width));
    m_wndFile->setToolTip(path);
}

void CFW21ExportDlg::OnBrowse()
{
    const QString path = AskSavePath(this, theApp.m_strDataDir, QStringLiteral("fw21"), QStringLiteral("Fire Weather Files (*.fw21)|*.fw21|All Files (*.*)|*.*||"));
    // An empty path means no file was chosen, and the earlier choice is kept.
    if (!path.isEmpty())
        SetFile(path);
}

void CFW21ExportDlg::OnOK()
{
    if (m_strFile.isEmpty()) {
        GetPrompt().Message(QStringLiteral("A destination file must be selected"));
        return;
    }
    QString error;
    // Stays false if the export throws, so a database error takes the same way out as a failed
    // write.
    bool bDone = false;
    try {
        // The wait cursor belongs to the try block, so it is gone before a message is shown.
        WaitCursor wait;
        bDone = WriteFw21File(*m_pWxSet, m_strFile, SelectedForm(), m_wndGusts->isChecked(), nullptr, &error);
    } catch (const DbException& e) {
        error = QStringLiteral("Error writing %1: %2").arg(m_strFile, e.m_strError);
    }
    // The dialog stays open after a failure, with the choices kept for another try.
    if (!bDone) {
        GetPrompt().Message(error, MsgIcon::Stop);
        return;
    }
    // A text left after a successful write is shown as a warning; the export still counts as
    // completed.
    if (!error.isEmpty())
        GetPrompt().Message(error, MsgIcon::Exclamation);
    theApp.SetLastFolder(m_strFile);
    GetPrompt().Message(QStringLiteral("FW21 export completed successfully"));
    accept();
}
