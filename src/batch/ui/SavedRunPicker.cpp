/*
 * Builds the filter box of the saved-run lists and reopens the run recordset for a filter and
 * order. The caller connects the button and passes the field texts on to OpenSavedRuns.
 */
#include "batch/ui/SavedRunPicker.h"

#include "batch/RunRestore.h"
#include "database/CRunSaveViewSet.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SavedRunFilterBox MakeSavedRunFilterBox(QWidget* parent, int buttonId, bool isDefault)
{
    SavedRunFilterBox f;
    f.box = new QGroupBox(QStringLiteral("Filter list by:"), parent);
    auto* layout = new QGridLayout(f.box);
    layout->addWidget(new QLabel(QStringLiteral("SIG/Sta:"), f.box), 0, 0);
    f.sig = new QLineEdit(f.box);
    f.sig->setObjectName(QStringLiteral("1459"));
    f.sig->setMaxLength(20); // what SIG_Station holds
    layout->addWidget(f.sig, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Description:"), f.box), 1, 0);
    f.desc = new QLineEdit(f.box);
    f.desc->setObjectName(QStringLiteral("1460"));
    f.desc->setMaxLength(120); // what a run's Description holds
    layout->addWidget(f.desc, 1, 1);
    f.button = new QPushButton(QStringLiteral("Filter list"), f.box);
    f.button->setObjectName(QString::number(buttonId));
    // A push button inside a dialog has autoDefault on from the start, so it is set for false as
    // well.
    f.button->setAutoDefault(isDefault);
    f.button->setDefault(isDefault);
    layout->addWidget(f.button, 0, 2, 2, 1);
    return f;
}

void OpenSavedRuns(CRunSaveViewSet& runs, const QString& sig, const QString& desc, bool reverse)
{
    runs.Close();
    runs.Open(Recordset::dynaset, RunListSql(sig, desc, reverse));
    // At the end right after opening means that no run matched. The second query drops both
    // filters but keeps the order; its list can still be empty when no run is saved.
    if (runs.IsEOF()) {
        runs.Close();
        runs.Open(Recordset::dynaset, RunListSql(QString(), QString(), reverse));
    }
}
