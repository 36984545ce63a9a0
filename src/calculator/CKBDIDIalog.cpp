/*
 * Computes a drought index from five inputs and keeps those inputs in the calculator settings. One
 * table of inputs drives the layout, the loading, the check of typed text and the limiting of
 * values. Calculate and Apply both check the typed text, read the inputs into members and compute,
 * in that order; Apply then stores the inputs and closes. Closing the window stores them as well,
 * without that check, and relies on Input to bring values into range.
 */
#include "CKBDIDIalog.h"

#include "CKetrion2App.h"
#include "ControlIds.h"

#include "platform/controls/CNumSpinCtrl.h"
#include "platform/text/CFormat.h"
#include "platform/text/TypedNumber.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// One input row: its label, the ids of the edit and its spin control, and how the number is
// limited and shown. The lower limit is 0 for each input.
struct KbdiInput
{
    const char* caption;
    int edit, spin;
    double upper, step;
    int decimals;
    bool trim;
};

// Each caption must end in a colon, since TakeTypedInputs cuts off the last character to get the
// name for its messages.
const KbdiInput kInputs[] = {
    {"Previous Day's KBDI:", KbdiDlgId::PreviousKBDI, KbdiDlgId::PreviousKBDISpin, 2000, 1, 0,
     true},
    {"Current Day's Rainfall:", KbdiDlgId::Rainfall, KbdiDlgId::RainfallSpin, 500, 0.1, 2, false},
    {"Max Temperature:", KbdiDlgId::MaxTemp, KbdiDlgId::MaxTempSpin, 200, 1, 0, true},
    {"Cumulative Precip:", KbdiDlgId::CumPrecip, KbdiDlgId::CumPrecipSpin, 500, 0.1, 2, false},
    {"Average Annual Precip:", KbdiDlgId::AnnualPrecip, KbdiDlgId::AnnualPrecipSpin, 500, 0.1, 2,
     false},
};

// Cuts off the fraction, so 98.7 gives 98. Values outside the int range are held at its ends
// because converting them directly is undefined, and NaN is tested first because it would fail
// both comparisons.
int Truncate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

// Holds the value within the float range, since converting a larger double is undefined. NaN fails
// both comparisons and passes through.
float ToFloat(double value)
{
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

} // namespace

CKBDIDIalog::CKBDIDIalog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("KBDI Calculator"));

    auto* grid = new QGridLayout;
    int row = 0;
    for (const KbdiInput& in : kInputs) {
        auto* edit = m_items.Add(in.edit, new QLineEdit);
        auto* spin = m_items.Add(in.spin, new CNumSpinCtrl);
        spin->SetBuddy(edit);
        // textEdited reports changes by the user and not those made by setText, so m_typed holds
        // the fields whose text needs checking.
        connect(edit, &QLineEdit::textEdited, this, [this, id = in.edit] { m_typed.insert(id); });
        grid->addWidget(new QLabel(QString::fromLatin1(in.caption)), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(spin, row++, 2);
    }
    auto* result = m_items.Add(KbdiDlgId::Result, new QLineEdit);
    result->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Calculated KBDI:")), row, 0);
    grid->addWidget(result, row, 1);

    auto* calculate =
        m_items.Add(KbdiDlgId::Calculate, new QPushButton(QStringLiteral("Calculate")));
    calculate->setAutoDefault(false);
    m_apply = m_items.Add(IDOK, new QPushButton(QStringLiteral("Apply")));
    m_apply->setDefault(true);
    // Apply becomes available after the first Calculate whose inputs were accepted.
    m_apply->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(calculate);
    buttons->addStretch();
    buttons->addWidget(m_apply);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(calculate, &QPushButton::clicked, this, &CKBDIDIalog::OnCalculate);
    connect(m_apply, &QPushButton::clicked, this, &CKBDIDIalog::OnApply);

    OnInitDialog();
}

// Expects the id of an edit listed in kInputs; another id gives null, which the callers do not
// test for. The cast holds because the constructor registers a CNumSpinCtrl under each spin id.
CNumSpinCtrl* CKBDIDIalog::SpinFor(int editId) const
{
    for (const KbdiInput& in : kInputs)
        if (in.edit == editId)
            return static_cast<CNumSpinCtrl*>(GetDlgItem(in.spin));
    return nullptr;
}

void CKBDIDIalog::OnInitDialog()
{
    // Without an application or its settings, the members keep the values they already have.
    if (const CKetrion2App* app = CKetrion2App::Instance(); app && app->m_pSettings) {
        const CalculatorSettings& s = *app->m_pSettings;
        m_nPrevKBDI = s.m_nKBDIPrev;
        m_dCumPrecip = s.m_fCumPrecip;
        m_dAnnualPrecip = s.m_fAnnualPrecip;
        m_dRainfall = s.m_fRainfall;
        m_nMaxTemp = s.m_nMaxTemp;
    }
    // The values are matched to the inputs by position, so this order must follow kInputs.
    const double values[] = {double(m_nPrevKBDI), m_dRainfall, double(m_nMaxTemp), m_dCumPrecip,
                             m_dAnnualPrecip};
    int i = 0;
    for (const KbdiInput& in : kInputs) {
        CNumSpinCtrl* spin = SpinFor(in.edit);
        spin->m_decimals = in.decimals;
        spin->m_trimZeros = in.trim;
        spin->SetRangeAndDelta(0, in.upper, in.step);
        spin->SetPos(values[i++]);
    }
}

double CKBDIDIalog::Input(int editId) const
{
    // The drought step works in whole numbers: a value beyond the input's
    // range (from the settings file; a typed one is refused before) is taken
    // at the range's end, and the edit shows what was used.
    CNumSpinCtrl* spin = SpinFor(editId);
    const double value = spin->GetPos();
    for (const KbdiInput& in : kInputs) {
        if (in.edit != editId)
            continue;
        // A stored rainfall of 700 is used as 500, and NaN as 0. NaN needs its own test because
        // std::clamp would return it unchanged; it also differs from 0, so the edit is corrected
        // too.
        const double used = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, in.upper);
        if (used != value)
            spin->SetPos(used);
        return used;
    }
    return value;
}

bool CKBDIDIalog::TakeTypedInputs()
{
    for (const KbdiInput& in : kInputs) {
        // Fields the user has not typed in are skipped; Input limits their values when they are
        // read.
        if (!m_typed.contains(in.edit))
            continue;
        auto* edit = static_cast<QLineEdit*>(GetDlgItem(in.edit));
        const TypedNumberReading typed = ReadTyped(edit->text());
        const bool number = typed.kind == TypedNumberReading::Number;
        // Both ends are allowed: a maximum temperature of 200 passes and 201 is refused.
        if (number && typed.value >= 0 && typed.value <= in.upper)
            continue;
        QString name = QString::fromLatin1(in.caption);
        name.chop(1); // the colon
        // In the words of the main dialog's own checks.
        CalcMessageBox(this, number ? QStringLiteral("Error: %1 must be between 0 and %2").arg(name).arg(in.upper)
                                    : NotANumber(name, typed));
        // The check stops at the first bad field and selects its text, so that typing replaces it.
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

void CKBDIDIalog::ReadInputs()
{
    m_dAnnualPrecip = Input(KbdiDlgId::AnnualPrecip);
    m_dCumPrecip = Input(KbdiDlgId::CumPrecip);
    // Temperature and previous index are whole numbers, so 85.9 is used as 85.
    m_nMaxTemp = Truncate(Input(KbdiDlgId::MaxTemp));
    m_dRainfall = Input(KbdiDlgId::Rainfall);
    m_nPrevKBDI = Truncate(Input(KbdiDlgId::PreviousKBDI));
}

void CKBDIDIalog::Compute()
{
    // The casts to short lose nothing after ReadInputs, whose limits of 200 and 2000 lie well
    // below 32767.
    m_nKBDIResult = m_tarvex.iCalcKBDI(m_dRainfall, static_cast<short>(m_nMaxTemp), m_dCumPrecip,
                                       static_cast<short>(m_nPrevKBDI), m_dAnnualPrecip);
    static_cast<QLineEdit*>(GetDlgItem(KbdiDlgId::Result))
        ->setText(CFormat("%ld", long(m_nKBDIResult)));
}

void CKBDIDIalog::OnCalculate()
{
    if (!TakeTypedInputs())
        return;
    ReadInputs();
    Compute();
    m_apply->setEnabled(true);
}

void CKBDIDIalog::OnApply()
{
    // The index handed over is the one of the inputs being stored, also when
    // they were changed after the last Calculate.
    if (!TakeTypedInputs())
        return;
    ReadInputs();
    Compute();
    StoreToSettings();
    done(QDialog::Accepted);
}

void CKBDIDIalog::StoreToSettings()
{
    CKetrion2App* app = CKetrion2App::Instance();
    if (!app || !app->m_pSettings)
        return;
    CalculatorSettings& s = *app->m_pSettings;
    // The controls are read again instead of the members, because OnClose comes here without
    // ReadInputs and the members could be out of date.
    s.m_nKBDIPrev = Truncate(Input(KbdiDlgId::PreviousKBDI));
    s.m_fCumPrecip = ToFloat(Input(KbdiDlgId::CumPrecip));
    s.m_fAnnualPrecip = ToFloat(Input(KbdiDlgId::AnnualPrecip));
    s.m_fRainfall = ToFloat(Input(KbdiDlgId::Rainfall));
    s.m_nMaxTemp = Truncate(Input(KbdiDlgId::MaxTemp));
}

void CKBDIDIalog::OnClose()
{
    StoreToSettings();
}

void CKBDIDIalog::closeEvent(QCloseEvent* event)
{
    // Closing the window keeps the inputs for next time but computes no new index.
    OnClose();
    QDialog::closeEvent(event);
}
