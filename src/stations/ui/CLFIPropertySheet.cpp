#include "stations/ui/CLFIPropertySheet.h"

#include "database/CLFISet.h"
#include "platform/controls/CNumSpinCtrl.h"
#include "platform/db/DbException.h"
#include "platform/ui/TypedNumberValidator.h"
#include "platform/text/TypedNumber.h"
#include "shell/ui/BuddySpin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtNumeric>

namespace {

struct NumericControl
{
    const char* edit;
    const char* spin;
    double lower, upper, step;
    int decimals;
};

// Edit and spin ids, range, step and decimals of a field on a page.
NumericControl ControlOf(LFIGroup g, LFIField f)
{
    const bool general = g == LFIGroup::General;
    switch (f) {
    case kLfiTMinMin:
        return {"1525", "1526", -5, 20, 0.1, 1};
    case kLfiTMinMax:
        return {"1527", "1528", -5, 20, 0.1, 1};
    case kLfiVPDMin:
        return {"1529", "1530", 0, 8000, 10, 1};
    case kLfiVPDMax:
        return {"1531", "1532", 0, 8000, 10, 1};
    case kLfiDaylenMin:
        return {"1533", "1534", 36000, 50400, 10, 1};
    case kLfiDaylenMax:
        return {"1535", "1536", 36000, 50400, 10, 1};
    case kLfiPcpMin:
        return {"1542", general ? "1543" : "1551", 0, 10, 0.1, 1};
    case kLfiPcpMax:
        return general ? NumericControl{"1544", "1545", 0, 10, 0.1, 1}
                       : NumericControl{"1552", "1553", 0, 10, 0.1, 1};
    case kLfiDaysAvg:
        return {"1537", "1538", 10, 31, 1, 0};
    case kLfiPcpDays:
        return {"1540", "1541", 2, 60, 1, 0};
    case kLfiFMMin:
        return {"1549", "1550", g == LFIGroup::Herb ? 30.0 : 50.0,
                g == LFIGroup::Herb ? 250.0 : 200.0, 1, 1};
    case kLfiFMMax:
        return {"1547", "1548", g == LFIGroup::Herb ? 30.0 : 50.0,
                g == LFIGroup::Herb ? 250.0 : 200.0, 1, 1};
    case kLfiMaxGSI:
        return {"1543", "1544", 0.01, 1, 0.01, 2};
    case kLfiGreenup:
        return {"1545", "1546", 0, 1, 0.01, 2};
    default:
        return {};
    }
}

bool IsDayCount(LFIField f)
{
    return f == kLfiDaysAvg || f == kLfiPcpDays;
}

QPushButton* TwoLineButton(const QString& text, const char* id, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(id));
    b->setAutoDefault(false);
    b->setMinimumHeight(b->sizeHint().height());
    return b;
}

} // namespace

CLFIPage::CLFIPage(LFIGroup group, CLFISet* set, QWidget* parent)
    : QWidget(parent), m_group(group), m_pSet(set), m_values(LFIConstructionValues(group))
{
    // One edit (and its arrows) per numeric field.
    const auto field = [this](LFIField f) {
        const NumericControl ctl = ControlOf(m_group, f);
        auto* box = new QWidget(this);
        auto* lay = new QHBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(2);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QLatin1String(ctl.edit));
        edit->setMinimumWidth(70);
        lay->addWidget(edit, 1);
        if (IsDayCount(f)) {
            // Numbers only; the range binds the arrows, not what is typed.
            edit->setValidator(new TypedNumberValidator(-qInf(), qInf(), 0, edit));
            auto* spin = new BuddySpin(edit, box);
            spin->setObjectName(QLatin1String(ctl.spin));
            spin->SetRange(int(ctl.lower), int(ctl.upper));
            spin->setFixedSize(18, edit->sizeHint().height());
            lay->addWidget(spin);
        } else {
            edit->setValidator(new TypedNumberValidator(edit));
            auto* spin = new CNumSpinCtrl(box);
            spin->setObjectName(QLatin1String(ctl.spin));
            spin->m_decimals = ctl.decimals;
            spin->m_trimZeros = false;
            spin->SetBuddy(edit);
            spin->SetRangeAndDelta(ctl.lower, ctl.upper, ctl.step);
            spin->setFixedSize(18, edit->sizeHint().height());
            lay->addWidget(spin);
            m_spins[f] = spin;
            connect(spin, &CNumSpinCtrl::deltaPos, this, [this] { SetModified(); });
        }
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!m_bShowing)
                SetModified();
        });
        m_edits[f] = edit;
        return box;
    };

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("Min"), this), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Max"), this), 0, 2, Qt::AlignHCenter);
    int row = 1;
    const auto pair = [&](const QString& label, LFIField lo, LFIField hi) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field(lo), row, 1);
        grid->addWidget(field(hi), row, 2);
        ++row;
    };
    const auto single = [&](const QString& label, LFIField f) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field(f), row, 1);
        ++row;
    };
    pair(QStringLiteral("Temp Min Index (C):"), kLfiTMinMin, kLfiTMinMax);
    pair(QStringLiteral("VPD Index (Pa):"), kLfiVPDMin, kLfiVPDMax);
    pair(QStringLiteral("Day Length Index (sec):"), kLfiDaylenMin, kLfiDaylenMax);
    if (m_group != LFIGroup::General) {
        pair(m_group == LFIGroup::Herb ? QStringLiteral("Herb FM (%):")
                                       : QStringLiteral("Woody FM (%):"),
             kLfiFMMin, kLfiFMMax);
        single(QStringLiteral("Max GSI (for scaling):"), kLfiMaxGSI);
        single(QStringLiteral("Greenup Threshold:"), kLfiGreenup);
    }

    m_vpdUsage = new QComboBox(this);
    m_vpdUsage->setObjectName(QStringLiteral("1641"));
    m_vpdUsage->addItems({QStringLiteral("VPD Max"), QStringLiteral("VPD Avg")});
    grid->addWidget(new QLabel(QStringLiteral("VPD Usage:"), this), row, 0);
    grid->addWidget(m_vpdUsage, row, 1);
    ++row;
    connect(m_vpdUsage, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bShowing)
            SetModified();
    });
    single(QStringLiteral("GSI Running Average length (days):"), kLfiDaysAvg);

    m_rtPrecip = new QCheckBox(QStringLiteral("Running Total Precipitation (in):"), this);
    m_rtPrecip->setObjectName(QStringLiteral("1021"));
    grid->addWidget(m_rtPrecip, row, 0);
    grid->addWidget(field(kLfiPcpMin), row, 1);
    grid->addWidget(field(kLfiPcpMax), row, 2);
    ++row;
    connect(m_rtPrecip, &QCheckBox::clicked, this, &CLFIPage::OnRTPrecipCheck);
    single(QStringLiteral("Running Total Precipitation Days:"), kLfiPcpDays);
    grid->setColumnStretch(3, 1);

    m_standard = TwoLineButton(QStringLiteral("Load\nStandard Defaults"), "1521", this);
    m_saved = TwoLineButton(QStringLiteral("Load\nSaved Defaults"), "1524", this);
    m_saveDefaults = TwoLineButton(QStringLiteral("Save\nAs Defaults"), "1539", this);
    connect(m_standard, &QPushButton::clicked, this, &CLFIPage::OnLoadStandardDefaults);
    connect(m_saved, &QPushButton::clicked, this, &CLFIPage::OnLoadSavedDefaults);
    connect(m_saveDefaults, &QPushButton::clicked, this, &CLFIPage::OnSaveAsDefaults);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_standard);
    buttons->addWidget(m_saved);
    buttons->addWidget(m_saveDefaults);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    layout->addStretch();
}

void CLFIPage::showEvent(QShowEvent* event)
{
    if (!m_bShown) {
        m_bShown = true;
        OnInitPage();
    }
    QWidget::showEvent(event);
}

void CLFIPage::OnInitPage()
{
    try {
        if (m_pSet && m_pSet->IsOpen() && !m_pSet->IsEOF())
            ReadLFIGroup(*m_pSet, m_group, m_values);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    ShowValues();
}

void CLFIPage::ShowValues()
{
    m_bShowing = true;
    for (int f = 0; f < kLfiFieldCount; ++f) {
        QLineEdit* edit = m_edits[f];
        if (!edit)
            continue;
        if (!m_values[f])
            edit->clear();
        else if (m_spins[f])
            m_spins[f]->SetPos(*m_values[f]);
        else
            edit->setText(QString::number(long(*m_values[f])));
    }
    m_vpdUsage->setCurrentIndex(m_values[kLfiUseVPDAvg].value_or(0) != 0 ? 1 : 0);
    m_rtPrecip->setChecked(m_values[kLfiUseRTPrecip].value_or(0) != 0);
    EnablePrecip();
    m_bShowing = false;
}

LFIValues CLFIPage::ControlValues() const
{
    LFIValues v;
    for (int f = 0; f < kLfiFieldCount; ++f) {
        const QLineEdit* edit = m_edits[f];
        if (!edit)
            continue;
        // What the sheet took (TakeTypedNumbers); an empty box has no value.
        const TypedNumberReading r = ReadTyped(edit->text());
        if (r.kind == TypedNumberReading::Number)
            v[f] = r.value;
    }
    v[kLfiUseVPDAvg] = m_vpdUsage->currentIndex() == 1 ? 1.0 : 0.0;
    v[kLfiUseRTPrecip] = m_rtPrecip->isChecked() ? 1.0 : 0.0;
    return v;
}

void CLFIPage::OnApply()
{
    if (!m_bShown || !m_pSet || m_pSet->IsEOF())
        return;
    WriteLFIGroup(*m_pSet, m_group, ControlValues());
    m_bModified = false;
}

void CLFIPage::SetModified()
{
    m_bModified = true;
    emit modified();
}

void CLFIPage::EnablePrecip()
{
    const bool on = m_rtPrecip->isChecked();
    for (LFIField f : {kLfiPcpMin, kLfiPcpMax, kLfiPcpDays}) {
        m_edits[f]->setEnabled(on);
        m_edits[f]->parentWidget()->setEnabled(on);
    }
}

void CLFIPage::OnRTPrecipCheck()
{
    m_values[kLfiUseRTPrecip] = m_rtPrecip->isChecked() ? 1.0 : 0.0;
    EnablePrecip();
    SetModified();
}

void CLFIPage::OnLoadStandardDefaults()
{
    m_values = LFIStandardValues(m_group);
    ShowValues();
    SetModified();
}

void CLFIPage::OnLoadSavedDefaults()
{
    try {
        m_values = ControlValues();
        LoadLFIDefaults(m_pSet->m_pDatabase, m_group, m_values);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    ShowValues();
    SetModified();
}

void CLFIPage::OnSaveAsDefaults()
{
    if (!TakeTypedNumbers(this))
        return;
    try {
        SaveLFIDefaults(m_pSet->m_pDatabase, m_group, ControlValues());
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    if (m_group == LFIGroup::General)
        SetModified();
}

CLFIPropertySheet::CLFIPropertySheet(const QString& caption, QWidget* parent, Database* db,
                                     const QString& sigStation)
    : QDialog(parent), m_pSet(std::make_unique<CLFISet>(db))
{
    setProperty("helpPage", QStringLiteral("menu-options.html#gsi")); // the page F1 opens
    setWindowTitle(caption);
    PrepareLFIRow(*m_pSet, sigStation);

    m_tabs = new QTabWidget(this);
    m_pages = {new CLFIGeneralPage(m_pSet.get(), m_tabs), new CLFIHerbPage(m_pSet.get(), m_tabs),
               new CLFIWoodyPage(m_pSet.get(), m_tabs)};
    m_tabs->addTab(m_pages[0], QStringLiteral("GSI Options"));
    m_tabs->addTab(m_pages[1], QStringLiteral("GSI Herb FM Options"));
    m_tabs->addTab(m_pages[2], QStringLiteral("GSI Woody FM Options"));

    auto* box = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    m_apply = box->button(QDialogButtonBox::Apply);
    m_apply->setEnabled(false);
    connect(box, &QDialogButtonBox::accepted, this, &CLFIPropertySheet::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CLFIPropertySheet::reject);
    connect(m_apply, &QPushButton::clicked, this, &CLFIPropertySheet::OnApply);
    for (CLFIPage* page : m_pages)
        connect(page, &CLFIPage::modified, this, [this] { m_apply->setEnabled(true); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(box);
}

CLFIPropertySheet::~CLFIPropertySheet() = default;

bool CLFIPropertySheet::OnApply()
{
    // A number refused keeps the sheet open on its box.
    if (!TakeTypedNumbers(this))
        return false;
    try {
        for (CLFIPage* page : m_pages)
            page->OnApply();
        m_apply->setEnabled(false);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    return true;
}

void CLFIPropertySheet::accept()
{
    if (OnApply())
        QDialog::accept();
}
