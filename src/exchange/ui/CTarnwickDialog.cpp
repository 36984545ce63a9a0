/*
 * Asks for a path and a wind choice and writes the working set's weather as a stream file, which
 * then opens in a text window. OnBrowse merely fills the path field; the writing waits for OnOK,
 * which takes whatever the field holds, typed or browsed. OnOK opens the dialog's own weather set
 * from the working set first and writes from it second. Errors from either step meet in one string
 * that is shown after the wait cursor is gone.
 */
#include "exchange/ui/CTarnwickDialog.h"

#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "exchange/WeatherStream.h"
#include "exchange/ui/ExportDialogParts.h"
#include "output/TextReport.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "shell/CVantrelApp.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The weather set is created on db and owned here, while workingSet is borrowed and may be null,
// which OnOK tests.
CTarnwickDialog::CTarnwickDialog(QWidget* parent, CVantrelSet* workingSet, Database* db)
    : QDialog(parent), m_pWorkingSet(workingSet), m_pWxSet(std::make_unique<CWxSet>(db))
{
    setProperty("helpPage", QStringLiteral("menu-weather.html#wxs")); // the page F1 opens
    setWindowTitle(QStringLiteral("Glimfen / Tarnwick WXS File"));
    setObjectName(QStringLiteral("289"));
    m_wndPath = new QLineEdit(this);
    m_wndPath->setObjectName(QStringLiteral("1623"));
    m_wndPath->setMinimumWidth(340);
    auto* browse = new QPushButton(QStringLiteral(">>>"), this);
    browse->setObjectName(QStringLiteral("1622"));
    // Keeps Enter for OK: an auto-default button would take it over when focused.
    browse->setAutoDefault(false);
    // Both wind radios have the dialog as parent, which makes them exclude each other without a
    // button group.
    m_wndAverage = new QRadioButton(QStringLiteral("Ten minute avg."), this);
    m_wndAverage->setObjectName(QStringLiteral("1062"));
    m_wndGusts = new QRadioButton(QStringLiteral("Gusts"), this);
    m_wndGusts->setObjectName(QStringLiteral("1063"));
    (m_bGusts ? m_wndGusts : m_wndAverage)->setChecked(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Select WXS Output File:"), this), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Location:"), this), 1, 0);
    grid->addWidget(m_wndPath, 1, 1);
    grid->addWidget(browse, 1, 2);
    auto* winds = new QHBoxLayout;
    winds->addWidget(m_wndAverage);
    winds->addWidget(m_wndGusts);
    winds->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Winds: "), this), 2, 0);
    grid->addLayout(winds, 2, 1, 1, 2);
    // The helper connects Cancel itself; OK is left to the connection below.
    QDialogButtonBox* box = LayOutWithOkCancel(this, grid);

    connect(browse, &QPushButton::clicked, this, &CTarnwickDialog::OnBrowse);
    connect(m_wndAverage, &QRadioButton::clicked, this, [this] { m_bGusts = !m_wndAverage->isChecked(); });
    connect(m_wndGusts, &QRadioButton::clicked, this, [this] { m_bGusts = m_wndGusts->isChecked(); });
    connect(box, &QDialogButtonBox::accepted, this, &CTarnwickDialog::OnOK);
}

// Defined here because the header merely declares CWxSet, and unique_ptr needs the complete type
// to delete it.
CTarnwickDialog::~CTarnwickDialog() = default;

// Starts in the data folder, not the last-used one. A cancel returns an empty path and leaves the
// field's text as it was.
void CTarnwickDialog::OnBrowse()
{
    const QString path = AskSavePath(this, theApp.m_strDataDir, QStringLiteral("wxs"), QStringLiteral("Glimfen / Tarnwick Weather Stream (*.wxs)|*.wxs|All Files (*.*)|*.*||"));
    if (!path.isEmpty())
        m_wndPath->setText(path);
}

// With "/data/p" as the data folder, a typed "run.wxs" becomes "/data/p/run.wxs", while an
// absolute path is used as it stands.
void CTarnwickDialog::OnOK()
{
    // Trimming makes a name of spaces alone count as blank.
    m_strPath = m_wndPath->text().trimmed();
    if (m_strPath.isEmpty()) {
        GetPrompt().Message(QStringLiteral("ERROR: WXS file name is blank."));
        return;
    }
    // A name typed without a folder is written in the project folder.
    if (QDir::isRelativePath(m_strPath) && !theApp.m_strDataDir.isEmpty())
        m_strPath = QDir(theApp.m_strDataDir).filePath(m_strPath);
    // ok decides between failure and success; error may hold text in both cases, as a warning when
    // ok is true.
    QString error;
    bool ok = false;
    try {
        WaitCursor wait;
        // The null test must come first, since the call dereferences the pointer. No working set
        // and no matching rows give the same message.
        if (!m_pWorkingSet || OpenWorkingSetStream(*m_pWxSet, *m_pWorkingSet) == 0) {
            error = QStringLiteral("ERROR: No matching weather observation records.\n Redefine Working Set "
                                   "Query. \n\n");
        } else {
            ok = WriteWorkingSetStream(*m_pWxSet, m_pWorkingSet->m_SIGStation, m_strPath, m_bGusts, nullptr,
                                       &error);
        }
    } catch (const DbException& e) {
        // The exception skipped the assignment, so ok is still false and the text is shown below.
        error = e.m_strError;
    }
    if (!ok) {
        GetPrompt().Message(error);
        return;
    }
    // Written, but its folder could not be synced.
    if (!error.isEmpty())
        GetPrompt().Message(error, MsgIcon::Exclamation);
    // The window keeps the file when it closes.
    OpenTextReport(m_strPath, QFileInfo(m_strPath).fileName(), false, QStringLiteral("menu-weather.html#wxs"));
    accept();
}
