/*
 * Shows the saved winds options as radio buttons and check boxes, and on OK reads them back, runs
 * the report and opens its windows. The controls are held in arrays whose indexes are also the
 * option numbers, so the constructor and Options must agree on that order. The dialog closes after
 * a run that gave output; otherwise it stays open for another try.
 */
#include "hourly/ui/CWindRoseDialog.h"

#include "database/CVantrelSet.h"
#include "hourly/ui/WindRoseWindows.h"
#include "output/TextReport.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "shell/ui/CMainFrame.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QRadioButton>
#include <QVBoxLayout>

CWindRoseDialog::CWindRoseDialog(QWidget* parent, CVantrelSet* workingSet) : QDialog(parent), m_pSet(workingSet)
{
    setObjectName(QStringLiteral("354"));
    setProperty("helpPage", QStringLiteral("winds.html#options")); // the page F1 opens
    setWindowTitle(QStringLiteral("Winds report options"));
    WindOptions o;
    // If the saved options cannot be read, the error is reported and the dialog is built from the
    // default-constructed ones.
    try {
        o = WindOptions::Saved(workingSet);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    auto* layout = new QVBoxLayout(this);
    auto* types = new QGroupBox(QStringLiteral("Wind Record Types"), this);
    auto* typeLayout = new QVBoxLayout(types);
    const char* typeNames[3] = {"Ten Minute Average", "Gusts", "Both Ten Minute Average and Gusts"};
    const int typeIds[3] = {1062, 1063, 1185};
    for (int i = 0; i < 3; ++i) {
        m_types[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(typeNames[i]), types);
        m_types[static_cast<size_t>(i)]->setObjectName(QString::number(typeIds[i]));
        typeLayout->addWidget(m_types[static_cast<size_t>(i)]);
    }
    // The wind type is the index of its button: 0 is the ten minute average, 1 gusts and 2 both. A
    // new type has to keep the names, the ids and this numbering in step.
    m_types[static_cast<size_t>(o.windsType)]->setChecked(true);
    layout->addWidget(types);

    auto* hours = new QGroupBox(QStringLiteral("Diurnal wind filters..."), this);
    auto* hourLayout = new QVBoxLayout(hours);
    const char* checkNames[7] = {"0000 - 0300 hrs", "0400 - 0700 hrs", "0800 - 1100 hrs",
                                 "1200 - 1500 hrs (and daily observations)", "1600 - 1900 hrs", "2000 - 2300 hrs",
                                 "Split into individual windrose graphs"};
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(checkNames[i]), hours);
        // The boxes are named 1520 to 1526. Indexes 0 to 5 are the hour periods and 6 is the split
        // option, which is set apart by a little space; Value and SetValue use the same indexes.
        box->setObjectName(QString::number(1520 + i));
        box->setChecked(o.Value(i) != 0);
        if (i == 6)
            hourLayout->addSpacing(6);
        hourLayout->addWidget(box);
        m_checks[static_cast<size_t>(i)] = box;
    }
    layout->addWidget(hours);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWindRoseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWindRoseDialog::reject);
    layout->addWidget(buttons);
}

WindOptions CWindRoseDialog::Options() const
{
    WindOptions o;
    for (int i = 0; i < 7; ++i)
        o.SetValue(i, m_checks[static_cast<size_t>(i)]->isChecked() ? 1 : 0);
    // Radio buttons in one group box exclude each other, so at most one index is taken. With none
    // checked, windsType keeps its default.
    for (int i = 0; i < 3; ++i)
        if (m_types[static_cast<size_t>(i)]->isChecked())
            o.windsType = i;
    return o;
}

void CWindRoseDialog::accept()
{
    WaitCursor wait;
    const WindOptions o = Options();
    std::optional<WindsOutput> out;
    // The dialog is disabled while the report runs and must be enabled again on both ways out,
    // after an exception and after a normal return.
    setEnabled(false);
    try {
        out = RunWindsReport(*m_pSet, o);
    } catch (const DbException& e) {
        setEnabled(true);
        ReportDBException(e);
        return;
    }
    setEnabled(true);
    // No output means there is nothing to open, so the dialog stays up with the options as set.
    if (!out)
        return;
    for (const WindRoseData& rose : out->roses)
        OpenWindRoseWindow(rose);
    // A split run can open several roses, so the windows are cascaded. This comes before the two
    // text reports are opened, which are therefore not part of it.
    if (o.split)
        if (CMainFrame* main = CMainFrame::Get())
            main->CascadeWindows();
    const QString id = m_pSet->m_SIGStation;
    const QString page = QStringLiteral("winds.html#tables");
    OpenTextReport(out->speedPath, id + QStringLiteral(" - Wind Speed vs Wind Direction"), true, page);
    OpenTextReport(out->frequencyPath, id + QStringLiteral(" - Wind Frequency Table"), true, page);
    QDialog::accept();
}
