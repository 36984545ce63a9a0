/*
 * Edits ten thresholds of one station's row, three in the first group box and seven in the second.
 * The table kRows drives the layout, and its row numbers index the edits, the amount spinners, the
 * loaded values and the values read back. exec loads the row into the controls once; OK checks the
 * typed numbers, then checks the thresholds together, and writes the row. The dialog closes on OK
 * once the write has succeeded.
 */
#include "stations/ui/CSowThresholdsDlg.h"

#include "database/CSowThresholdsSet.h"
#include "platform/controls/CNumSpinCtrl.h"
#include "platform/db/DbException.h"
#include "platform/ui/TypedNumberValidator.h"
#include "platform/text/TypedNumber.h"
#include "platform/feedback/Prompt.h"
#include "shell/WorkingSetForm.h"
#include "shell/ui/BuddySpin.h"

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QtNumeric>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// One line of the dialog: its label, the object names of its edit and spinner, and the kind of
// number it takes.
struct Row
{
    const char* label;
    const char* edit;
    const char* spin;
    int lower, upper; // integer rows; the amounts range 0.01 .. 20
    // Chooses the control: true gives a CNumSpinCtrl with two decimals, false a BuddySpin that
    // steps from lower to upper. Amount rows leave lower and upper at 0, and nothing reads them.
    bool amount;
};

// The order is shared with values in OnInitDialog and with the fixed indices in ControlValues.
// Moving or adding a row means changing both, along with the split after the third row and the
// array sizes.
const Row kRows[10] = {
    {"PCNT_Clear:", "1574", "1575", 0, 100, false},
    {"PCNT_Scattered:", "1576", "1577", 0, 100, false},
    {"PCNT_Broken:", "1578", "1579", 0, 100, false},
    {"1HR_Drizzle (in):", "1584", "1437", 0, 0, true},
    {"1HR_Rain (in):", "1585", "1438", 0, 0, true},
    {"1HR_Showers (in):", "1586", "1439", 0, 0, true},
    {"3HR_DUR_WetFlag (hr):", "1580", "1581", 1, 3, false},
    {"3HR_AMT_WetFlag (in):", "1587", "1440", 0, 0, true},
    {"24HR_DUR_WetFlag (hr):", "1582", "1583", 1, 24, false},
    {"24HR_AMT_WetFlag (in):", "1588", "1441", 0, 0, true},
};

} // namespace

CSowThresholdsDlg::CSowThresholdsDlg(QWidget* parent, CSowThresholdsSet* set)
    : QDialog(parent), m_pSet(set)
{
    setProperty("helpPage", QStringLiteral("menu-weather.html#sow-thresholds")); // the page F1 opens
    setWindowTitle(QStringLiteral("SOW and Wet Flag Thresholds"));
    setObjectName(QStringLiteral("383"));
    auto* first = new QGroupBox(QStringLiteral("SOW Thresholds (No 24 Hour Precip)"), this);
    auto* second =
        new QGroupBox(QStringLiteral("SOW && Wet Flag Thresholds (24 Hour Precip)"), this);
    auto* firstGrid = new QGridLayout(first);
    auto* secondGrid = new QGridLayout(second);
    for (int i = 0; i < 10; ++i) {
        const Row& r = kRows[i];
        QGroupBox* group = i < 3 ? first : second;
        QGridLayout* grid = i < 3 ? firstGrid : secondGrid;
        // Grid rows restart in the second group: table row 3 becomes its row 0, and table row 9
        // its row 6.
        const int row = i < 3 ? i : i - 3;
        auto* box = new QWidget(group);
        auto* lay = new QHBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(2);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QLatin1String(r.edit));
        edit->setFixedWidth(80);
        lay->addWidget(edit);
        if (r.amount) {
            edit->setValidator(new TypedNumberValidator(edit));
            auto* spin = new CNumSpinCtrl(box);
            spin->setObjectName(QLatin1String(r.spin));
            spin->m_decimals = 2;
            spin->m_trimZeros = false;
            spin->SetBuddy(edit);
            spin->SetRangeAndDelta(0.01, 20, 0.01);
            spin->setFixedSize(18, edit->sizeHint().height());
            lay->addWidget(spin);
            // Whole-number rows leave their entry null, and OnInitDialog uses that to tell the two
            // kinds apart.
            m_amounts[i] = spin;
        } else {
            // Whole numbers; the range binds the arrows, not what is typed.
            edit->setValidator(new TypedNumberValidator(-qInf(), qInf(), 0, edit));
            auto* spin = new BuddySpin(edit, box);
            spin->setObjectName(QLatin1String(r.spin));
            spin->SetRange(r.lower, r.upper);
            spin->setFixedSize(18, edit->sizeHint().height());
            lay->addWidget(spin);
        }
        lay->addStretch();
        m_edits[i] = edit;
        grid->addWidget(new QLabel(QString::fromUtf8(r.label), group), row, 0);
        grid->addWidget(box, row, 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSowThresholdsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(buttons);
}

void CSowThresholdsDlg::OnInitDialog()
{
    // A second exec on the same object keeps what was typed instead of loading the row again.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    CSowThresholdsSet& s = *m_pSet;
    m_strStation = s.m_SIG_Station;
    // The whole numbers are widened to double so that one array can hold all ten. They are cast
    // back to long for display, so a stored 75 shows as 75 with no decimals.
    const double values[10] = {double(s.m_PCNT_Clear),       double(s.m_PCNT_Scattered),
                               double(s.m_PCNT_Broken),      s.m_1HR_Drizzle,
                               s.m_1HR_Rain,                 s.m_1HR_Showers,
                               double(s.m_3HR_DUR_WetFlag),  s.m_3HR_AMT_WetFlag,
                               double(s.m_24HR_DUR_WetFlag), s.m_24HR_AMT_WetFlag};
    for (int i = 0; i < 10; ++i) {
        if (m_amounts[i])
            m_amounts[i]->SetPos(values[i]);
        else
            m_edits[i]->setText(QString::number(long(values[i])));
    }
}

int CSowThresholdsDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

SowThresholdValues CSowThresholdsDlg::ControlValues() const
{
    // Read as OK took them (TakeTypedNumbers): an empty box is 0.
    const auto i = [this](int k) { return long(ReadTyped(m_edits[k]->text(), true).value); };
    const auto d = [this](int k) { return ReadTyped(m_edits[k]->text()).value; };
    SowThresholdValues v;
    v.clear = i(0);
    v.scattered = i(1);
    v.broken = i(2);
    v.drizzle = d(3);
    v.rain = d(4);
    v.showers = d(5);
    v.dur3 = i(6);
    v.amt3 = d(7);
    v.dur24 = i(8);
    v.amt24 = d(9);
    return v;
}

void CSowThresholdsDlg::accept()
{
    // This has to come first, since ControlValues reads the text without looking for a refusal. A
    // false result leaves the dialog open with the row untouched.
    if (!TakeTypedNumbers(this))
        return;
    const SowThresholdValues v = ControlValues();
    // An empty text means the values passed. Otherwise it is the message to show, and the user can
    // correct the boxes and press OK again.
    const QString refusal = CheckSowThresholds(v);
    if (!refusal.isEmpty()) {
        GetPrompt().Message(refusal);
        return;
    }
    try {
        CSowThresholdsSet& s = *m_pSet;
        // The fields are assigned between Edit and Update, after both checks, so refused input
        // does not reach the record.
        s.Edit();
        s.m_PCNT_Clear = v.clear;
        s.m_PCNT_Scattered = v.scattered;
        s.m_PCNT_Broken = v.broken;
        s.m_1HR_Drizzle = v.drizzle;
        s.m_1HR_Rain = v.rain;
        s.m_1HR_Showers = v.showers;
        s.m_3HR_DUR_WetFlag = v.dur3;
        s.m_3HR_AMT_WetFlag = v.amt3;
        s.m_24HR_DUR_WetFlag = v.dur24;
        s.m_24HR_AMT_WetFlag = v.amt24;
        s.Update();
        s.Requery();
    } catch (const DbException& e) {
        // Drops the pending edit so that the next OK can begin with Edit again. The controls keep
        // what was typed.
        m_pSet->CancelUpdate();
        ReportDBException(e);
        return;
    }
    QDialog::accept();
}
