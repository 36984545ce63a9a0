/*
 * Builds the station form, loads it from the caller's recordset and writes it back to the same
 * recordset on OK. The constructor creates and connects the widgets, then Load fills the lookup
 * lists and, for an existing station, the row's values. OnOK settles typed numbers, validates, and
 * has WriteStation copy the boxes into the recordset's fields before the row is saved. Most lists
 * carry their key at the start of the item text, so loading searches by prefix and saving cuts the
 * key off again. A changed observation hour sends the save through a progress window.
 */
#include "stations/ui/CEditStationDialog.h"

#include "database/CCountySet.h"
#include "database/CObsAgySet.h"
#include "database/CSIGStationSet.h"
#include "database/CStateSet.h"
#include "database/CStnTypeSet.h"
#include "platform/controls/CNumSpinCtrl.h"
#include "platform/db/DbException.h"
#include "platform/ui/TypedNumberValidator.h"
#include "platform/db/SqlText.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/text/TypedNumber.h"
#include "shell/CVantrelApp.h"
#include "stations/StationEdits.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>
#include <type_traits>

namespace {

// The first letter is the key: Load finds the item by it and WriteStation stores it, so each entry
// needs its own letter. There is no M entry; a row holding M would show nothing chosen.
const char* const kFuelModels[] = {
    "A - Western Annual Grasses", "B - California Chaparral", "C - Pine-Grass Savanna",
    "D - Southern Rough", "E - Hardwood Litter (Winter)", "F - Intermediate Brush",
    "G - Short-Needle (Heavy Dead)", "H - Short-Needle (Normal Dead)", "I - Heavy Slash",
    "J - Intermediate Slash", "K - Light Slash", "L - Western Perennial Grasses", "N - Sawgrass",
    "O - High Pocosin", "P - Southern Pine Plantation", "Q - Alaskan Black Spruce",
    "R - Hardwood Litter (Summer)", "S - Tundra", "T - Sagebrush-Grass", "U - Western Pines",
    "V - Grass (2016)", "W - Grass-Shrub (2016)", "X - Brush (2016)", "Y - Timber (2016)",
    "Z - Slash/Blowdown (2016)"};
// The order here is shared by m_maxSC, m_humid and the field arrays in Load and WriteStation.
// Index 1 means W in all of them, so a change of order has to be made everywhere at once.
const char kModern[5] = {'V', 'W', 'X', 'Y', 'Z'};
// Characters a list shows when closed.
constexpr int kComboChars = 26;

// A list's drop-down as wide as its widest item.
void FitDropDown(QComboBox* box)
{
    QAbstractItemView* list = box->view();
    // sizeHintForColumn measures the widest item now in the list, so this must run again after the
    // items change. The scroll bar's width is added so that it does not cover the text.
    list->setMinimumWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width());
}

QComboBox* Combo(QWidget* parent, const QStringList& items = {})
{
    auto* box = new QComboBox(parent);
    box->addItems(items);
    // QComboBox selects the first item added to an empty list. Resetting to -1 keeps "nothing
    // chosen" distinct from a real choice.
    box->setCurrentIndex(-1);
    return box;
}

QSpinBox* Spin(QWidget* parent, int lo, int hi)
{
    auto* spin = new QSpinBox(parent);
    // QSpinBox clamps setValue to this range: with 0 to 800, a value of 900 would show as 800.
    spin->setRange(lo, hi);
    return spin;
}

// A numeric spin with its buddy edit, in one row widget.
CNumSpinCtrl* NumSpin(QWidget* parent, double lo, double hi, double step, int decimals,
                      QWidget** row)
{
    // The caller puts this row widget into its form and keeps the returned spin for reading and
    // setting the value. The edit and the spin are children of the row, so they are destroyed with
    // it.
    auto* box = new QWidget(parent);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(box);
    edit->setValidator(new TypedNumberValidator(lo, hi, decimals, edit));
    auto* spin = new CNumSpinCtrl(box);
    lay->addWidget(edit, 1);
    lay->addWidget(spin);
    lay->setSpacing(2);
    spin->setFixedSize(18, edit->sizeHint().height());
    spin->m_decimals = decimals;
    spin->m_trimZeros = false;
    spin->SetBuddy(edit);
    spin->SetRangeAndDelta(lo, hi, step);
    *row = box;
    return spin;
}

// The first item that begins with text; -1 when none.
int FindPrefix(const QComboBox* box, const QString& text, Qt::CaseSensitivity cs = Qt::CaseInsensitive)
{
    // Every string starts with the empty string, so without this test a blank field would select
    // the first item.
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(text, cs))
            return i;
    return -1;
}

// An empty text stays empty text, not NULL.
QString Stored(const QString& text)
{
    // A combo with nothing chosen returns a null QString from currentText(), and left() keeps it
    // null. Text fields are passed through here before they reach the recordset.
    return text.isNull() ? QStringLiteral("") : text;
}

// Reads the key back from the start of an item: "007 Name" with 3 characters gives 7, and "4 -
// Wet" with 1 gives 4. Text that is empty or not a number gives 0, so a list with nothing chosen
// is stored as 0 by callers that don't test the index first.
long LeadingNumber(const QString& text, int chars)
{
    return text.left(chars).trimmed().toLong();
}

QDate ToQDate(const DateTime& d)
{
    // A date that is missing or invalid is shown as today, the same start value the constructor
    // gives the date boxes.
    if (d.GetStatus() != DateTime::valid)
        return QDate::currentDate();
    return QDate(d.GetYear(), d.GetMonth(), d.GetDay());
}

// The catalogue's dates are days: no time of day is stored with them, so an
// OK that changed nothing writes what was there.
DateTime FromQDate(const QDate& d)
{
    return DateTime(d.year(), d.month(), d.day(), 0, 0, 0);
}

} // namespace

CEditStationDialog::CEditStationDialog(QWidget* parent, CSIGStationSet* stations, bool isNew)
    : QDialog(parent), m_pStations(stations), m_bIsNew(isNew)
{
    setWindowTitle(QStringLiteral("Station Information"));
    setProperty("helpPage", QStringLiteral("stations.html#information")); // the page F1 opens
    m_id = new QLineEdit(this);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(20);
    m_stnType = Combo(this);
    QStringList models;
    for (const char* m : kFuelModels)
        models << QLatin1String(m);
    m_fuelModel = Combo(this, models);
    m_use88 = new QCheckBox(this);
    m_obsAgy = Combo(this);
    m_obsUnit = new QLineEdit(this);
    m_obsUnit->setMaxLength(20);
    QWidget *latRow, *lonRow, *precipRow, *fmRow;
    m_lat = NumSpin(this, -180, 180, 0.01, 5, &latRow);
    m_lon = NumSpin(this, -180, 180, 0.01, 5, &lonRow);
    m_state = Combo(this);
    m_county = Combo(this);
    m_elevation = Spin(this, 0, 30000);
    m_avgPrecip = NumSpin(this, 0, 200, 0.1, 2, &precipRow);
    m_aspect = Combo(this, {"0 - Flat/None", "1 - NE", "2 - E", "3 - SE", "4 - S", "5 - SW",
                            "6 - W", "7 - NW", "8 - N"});
    m_slopePos = Combo(this, {"L - Lower", "M - Mid", "U - Upper"});
    m_slopeCls = Combo(this, {"1 : 0 - 25%", "2 : 26 - 40%", "3 : 41 - 55%", "4 : 56 - 75%",
                              "5 : > 75%"});
    m_climateCls = Combo(this, {"1 - Arid - Semiarid", "2 - Subhumid", "3 - Subhumid - Humid",
                                "4 - Wet"});
    m_zolt = Combo(this, {"1", "2", "3", "4", "5", "6", "8", "9", "10"});
    m_greenUp = new QDateEdit(this);
    m_freeze = new QDateEdit(this);
    m_dormant = new QDateEdit(this);
    for (QDateEdit* d : {m_greenUp, m_freeze, m_dormant}) {
        // Only month and day are shown, but the box still holds the year. A loaded date therefore
        // goes back with its own year, and a new station's dates get the current one.
        d->setDisplayFormat(QStringLiteral("M/d"));
        d->setDate(QDate::currentDate());
    }
    m_herbAnnual = new QCheckBox(this);
    m_fm1eq10 = new QCheckBox(this);
    m_deciduous = new QCheckBox(this);
    m_start1000 = NumSpin(this, 0, 100, 1, 2, &fmRow);
    m_startKBDI = Spin(this, 0, 800);
    m_useDormant = new QCheckBox(this);
    m_useStick = new QCheckBox(this);
    m_regObs = Combo(this, {"12", "13", "14"});
    m_wrcc = new QLineEdit(this);
    m_wrcc->setMaxLength(4);
    m_nesdis = new QLineEdit(this);
    m_nesdis->setMaxLength(8);
    m_timeZone = Combo(this);
    m_kbdiThreshold = Spin(this, 0, 800);
    m_mxd = new QLineEdit(this);
    m_mxd->setValidator(new TypedNumberValidator(0, 999, 0, m_mxd));
    // Start values for a new station, and for an existing one whose column is NULL, since Load
    // skips NULL columns.
    m_avgPrecip->SetBuddyValue(0);
    m_start1000->SetBuddyValue(0);

    // Two columns, the second ending in the NFDRS4 group, so that the dialog
    // fits a 1024 x 768 screen in any face.
    auto* left = new QFormLayout;
    left->setRowWrapPolicy(QFormLayout::DontWrapRows);
    left->addRow(QStringLiteral("Station ID:"), m_id);
    left->addRow(QStringLiteral("Name:"), m_name);
    left->addRow(QStringLiteral("Station Type:"), m_stnType);
    left->addRow(QStringLiteral("NFDRS Fuel Model:"), m_fuelModel);
    left->addRow(QStringLiteral("Use 88 NFDRS Fuel Model:"), m_use88);
    left->addRow(QStringLiteral("Observing Agency:"), m_obsAgy);
    left->addRow(QStringLiteral("Agency Unit:"), m_obsUnit);
    left->addRow(QStringLiteral("Latitude (Deg):"), latRow);
    left->addRow(QStringLiteral("Longitude (Deg):"), lonRow);
    left->addRow(QStringLiteral("State:"), m_state);
    left->addRow(QStringLiteral("County:"), m_county);
    left->addRow(QStringLiteral("Elevation (ft):"), m_elevation);
    left->addRow(QStringLiteral("Average Precip: (in):"), precipRow);
    left->addRow(QStringLiteral("Aspect:"), m_aspect);
    left->addRow(QStringLiteral("Slope Position:"), m_slopePos);
    left->addRow(QStringLiteral("Slope Class:"), m_slopeCls);
    left->addRow(QStringLiteral("Climate Class:"), m_climateCls);
    left->addRow(QStringLiteral("ZOLT Region:"), m_zolt);
    left->addRow(QStringLiteral("Green Up Date:"), m_greenUp);
    left->addRow(QStringLiteral("Earliest Freeze Date:"), m_freeze);

    auto* right = new QFormLayout;
    right->setRowWrapPolicy(QFormLayout::DontWrapRows);
    right->addRow(QStringLiteral("Herbs are Annuals:"), m_herbAnnual);
    right->addRow(QStringLiteral("FM 1 = FM 10 (88 Only):"), m_fm1eq10);
    right->addRow(QStringLiteral("Deciduous Shrubs (88 Only):"), m_deciduous);
    right->addRow(QStringLiteral("Start FM 1000:"), fmRow);
    right->addRow(QStringLiteral("Start KBDI:"), m_startKBDI);
    right->addRow(QStringLiteral("Use Brush Dormant Date:"), m_useDormant);
    right->addRow(QString(), m_dormant);
    right->addRow(QStringLiteral("Use Weighed 10-Hr Sticks"), m_useStick);
    right->addRow(QStringLiteral("Regular Scheduled Obs Hour:"), m_regObs);
    right->addRow(QStringLiteral("WRCC ID:"), m_wrcc);
    right->addRow(QStringLiteral("NESDIS ID:"), m_nesdis);
    right->addRow(QStringLiteral("Time Zone Offset:"), m_timeZone);
    right->addRow(QStringLiteral("KBDI Threshold:"), m_kbdiThreshold);
    right->addRow(QStringLiteral("Moisture of Extinction Override (%):"), m_mxd);

    auto* group = new QGroupBox(QStringLiteral("NFDRS4 Specific"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Fuel Model"), group), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Max SC"), group), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Humid"), group), 0, 2);
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString(QLatin1Char(kModern[i])), group), i + 1, 0);
        m_maxSC[i] = Spin(group, 1, 300);
        m_maxSC[i]->setAccessibleName(QStringLiteral("Max SC %1").arg(QLatin1Char(kModern[i])));
        m_humid[i] = new QCheckBox(group);
        grid->addWidget(m_maxSC[i], i + 1, 1);
        grid->addWidget(m_humid[i], i + 1, 2);
    }
    grid->setVerticalSpacing(2);
    auto* second = new QVBoxLayout;
    second->addLayout(right);
    second->addWidget(group);
    second->addStretch();

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(18);
    columns->addLayout(second);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* top = new QVBoxLayout(this);
    top->addLayout(columns);
    top->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &CEditStationDialog::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Every change of the state index rebuilds the county list, whether it comes from the user or
    // from code. Load has to block this signal while it fills the states.
    connect(m_state, &QComboBox::currentIndexChanged, this, [this] { FillCountyList(); });
    connect(m_useDormant, &QCheckBox::toggled, m_dormant, &QWidget::setEnabled);
    connect(m_use88, &QCheckBox::toggled, this, [this](bool on) {
        m_fm1eq10->setEnabled(on);
        m_deciduous->setEnabled(on);
    });
    // The start moisture follows a class the user chooses at once, not only
    // when the box is left.
    connect(m_climateCls, &QComboBox::activated, this, [this] { OnClimateClassKillFocus(); });
    // QComboBox has no signal for losing focus, so eventFilter watches for the event.
    m_climateCls->installEventFilter(this);

    // Load comes after the connections, so a box it checks also enables the fields that depend on
    // it. FitCombos has to follow Load because it measures the items Load adds.
    Load();
    FitCombos();
    KeepTypedNumbers(this);
}

bool CEditStationDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_climateCls && event->type() == QEvent::FocusOut)
        OnClimateClassKillFocus();
    // The event is passed on rather than consumed, so the combo still handles its own loss of
    // focus.
    return QDialog::eventFilter(watched, event);
}

void CEditStationDialog::OnClimateClassKillFocus()
{
    if (m_climateCls->currentIndex() < 0)
        return;
    // Class 1 gives 10, class 3 gives 5 * 3 + 5 = 20 and class 4 gives 25. The result replaces
    // whatever the start moisture box held.
    const long cls = LeadingNumber(m_climateCls->currentText(), 1);
    m_start1000->SetBuddyValue(double(5 * cls + 5));
}

void CEditStationDialog::Load()
{
    CSIGStationSet& s = *m_pStations;
    NFDRS2016Model& model = theApp.m_nfdrs2016;
    const long scm[5] = {s.m_SCM_V, s.m_SCM_W, s.m_SCM_X, s.m_SCM_Y, s.m_SCM_Z};
    // IsFieldNull identifies a column by the address of its member, so the addresses are kept
    // beside the copied values, in kModern's order.
    const void* scmField[5] = {&s.m_SCM_V, &s.m_SCM_W, &s.m_SCM_X, &s.m_SCM_Y, &s.m_SCM_Z};
    const int humid[5] = {s.m_MX_Humid_V, s.m_MX_Humid_W, s.m_MX_Humid_X, s.m_MX_Humid_Y,
                          s.m_MX_Humid_Z};
    const void* humidField[5] = {&s.m_MX_Humid_V, &s.m_MX_Humid_W, &s.m_MX_Humid_X,
                                 &s.m_MX_Humid_Y, &s.m_MX_Humid_Z};
    for (int i = 0; i < 5; ++i) {
        const bool scmDefault = m_bIsNew || s.IsFieldNull(scmField[i]);
        const bool humidDefault = m_bIsNew || s.IsFieldNull(humidField[i]);
        // model refers to the application's own object, not a copy. It is switched to this letter
        // only when a default is needed, and its values must be read before the next pass switches
        // it again.
        if (scmDefault || humidDefault)
            model.SetFuelModel(kModern[i]);
        m_maxSC[i]->setValue(scmDefault ? model.m_nSCM : int(scm[i]));
        m_humid[i]->setChecked(humidDefault ? model.m_bHumid : humid[i] != 0);
    }

    // Shared by the agency and station type lists: text builds an item and key gives the number
    // compared with the stored one. The first match wins, and a new station passes select as
    // false, so nothing is chosen. A database error ends the list early and the dialog still
    // opens.
    auto fill = [](QComboBox* box, auto& set, auto text, auto key, long selected, bool select) {
        int chosen = -1;
        try {
            set.Open();
            for (; !set.IsEOF(); set.MoveNext()) {
                box->addItem(text(set));
                if (select && chosen < 0 && key(set) == selected)
                    chosen = box->count() - 1;
            }
        } catch (const DbException&) {
        }
        // Done even when no row matched, because adding the first item has already selected it.
        box->setCurrentIndex(chosen);
    };
    Database* db = s.m_pDatabase;
    {
        CObsAgySet agy(db);
        agy.m_strSort = QStringLiteral("[WxAgy]");
        fill(m_obsAgy, agy,
             [](CObsAgySet& r) { return QStringLiteral("%1 - %2").arg(r.m_WxAgy).arg(r.m_AgencyDescr); },
             [](CObsAgySet& r) { return r.m_WxAgy; }, s.m_ObsAgy, !m_bIsNew);
    }
    {
        CStnTypeSet type(db);
        type.m_strSort = QStringLiteral("[StnType]");
        fill(m_stnType, type,
             [](CStnTypeSet& r) { return QStringLiteral("%1 - %2").arg(r.m_StnType).arg(r.m_TypeDescr); },
             [](CStnTypeSet& r) { return r.m_StnType; }, s.m_StnType, !m_bIsNew);
    }
    {
        // Adding the first state and setting the index below would each emit currentIndexChanged
        // and run a county query. The list is built once instead, by the direct call further down.
        const QSignalBlocker block(m_state);
        CStateSet states(db);
        states.m_strSort = QStringLiteral("[State]");
        int chosen = -1;
        try {
            states.Open();
            for (; !states.IsEOF(); states.MoveNext()) {
                m_state->addItem(states.m_State);
                if (!m_bIsNew && chosen < 0 && states.m_State == s.m_State)
                    chosen = m_state->count() - 1;
            }
        } catch (const DbException&) {
        }
        m_state->setCurrentIndex(chosen);
    }
    if (!m_bIsNew) {
        FillCountyList();
        // Counties are listed with three digits, so 7 has to be looked up as "007". The list must
        // already hold the counties of the station's state.
        if (!s.IsFieldNull(&s.m_County))
            m_county->setCurrentIndex(FindPrefix(m_county, CFormat("%03ld", s.m_County)));
    }
    // The offset is kept as item data, and it is all that gets stored. Where two zones share an
    // offset, findData returns the first of them when the station is opened again.
    for (const TimeZoneInfo& z : theApp.m_TimeZones.m_zones)
        m_timeZone->addItem(CFormat("UTC %d %s-%s", z.m_nUtcOffset, z.m_strAbbrev.c_str(),
                                              z.m_strName.c_str()),
                            z.m_nUtcOffset);
    m_timeZone->setCurrentIndex(-1);

    if (!m_bIsNew) {
        m_id->setText(s.m_StationID);
        // The ID is fixed once a station exists; WriteStation likewise sets it only on a new row.
        m_id->setReadOnly(true);
        m_name->setText(s.m_Name.trimmed());
        m_fuelModel->setCurrentIndex(FindPrefix(m_fuelModel, s.m_NFDRSFM.left(1)));
        m_use88->setChecked(s.m_Use88 != 0);
        m_obsUnit->setText(s.m_ObsUnit);
        // A NULL number leaves its box at the start value, so the content of a NULL member is
        // never shown.
        if (!s.IsFieldNull(&s.m_LatDegrees))
            m_lat->SetBuddyValue(s.m_LatDegrees);
        if (!s.IsFieldNull(&s.m_LonDegrees))
            m_lon->SetBuddyValue(s.m_LonDegrees);
        if (!s.IsFieldNull(&s.m_Elevation))
            m_elevation->setValue(int(s.m_Elevation));
        if (!s.IsFieldNull(&s.m_AvgPrecip))
            m_avgPrecip->SetBuddyValue(s.m_AvgPrecip);
        m_aspect->setCurrentIndex(FindPrefix(m_aspect, s.m_Aspect.trimmed()));
        m_slopePos->setCurrentIndex(FindPrefix(m_slopePos, s.m_PsnOnSlope.trimmed()));
        m_slopeCls->setCurrentIndex(FindPrefix(m_slopeCls, QString::number(s.m_SlopeCls)));
        // setCurrentIndex does not emit activated, so choosing the class here does not overwrite
        // the stored start moisture with the one derived from the class.
        m_climateCls->setCurrentIndex(FindPrefix(m_climateCls, QString::number(s.m_ClimateCls)));
        // The region number is not the list index: the list goes from 6 to 8, so region 8 sits at
        // index 6. A region outside the list leaves nothing chosen.
        for (int i = 0; i < m_zolt->count(); ++i)
            if (m_zolt->itemText(i) == QString::number(s.m_TolvaRegion))
                m_zolt->setCurrentIndex(i);
        m_greenUp->setDate(ToQDate(s.m_GreenJulian));
        m_freeze->setDate(ToQDate(s.m_FreezeJulian));
        m_herbAnnual->setChecked(s.m_HerbAnnual != 0);
        m_fm1eq10->setChecked(s.m_FM1Eq10 != 0);
        m_deciduous->setChecked(s.m_Deciduous != 0);
        if (!s.IsFieldNull(&s.m_Start1000))
            m_start1000->SetBuddyValue(s.m_Start1000);
        if (!s.IsFieldNull(&s.m_StartKBDI))
            m_startKBDI->setValue(int(s.m_StartKBDI));
        // NULL counts as off here, while for the weighed sticks below NULL counts as on.
        m_useDormant->setChecked(!s.IsFieldNull(&s.m_UseDormant) && s.m_UseDormant != 0);
        // Without a valid dormant date the box shows 9/16 rather than the current day ToQDate
        // would give. The year is not visible in the box.
        m_dormant->setDate(s.m_DormantJulian.GetStatus() == DateTime::valid
                               ? ToQDate(s.m_DormantJulian)
                               : QDate(2007, 9, 16));
        m_useStick->setChecked(s.IsFieldNull(&s.m_UseStick) || s.m_UseStick != 0);
        m_regObs->setCurrentIndex(FindPrefix(
            m_regObs, QString::number(s.IsFieldNull(&s.m_RegSchedObs) ? kDefaultRegularObsHour
                                                                      : s.m_RegSchedObs)));
        m_wrcc->setText(s.m_WRCC_ID);
        m_nesdis->setText(s.m_NESDIS_ID);
        if (!s.IsFieldNull(&s.m_TimeZoneOffset))
            m_timeZone->setCurrentIndex(m_timeZone->findData(int(s.m_TimeZoneOffset)));
        if (!s.IsFieldNull(&s.m_KBDIThreshold))
            m_kbdiThreshold->setValue(s.m_KBDIThreshold);
        if (!s.IsFieldNull(&s.m_MXD_Override))
            m_mxd->setText(QString::number(s.m_MXD_Override));
    } else {
        // A station observes at the default hour until told otherwise.
        m_regObs->setCurrentIndex(FindPrefix(m_regObs, QString::number(kDefaultRegularObsHour)));
    }
    // toggled fires only on a change, and setChecked(false) on an unchecked box changes nothing.
    // The dependent fields start out enabled, so their state is set here explicitly.
    m_dormant->setEnabled(m_useDormant->isChecked());
    m_fm1eq10->setEnabled(m_use88->isChecked());
    m_deciduous->setEnabled(m_use88->isChecked());
    // Taken after the last SetBuddyValue, since WriteStation treats any difference from these
    // readings as an edit. Code that sets one of the four boxes during loading belongs above this
    // loop.
    for (int i = 0; i < 4; ++i)
        m_shownAtLoad[i] = NumberBoxes()[i]->GetPos();
}

std::array<CNumSpinCtrl*, 4> CEditStationDialog::NumberBoxes() const
{
    // The order is a contract with WriteStation, which calls kept with 0 for latitude, 1 for
    // longitude, 2 for precipitation and 3 for start moisture. m_shownAtLoad uses the same
    // indexes.
    return {m_lat, m_lon, m_avgPrecip, m_start1000};
}

void CEditStationDialog::FitCombos()
{
    for (QComboBox* box : findChildren<QComboBox*>()) {
        // With this policy the closed width comes from kComboChars and not from the items, so a
        // long agency or county name cannot widen the column.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(kComboChars);
        FitDropDown(box);
    }
}

void CEditStationDialog::FillCountyList()
{
    // Cleared before the state is tested, so with no state chosen the list ends up empty instead
    // of showing another state's counties.
    m_county->clear();
    const QString state = m_state->currentText().trimmed();
    if (state.isEmpty())
        return;
    CCountySet counties(m_pStations->m_pDatabase);
    counties.m_strFilter = QStringLiteral("[State] = ") + SqlQuote(state);
    counties.m_strSort = QStringLiteral("[CountyID]");
    try {
        counties.Open();
        for (; !counties.IsEOF(); counties.MoveNext())
            m_county->addItem(
                CFormat("%03ld ", counties.m_CountyID) + counties.m_CountyName);
    } catch (const DbException&) {
    }
    // Undoes the automatic choice of the first county. After a change of state the user has to
    // pick one; Load selects the stored one itself.
    m_county->setCurrentIndex(-1);
    // The items are new, so the width measured by FitCombos no longer applies.
    FitDropDown(m_county);
}

bool CEditStationDialog::Validate()
{
    // An empty message means the entries are accepted. m_bIsNew is passed along because a new ID
    // and an existing one are not checked under the same conditions.
    const QString msg = ValidateStation(m_pStations->m_pDatabase, m_bIsNew, m_id->text(),
                                        m_name->text());
    if (msg.isEmpty())
        return true;
    GetPrompt().Message(msg);
    return false;
}

void CEditStationDialog::OnOK()
{
    // Typed numbers are settled first, and if that fails neither the validation nor the write
    // runs.
    if (!TakeTypedNumbers(this) || !Validate())
        return;
    try {
        WriteStation();
    } catch (const DbException& e) {
        // After a failed write the dialog stays open with the entries still in its boxes; accept()
        // is reached only when WriteStation returns normally.
        ReportDBException(e);
        return;
    }
    accept();
}

void CEditStationDialog::WriteStation()
{
    WaitCursor wait;
    CSIGStationSet& s = *m_pStations;
    long oldHour = 0;
    bool oldNull = true;
    if (m_bIsNew) {
        s.AddNew();
    } else {
        // The old hour is copied before the field is overwritten below, because both the hour to
        // store and the choice to re-flag depend on it. A new station keeps oldNull true.
        oldNull = s.IsFieldNull(&s.m_RegSchedObs);
        oldHour = s.m_RegSchedObs;
        s.Edit();
    }
    if (m_bIsNew)
        s.m_StationID = m_id->text();
    s.m_Name = m_name->text().trimmed();
    // Two characters cover one- and two-digit keys: "4 - ..." yields "4 ", which is trimmed to 4.
    s.m_StnType = LeadingNumber(m_stnType->currentText(), 2);
    s.m_NFDRSFM = Stored(m_fuelModel->currentText().left(1));
    s.m_Use88 = m_use88->isChecked() ? 1 : 0;
    s.m_ObsAgy = LeadingNumber(m_obsAgy->currentText(), 2);
    s.m_ObsUnit = Stored(m_obsUnit->text());
    // A box left as it was loaded keeps the stored value, which may hold more
    // decimals than the box shows: an OK that changed nothing changes nothing.
    const auto kept = [this, &s](int box, auto& field) {
        const double shown = NumberBoxes()[box]->GetPos();
        // Both readings come from GetPos, so an untouched box compares exactly equal. A stored
        // 45.1234567 shown with five decimals keeps all its digits, because the field is not
        // assigned. A new row or a NULL field always takes the shown value.
        if (m_bIsNew || s.IsFieldNull(&field) || shown != m_shownAtLoad[box])
            field = static_cast<std::remove_reference_t<decltype(field)>>(shown);
    };
    kept(0, s.m_LatDegrees);
    kept(1, s.m_LonDegrees);
    s.m_State = Stored(m_state->currentText().left(2));
    // With no county chosen, a new row gets NULL and an existing row keeps its stored number.
    if (m_county->currentIndex() >= 0)
        s.m_County = LeadingNumber(m_county->currentText(), 3);
    else if (m_bIsNew)
        s.SetFieldNull(&s.m_County);
    if (m_bIsNew)
        s.SetFieldNull(&s.m_Site);
    s.m_Elevation = m_elevation->value();
    kept(2, s.m_AvgPrecip);
    s.m_Aspect = Stored(m_aspect->currentText().left(1));
    s.m_PsnOnSlope = Stored(m_slopePos->currentText().left(1));
    s.m_SlopeCls = LeadingNumber(m_slopeCls->currentText(), 1);
    s.m_ClimateCls = LeadingNumber(m_climateCls->currentText(), 1);
    s.m_TolvaRegion = LeadingNumber(m_zolt->currentText(), 2);
    s.m_GreenJulian = FromQDate(m_greenUp->date());
    s.m_FreezeJulian = FromQDate(m_freeze->date());
    s.m_HerbAnnual = m_herbAnnual->isChecked() ? 1 : 0;
    s.m_FM1Eq10 = m_fm1eq10->isChecked() ? 1 : 0;
    s.m_Deciduous = m_deciduous->isChecked() ? 1 : 0;
    kept(3, s.m_Start1000);
    s.m_StartKBDI = m_startKBDI->value();
    s.m_UseDormant = m_useDormant->isChecked() ? 1 : 0;
    s.m_DormantJulian = FromQDate(m_dormant->date());
    s.m_UseStick = m_useStick->isChecked() ? 1 : 0;
    s.m_RegSchedObs = RegularObsHourToStore(m_regObs->currentText(), m_bIsNew, oldNull, oldHour);
    s.m_WRCC_ID = Stored(m_wrcc->text());
    s.m_NESDIS_ID = Stored(m_nesdis->text());
    // The pointers follow kModern's order, as in Load, so that row i of the grid goes to the
    // fields of the same letter.
    long* scm[5] = {&s.m_SCM_V, &s.m_SCM_W, &s.m_SCM_X, &s.m_SCM_Y, &s.m_SCM_Z};
    int* humid[5] = {&s.m_MX_Humid_V, &s.m_MX_Humid_W, &s.m_MX_Humid_X, &s.m_MX_Humid_Y,
                     &s.m_MX_Humid_Z};
    for (int i = 0; i < 5; ++i) {
        *scm[i] = m_maxSC[i]->value();
        *humid[i] = m_humid[i]->isChecked() ? 1 : 0;
    }
    // As with the county, no choice means NULL on a new row and no change on an existing one.
    if (m_timeZone->currentIndex() >= 0)
        s.m_TimeZoneOffset = short(m_timeZone->currentData().toInt());
    else if (m_bIsNew)
        s.SetFieldNull(&s.m_TimeZoneOffset);
    s.m_KBDIThreshold = short(m_kbdiThreshold->value());
    const QString mxd = m_mxd->text().trimmed();
    // A blank box clears the override to NULL rather than storing 0. Text that does not read as a
    // number leaves the field alone.
    if (mxd.isEmpty())
        s.SetFieldNull(&s.m_MXD_Override);
    else if (const TypedNumberReading r = ReadTyped(mxd, true); r.kind == TypedNumberReading::Number)
        s.m_MXD_Override = short(r.value);
    // By now s holds the new hour. Old 13 and new 13 takes the short path, old 13 and new 12
    // re-flags, and a row whose hour was NULL re-flags whatever the new hour is.
    const bool reflag = m_bIsNew || oldNull || s.m_RegSchedObs != oldHour;
    if (!reflag) {
        WriteStationRow(s.m_pDatabase, s, m_bIsNew, oldHour, oldNull);
        return;
    }
    // The re-flag goes through every hourly row of the station.
    std::exception_ptr error;
    // Cancel is disabled for the whole job, so the user cannot stop it between rows. Any exception
    // is kept in error and not thrown through RunWithProgress.
    RunWithProgress(QStringLiteral("Saving station"), [&](ProgressSink& sink) {
        sink.EnableCancel(false);
        sink.SetText(QStringLiteral("Setting daily observations of %1").arg(s.m_StationID));
        try {
            WriteStationRow(s.m_pDatabase, s, m_bIsNew, oldHour, oldNull);
        } catch (...) {
            error = std::current_exception();
            return false;
        }
        return true;
    });
    // Rethrown with its original type, so OnOK's DbException handler works the same on both save
    // paths.
    if (error)
        std::rethrow_exception(error);
}
