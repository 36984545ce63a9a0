/*
 * Asks the user to pick one of two ways to import a station, or to skip it. The caller supplies
 * the message and both choices; Import stores the pick in m_nAnswer and accepts, while skipping
 * rejects and stores nothing, so the answer counts only after an accepted dialog.
 */
#include "exchange/ui/CImportWRCCDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CImportWRCCDialog::CImportWRCCDialog(const QString& message, const QString& first,
                                     const QString& second, QWidget* parent)
    : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("import.html#wrcc")); // the page F1 opens
    setWindowTitle(QStringLiteral("WRCC Data Import"));
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("1609"));
    text->setWordWrap(true);
    text->setMinimumWidth(340);
    m_pFirst = new QRadioButton(first, this);
    m_pFirst->setObjectName(QStringLiteral("1606"));
    // Radio buttons with the same parent exclude each other, so checking one at the start means
    // Import always finds a choice.
    m_pFirst->setChecked(true);
    m_pSecond = new QRadioButton(second, this);
    m_pSecond->setObjectName(QStringLiteral("1607"));
    auto* import = new QPushButton(QStringLiteral("Import"), this);
    import->setObjectName(QStringLiteral("1"));
    import->setDefault(true);
    auto* skip = new QPushButton(QStringLiteral("Skip this station"), this);
    skip->setObjectName(QStringLiteral("2"));
    connect(import, &QPushButton::clicked, this, &CImportWRCCDialog::OnImport);
    connect(skip, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import);
    buttons->addWidget(skip);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_pFirst);
    layout->addWidget(m_pSecond);
    layout->addLayout(buttons);
}

void CImportWRCCDialog::OnImport()
{
    // 0 stands for the first choice, 1 for the second; it is stored before accept closes the
    // dialog.
    m_nAnswer = m_pSecond->isChecked() ? 1 : 0;
    accept();
}
