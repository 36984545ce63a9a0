/*
 * Asks whether to compact the database and does no compacting itself: the answer is the dialog's
 * result, Accepted for OK and Rejected for Cancel. The caller has to act on it.
 */
#include "shell/ui/CCompactDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CCompactDialog::CCompactDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("menu-data.html#compact")); // the page F1 opens
    setWindowTitle(QStringLiteral("Compact Database"));
    auto* text = new QLabel(QStringLiteral("Compacting the database removes storage used by "
                                           "deleted records.\n\nSelect 'OK' to compact the "
                                           "database."),
                            this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Escape also ends in reject, so leaving by the keyboard counts as Cancel.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}
