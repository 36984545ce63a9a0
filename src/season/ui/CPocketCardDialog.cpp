/*
 * Collects everything a pocket card needs and saves it, with two helper dialogs for the background
 * percentages and for picking a fire. The main constructor fills the controls from the current
 * card record or from defaults, and Input gathers them again into one PocketCardInput. accept
 * validates that structure, asks about a missing bitmap, stores the card and only then sets the
 * results for the caller. The percentages have no control in the main dialog and live in members
 * that OnGraphBackground updates. Variables are reselected by name whenever their lists are
 * refilled.
 */
#include "season/ui/CPocketCardDialog.h"

#include "database/CFiresSet.h"
#include "database/CPocketCardSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedNumberValidator.h"
#include "platform/draw/WaitCursor.h"
#include "season/ui/SeasonDialogSupport.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/VariableOrderButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Makes a spin box whose starting value is forced into its limits: a stored temperature of 0 with
// limits 1 to 130 starts at 1. The argument low must not exceed high, or std::clamp has no defined
// result.
QSpinBox* Spin(QWidget* parent, int low, int high, int value)
{
    auto* spin = new QSpinBox(parent);
    // A new spin box accepts only 0 to 99, so the range goes first; a year such as 1990 would
    // otherwise be cut to 99.
    spin->setRange(low, high);
    spin->setValue(std::clamp(value, low, high));
    KeepTypedInteger(spin);
    return spin;
}

// The colour is pasted into a style sheet, so a gradient expression works as well as a plain
// colour.
QLabel* Swatch(QWidget* parent, const char* colour)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(48, 20);
    label->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black;").arg(QLatin1String(colour)));
    return label;
}

} // namespace

// ---- Graph background ----

CPcBgDiaolg::CPcBgDiaolg(QWidget* parent, int redYellow, int yellow, int greenYellow)
    : QDialog(parent), m_nRedYellowPct(redYellow), m_nYellowPct(yellow), m_nGreenYellowPct(greenYellow)
{
    setProperty("helpPage", QStringLiteral("pocket-card.html#options")); // the page F1 opens
    setWindowTitle(QStringLiteral("Graph Background"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Color"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Vertical Percent"), this), 0, 1);
    // Out-of-range values are let through so that OK can name the fault.
    m_pRedYellow = Spin(this, -1000, 1000, redYellow);
    m_pYellow = Spin(this, -1000, 1000, yellow);
    m_pGreenYellow = Spin(this, -1000, 1000, greenYellow);
    m_pRedYellow->setObjectName(QStringLiteral("1313"));
    m_pYellow->setObjectName(QStringLiteral("1099"));
    m_pGreenYellow->setObjectName(QStringLiteral("1100"));
    m_pRedYellow->setAccessibleName(QStringLiteral("Red-Yellow Vertical Percent"));
    m_pYellow->setAccessibleName(QStringLiteral("Yellow Vertical Percent"));
    m_pGreenYellow->setAccessibleName(QStringLiteral("Yellow-Green Vertical Percent"));
    grid->addWidget(Swatch(this, "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ee2200, stop:1 #eeee00)"), 1, 0);
    grid->addWidget(m_pRedYellow, 1, 1);
    grid->addWidget(Swatch(this, "#eeee00"), 2, 0);
    grid->addWidget(m_pYellow, 2, 1);
    grid->addWidget(Swatch(this, "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eeee00, stop:1 #22bb22)"), 3, 0);
    grid->addWidget(m_pGreenYellow, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so although QDialog's function is named here, OK reaches the override
    // below with its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

// The members change only after the typed numbers have been taken and the three percentages have
// passed together. Until then they hold the values given to the constructor.
void CPcBgDiaolg::accept()
{
    if (!TakeTypedIntegers({m_pRedYellow, m_pYellow, m_pGreenYellow}))
        return;
    const QString error = CheckBackgroundPercents(m_pRedYellow->value(), m_pYellow->value(), m_pGreenYellow->value());
    if (!error.isEmpty()) {
        AppMessageBox(error, MsgButtons::Ok, MsgIcon::Exclamation, this);
        return;
    }
    m_nRedYellowPct = m_pRedYellow->value();
    m_nYellowPct = m_pYellow->value();
    m_nGreenYellowPct = m_pGreenYellow->value();
    QDialog::accept();
}

// ---- Select a Fire ----

CFireSelDialog::CFireSelDialog(QWidget* parent, CFiresSet* fires) : QDialog(parent), m_pFires(fires)
{
    setProperty("helpPage", QStringLiteral("pocket-card.html#options")); // the page F1 opens
    setWindowTitle(QStringLiteral("Select a Fire"));
    auto* sortBox = new QGroupBox(QStringLiteral("Sort By"), this);
    auto* sortLayout = new QHBoxLayout(sortBox);
    const char* texts[3] = {"Discovery Date", "Name", "Acres"};
    const char* ids[3] = {"1316", "1315", "1317"};
    // The button's position is the order number given to SortBy and on to PocketCardFireSort: 0
    // date, 1 name, 2 acres. The ids follow the texts, which is why they are not ascending.
    for (int i = 0; i < 3; ++i) {
        m_pSort[i] = new QRadioButton(QString::fromLatin1(texts[i]), sortBox);
        m_pSort[i]->setObjectName(QString::fromLatin1(ids[i]));
        sortLayout->addWidget(m_pSort[i]);
        // clicked comes only from the user, so checking the first button below does not start a
        // query. OnFind has already opened the set in order 0, which matches that button.
        connect(m_pSort[i], &QRadioButton::clicked, this, [this, i] { SortBy(i); });
    }
    m_pSort[0]->setChecked(true);
    m_pGrid = new QTableWidget(0, 4, this);
    m_pGrid->setObjectName(QStringLiteral("1039"));
    m_pGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Discovery"), QStringLiteral("Acres"),
                                        QStringLiteral("Name")});
    m_pGrid->verticalHeader()->hide();
    m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pGrid->setColumnWidth(0, 40);
    m_pGrid->setColumnWidth(1, 80);
    m_pGrid->setColumnWidth(2, 80);
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    // One click picks the fire and closes the dialog. The name is read from the row, but the date
    // comes from m_dates because the cell holds only text with a two-digit year.
    connect(m_pGrid, &QTableWidget::cellClicked, this, [this](int row, int) {
        m_nSelectedRow = row;
        m_strName = m_pGrid->item(row, 3)->text();
        if (row < static_cast<int>(m_dates.size()))
            m_dateDiscovery = m_dates[static_cast<size_t>(row)];
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sortBox);
    layout->addWidget(m_pGrid);
    layout->addWidget(new QLabel(QStringLiteral("Click on a Fire to select into Pocket Card"), this));
    resize(460, 420);
    WaitCursor wait;
    Fill();
}

// The new order takes effect through Requery. If that fails, the method returns before Fill and
// the rows on screen stay as they were.
void CFireSelDialog::SortBy(int order)
{
    WaitCursor wait;
    m_pFires->m_strSort = PocketCardFireSort(order);
    try {
        m_pFires->Requery();
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    Fill();
    m_pGrid->scrollToTop();
}

// Walks the whole set and builds one row per fire. OnFind does not open this dialog on an empty
// set, so there is a first record to move to.
void CFireSelDialog::Fill()
{
    // Rows and m_dates are emptied together because a row number is also the index into m_dates.
    m_pGrid->setRowCount(0);
    m_dates.clear();
    int k = 0;
    for (m_pFires->MoveFirst(); !m_pFires->IsEOF(); m_pFires->MoveNext(), ++k) {
        m_pGrid->insertRow(k);
        const DateTime& d = m_pFires->m_Discovery;
        auto* number = new QTableWidgetItem(QString::number(k + 1));
        // August 7, 2003 becomes 08/07/03, the year being 2003 % 100 = 3. A fire without a valid
        // date gets an empty cell.
        auto* date = new QTableWidgetItem(
            d.GetStatus() == DateTime::valid ? CFormat("%02d/%02d/%02d", d.GetMonth(), d.GetDay(), d.GetYear() % 100)
                                             : QString());
        // Invalid dates are pushed as well; leaving one out would shift the dates of the rows
        // after it.
        m_dates.push_back(d);
        // Whole digits: large fires must not turn into exponents.
        auto* acres = new QTableWidgetItem(QString::number(m_pFires->m_TotalAcres, 'g', 15));
        acres->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_pGrid->setItem(k, 0, number);
        m_pGrid->setItem(k, 1, date);
        m_pGrid->setItem(k, 2, acres);
        m_pGrid->setItem(k, 3, new QTableWidgetItem(m_pFires->m_FireName.trimmed()));
    }
}

// ---- Pocket card ----

CPocketCardDialog::CPocketCardDialog(QWidget* parent, CVantrelSet* workingSet, CPocketCardSet* card)
    : QDialog(parent), m_pWorkingSet(workingSet), m_pCardSet(card)
{
    setWindowTitle(QStringLiteral("Pocket Card"));
    setProperty("helpPage", QStringLiteral("pocket-card.html#options")); // the page F1 opens
    // The card's fields may be read only when its set is open and on a record. Otherwise the
    // controls start with the fixed defaults given below.
    const bool bRow = card && card->IsOpen() && !card->IsEOF();

    m_pArea = new QLineEdit(this);
    m_pArea->setObjectName(QStringLiteral("1112"));
    m_pArea->setMaxLength(30);
    m_pBitmap = new QLineEdit(this);
    m_pBitmap->setObjectName(QStringLiteral("1104"));
    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setObjectName(QStringLiteral("1038"));
    connect(browse, &QPushButton::clicked, this, &CPocketCardDialog::OnBrowse);
    m_pIndex = new QComboBox(this);
    m_pIndex->setObjectName(QStringLiteral("1103"));
    auto* sort = new VariableOrderButton(QStringLiteral("Fire Danger Index:"), this);
    sort->setAutoDefault(true);
    sort->setToolTip(QStringLiteral("Change the order of the variable lists"));
    sort->onStep = [this] { OnSortOrder(); };

    const int startYear = workingSet ? static_cast<int>(workingSet->m_StartYear) : 1900;
    // The end year is never below the start year, as Spin needs ordered limits: a start of 1990
    // with an end of 0 gives 1990 to 1990.
    const int endYear = workingSet ? std::max(startYear, static_cast<int>(workingSet->m_EndYear)) : 2100;
    // A stored year outside the working set goes to the start year, not to the nearer limit. With
    // data from 1990 to 2010, a card year of 2015 becomes 1990, where the clamp in Spin alone
    // would give 2010.
    auto yearValue = [&](long year) { return year >= startYear && year <= endYear ? static_cast<int>(year) : startYear; };
    m_pCP = Spin(this, 1, 100, bRow ? static_cast<int>(card->m_CP) : 90);
    m_pCP->setObjectName(QStringLiteral("1428"));
    m_pYear1 = Spin(this, startYear, endYear, bRow ? yearValue(card->m_Year1) : startYear);
    m_pYear1->setObjectName(QStringLiteral("1430"));
    m_pYear2 = Spin(this, startYear, endYear, bRow ? yearValue(card->m_Year2) : startYear);
    m_pYear2->setObjectName(QStringLiteral("1432"));
    m_pYearToDate = new QCheckBox(QStringLiteral("Year to Date"), this);
    m_pYearToDate->setObjectName(QStringLiteral("1021"));
    // Offered only when the working set ends before the current year, or when there is no working
    // set. accept checks the enabled state again.
    m_pYearToDate->setEnabled(!workingSet || workingSet->m_EndYear < QDate::currentDate().year());
    auto* background = new QPushButton(QStringLiteral("Graph Background"), this);
    background->setObjectName(QStringLiteral("1312"));
    connect(background, &QPushButton::clicked, this, &CPocketCardDialog::OnGraphBackground);

    m_pFires = new QTableWidget(3, 4, this);
    m_pFires->setObjectName(QStringLiteral("1039"));
    m_pFires->setHorizontalHeaderLabels(
        {QStringLiteral("Fire Name"), QStringLiteral("Fire Date"), QStringLiteral("Find"), QStringLiteral("Clear")});
    m_pFires->verticalHeader()->hide();
    m_pFires->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    m_pFires->setMinimumWidth(440);
    m_pFires->setColumnWidth(0, 200);
    m_pFires->setColumnWidth(1, 100);
    m_pFires->setColumnWidth(2, 60);
    m_pFires->horizontalHeader()->setStretchLastSection(true);
    m_pFires->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pFires->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both scroll bars are off, so the height must hold the header, three rows of 30 and the frame
    // on both sides, or the last row would be cut off. Changing the row height below means
    // changing it here too.
    m_pFires->setFixedHeight(m_pFires->horizontalHeader()->sizeHint().height() + 3 * 30 + 2 * m_pFires->frameWidth());
    for (int r = 0; r < 3; ++r) {
        m_pFires->setRowHeight(r, 30);
        // Each text cell gets an item even when empty, because an unset cell returns null and
        // Input, OnFind and OnClear use item() without a check.
        m_pFires->setItem(r, 0, new QTableWidgetItem);
        m_pFires->setItem(r, 1, new QTableWidgetItem);
        auto* find = new QPushButton(QStringLiteral("Find"), m_pFires);
        auto* clear = new QPushButton(QStringLiteral("Clear"), m_pFires);
        // The row is copied into the handler; each Find and Clear button therefore works on its
        // own line of the table.
        connect(find, &QPushButton::clicked, this, [this, r] { OnFind(r); });
        connect(clear, &QPushButton::clicked, this, [this, r] { OnClear(r); });
        m_pFires->setCellWidget(r, 2, find);
        m_pFires->setCellWidget(r, 3, clear);
    }

    const char* lineIds[3] = {"1113", "1114", "1115"};
    for (int i = 0; i < 3; ++i) {
        m_pLine[i] = new QLineEdit(this);
        m_pLine[i]->setObjectName(QString::fromLatin1(lineIds[i]));
        m_pLine[i]->setMaxLength(25);
    }
    m_pWind = Spin(this, 0, 100, bRow ? static_cast<int>(card->m_WindSpeed) : 15);
    m_pWind->setObjectName(QStringLiteral("1434"));
    m_pRH = Spin(this, 1, 100, bRow ? static_cast<int>(card->m_RH) : 25);
    m_pRH->setObjectName(QStringLiteral("1301"));
    m_pTemp = Spin(this, 1, 130, bRow ? static_cast<int>(card->m_Temp) : 90);
    m_pTemp->setObjectName(QStringLiteral("1438"));
    m_pExtraVar = new QComboBox(this);
    m_pExtraVar->setObjectName(QStringLiteral("1382"));
    // The value is read from m_LiveFM, while the variable it belongs to is named in m_ExtraVar.
    m_pExtraValue = Spin(this, 0, 1000, bRow ? static_cast<int>(card->m_LiveFM) : 100);
    m_pExtraValue->setObjectName(QStringLiteral("1440"));
    m_pPastExperience = new QPlainTextEdit(this);
    m_pPastExperience->setObjectName(QStringLiteral("1110"));
    m_pPastExperience->setFixedHeight(110);
    // A plain text edit has no length limit of its own, so the text is cut after each change. The
    // limit of 720 is the 9 lines of 80 characters named in the label, and line breaks count
    // towards it: of a pasted text of 800, the first 720 stay.
    connect(m_pPastExperience, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_pPastExperience->toPlainText();
        if (text.size() > 720) {
            // Replacing the text would signal another change and enter this handler again. It also
            // sends the cursor to the start, hence the move to the end afterwards.
            const QSignalBlocker block(m_pPastExperience);
            m_pPastExperience->setPlainText(text.left(720));
            m_pPastExperience->moveCursor(QTextCursor::End);
        }
    });
    m_pNwcg = new QCheckBox(QStringLiteral("Station Meets NWCG Weather Station Standards"), this);
    m_pNwcg->setObjectName(QStringLiteral("1022"));
    m_pAgency = new QLineEdit(this);
    m_pAgency->setObjectName(QStringLiteral("1424"));

    if (bRow) {
        m_pArea->setText(card->m_FireDangerArea.trimmed());
        m_pBitmap->setText(card->m_AreaBitmap.trimmed());
        m_pLine[0]->setText(card->m_Line1.trimmed());
        m_pLine[1]->setText(card->m_Line2.trimmed());
        m_pLine[2]->setText(card->m_Line3.trimmed());
        m_pPastExperience->setPlainText(card->m_PastExperience.trimmed());
        m_pNwcg->setChecked(card->m_NWCGStd != 0);
        m_pAgency->setText(card->m_RespAgency.trimmed());
        m_nRedYellow = static_cast<int>(card->m_pcRyVal);
        m_nYellow = static_cast<int>(card->m_pcYVal);
        m_nGreenYellow = static_cast<int>(card->m_pcGyVal);
        // Pointers to the three numbered field pairs let one loop fill the table rows.
        const QString* names[3] = {&card->m_Fire1, &card->m_Fire2, &card->m_Fire3};
        const DateTime* dates[3] = {&card->m_Fire1Date, &card->m_Fire2Date, &card->m_Fire3Date};
        for (int n = 0; n < 3; ++n) {
            // A fire slot counts as used only if it has a name; with a blank name its date is not
            // shown either. Slots keep their row, so a card with only the second fire fills row 1
            // and leaves row 0 empty.
            if (names[n]->trimmed().isEmpty())
                continue;
            m_pFires->item(n, 0)->setText(names[n]->trimmed());
            m_pFires->item(n, 1)->setText(FormatFireDate(*dates[n]));
        }
    }
    // Without a record both names are empty, which leaves the index unselected and the other
    // variable on its blank entry.
    FillLists(bRow ? card->m_Index.trimmed() : QString(), bRow ? card->m_ExtraVar.trimmed() : QString());

    // Layout: card texts on the left, fires and thresholds on the right.
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Fire Danger Area:"), m_pArea);
    auto* bitmapRow = new QHBoxLayout;
    bitmapRow->addWidget(m_pBitmap, 1);
    bitmapRow->addWidget(browse);
    top->addRow(QStringLiteral("Area Locator Bitmap:"), bitmapRow);
    top->addRow(sort, m_pIndex);
    top->addRow(QStringLiteral("Critical Percentile:"), m_pCP);
    auto* years = new QHBoxLayout;
    years->addWidget(m_pYear1);
    years->addWidget(m_pYear2);
    years->addWidget(m_pYearToDate);
    years->addStretch();
    top->addRow(QStringLiteral("Years to Remember:"), years);
    top->addRow(QString(), background);

    auto* bullets = new QGroupBox(QStringLiteral("Area Locator Bullets"), this);
    auto* bulletForm = new QFormLayout(bullets);
    for (int i = 0; i < 3; ++i)
        bulletForm->addRow(QStringLiteral("Line %1:").arg(i + 1), m_pLine[i]);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(bullets);
    left->addWidget(new QLabel(QStringLiteral("Past Experience Text (Max 9 lines, 80 characters / line):"), this));
    left->addWidget(m_pPastExperience);
    left->addWidget(m_pNwcg);
    auto* agency = new QFormLayout;
    agency->addRow(QStringLiteral("Responsible Agency:"), m_pAgency);
    left->addLayout(agency);

    auto* fires = new QGroupBox(QStringLiteral("Fires"), this);
    auto* fireLayout = new QVBoxLayout(fires);
    fireLayout->addWidget(m_pFires);
    auto* thresholds = new QGroupBox(QStringLiteral("Local Thresholds"), this);
    auto* thresholdForm = new QFormLayout(thresholds);
    thresholdForm->addRow(QStringLiteral("20' Wind Speed:"), m_pWind);
    thresholdForm->addRow(QStringLiteral("Relative Humidity:"), m_pRH);
    thresholdForm->addRow(QStringLiteral("Temperature:"), m_pTemp);
    auto* extra = new QHBoxLayout;
    extra->addWidget(m_pExtraVar, 1);
    extra->addWidget(m_pExtraValue);
    thresholdForm->addRow(QStringLiteral("Other Variable:"), extra);
    auto* right = new QVBoxLayout;
    right->addWidget(fires);
    right->addWidget(thresholds);
    right->addStretch();

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

// Refills both variable combos and selects the given names again. Rows move when the order
// changes, so the name, not the row, is what carries a choice over.
void CPocketCardDialog::FillLists(const QString& indexName, const QString& extraVar)
{
    // If ReadVariables throws, the assignment never happens and this list stays empty. The index
    // combo then gets no variables and the other one keeps just its blank entry.
    std::vector<SeasonVariable> vars;
    try {
        vars = ReadVariables(m_pWorkingSet ? m_pWorkingSet->m_pDatabase : nullptr, kListedOptionTypes,
                             theApp.m_nVarSortOrder);
    } catch (const DbException&) {
        // The lists stay as far as they were read.
    }
    FillVariableCombo(m_pIndex, vars);
    // Clearing and refilling would otherwise send out choices the user did not make.
    const QSignalBlocker block(m_pExtraVar);
    m_pExtraVar->clear();
    // Data 0 marks the blank entry, so real variables are stored one higher: varIndex 4 is kept as
    // 5.
    m_pExtraVar->addItem(QString(), 0);
    // The extra threshold list is sorted by name whatever the program's order.
    std::vector<SeasonVariable> sorted = vars;
    // Sorts a copy, since the index combo has to follow the order in vars. The comparison uses the
    // user's locale, so accented names fall where that language expects them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const SeasonVariable& a, const SeasonVariable& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    for (const SeasonVariable& v : sorted)
        m_pExtraVar->addItem(v.name, v.varIndex + 1);
    // An unknown name gives -1, which leaves the combo without a choice; Input then reports
    // varIndex -1.
    m_pIndex->setCurrentIndex(m_pIndex->findText(indexName.trimmed()));
    const int e = m_pExtraVar->findText(extraVar.trimmed());
    // Unlike the index, this choice is optional, so an unknown name falls back to the blank entry
    // in row 0.
    m_pExtraVar->setCurrentIndex(e >= 0 ? e : 0);
}

// Takes one snapshot of the controls for checking and storing, so both see the same values. It
// only reads, and spin box values count as settled only after accept has called TakeTypedIntegers.
PocketCardInput CPocketCardDialog::Input() const
{
    PocketCardInput in;
    // -1 stands for no index chosen. The test on the row is needed because empty data would
    // convert to 0, which looks like a variable index.
    in.varIndex = m_pIndex->currentIndex() >= 0 ? m_pIndex->currentData().toInt() : -1;
    in.indexName = m_pIndex->currentText();
    in.areaName = m_pArea->text();
    in.bitmapPath = m_pBitmap->text().trimmed();
    in.pastExperience = m_pPastExperience->toPlainText();
    for (int i = 0; i < 3; ++i)
        in.lines[i] = m_pLine[i]->text();
    // The other variable is passed on by name alone; the blank entry gives an empty string.
    in.extraVar = m_pExtraVar->currentText().trimmed();
    in.respAgency = m_pAgency->text().trimmed();
    in.cp = m_pCP->value();
    in.year1 = m_pYear1->value();
    in.year2 = m_pYear2->value();
    in.windSpeed = m_pWind->value();
    in.rh = m_pRH->value();
    in.temp = m_pTemp->value();
    in.extraValue = m_pExtraValue->value();
    in.bNwcgStd = m_pNwcg->isChecked();
    // All three slots are handed over, empty ones included, so positions match the table rows.
    for (int n = 0; n < 3; ++n) {
        in.fires[n].name = m_pFires->item(n, 0)->text().trimmed();
        in.fires[n].dateText = m_pFires->item(n, 1)->text().trimmed();
    }
    // These come from the members, as the dialog has no controls of its own for them.
    in.redYellow = m_nRedYellow;
    in.yellow = m_nYellow;
    in.greenYellow = m_nGreenYellow;
    return in;
}

void CPocketCardDialog::OnBrowse()
{
    FileDialogRequest request;
    request.strFolder = theApp.m_strLastDir;
    request.strFilter = QStringLiteral("Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||");
    request.pParent = this;
    const QString path = GetFileName(request);
    // An empty path means no file was picked; the text and the remembered folder then stay as they
    // are.
    if (!path.isEmpty()) {
        m_pBitmap->setText(QDir::toNativeSeparators(path));
        theApp.SetLastFolder(path);
    }
}

void CPocketCardDialog::OnSortOrder()
{
    // The names must be read before FillLists clears the combos.
    const QString index = m_pIndex->currentText();
    const QString extra = m_pExtraVar->currentText();
    try {
        StepVarSortOrder(m_pWorkingSet->m_pDatabase);
        ShowSortOrderText(theApp.m_nVarSortOrder);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // Runs after a failed step too, and then lists the variables in whatever order theApp holds.
    FillLists(index, extra);
}

void CPocketCardDialog::OnGraphBackground()
{
    // The dialog starts from the current percentages and works on its own copies, so Cancel
    // changes nothing here.
    CPcBgDiaolg dlg(this, m_nRedYellow, m_nYellow, m_nGreenYellow);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_nRedYellow = dlg.m_nRedYellowPct;
    m_nYellow = dlg.m_nYellowPct;
    m_nGreenYellow = dlg.m_nGreenYellowPct;
}

// Lets the user pick a fire for one table row. The working set's filter limits the choice, and the
// row changes only if a fire is actually picked.
void CPocketCardDialog::OnFind(int row)
{
    if (!m_pWorkingSet)
        return;
    try {
        QString error;
        const QString filter = PocketCardFireFilter(*m_pWorkingSet, &error);
        // A filter that cannot be built is reported through this text rather than an exception, so
        // it has to be tested before the set is opened.
        if (!error.isEmpty()) {
            AppMessageBox(error, MsgButtons::Ok, MsgIcon::Exclamation, this);
            return;
        }
        CFiresSet fires(m_pWorkingSet->m_pDatabase);
        fires.m_strFilter = filter;
        fires.m_strSort = PocketCardFireSort(0);
        fires.Open();
        // Tested before the dialog opens, so the user gets an explanation instead of an empty
        // list.
        if (fires.IsEOF()) {
            AppMessageBox(QStringLiteral("Error: No fires found for specified associations.\n"
                                         "Check your working set data years and annual filter."),
                          MsgButtons::Ok, MsgIcon::Exclamation, this);
            return;
        }
        // The dialog keeps a pointer to the set and queries it again for each sort, so the set
        // must stay open and outlive it.
        CFireSelDialog dlg(this, &fires);
        if (dlg.exec() == QDialog::Accepted && dlg.m_nSelectedRow >= 0) {
            m_pFires->item(row, 0)->setText(dlg.m_strName);
            m_pFires->item(row, 1)->setText(FormatFireDate(dlg.m_dateDiscovery));
        }
        fires.Close();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CPocketCardDialog::OnClear(int row)
{
    m_pFires->item(row, 0)->setText(QString());
    m_pFires->item(row, 1)->setText(QString());
}

// Each stage returns early and leaves the dialog open with its contents. The typed numbers are
// settled first because Input reads the spin box values; the store comes after all checks and
// questions.
void CPocketCardDialog::accept()
{
    if (!TakeTypedIntegers({m_pCP, m_pYear1, m_pYear2, m_pWind, m_pRH, m_pTemp, m_pExtraValue}))
        return;
    const PocketCardInput in = Input();
    const QString error = CheckPocketCardInput(in);
    if (!error.isEmpty()) {
        AppMessageBox(error, MsgButtons::Ok, MsgIcon::Exclamation, this);
        return;
    }
    // An empty path is allowed and asks nothing. For a path that is not a file, a folder included,
    // the user may continue anyway; an answer other than Yes returns to the dialog.
    if (!in.bitmapPath.isEmpty() && !QFileInfo(in.bitmapPath).isFile() &&
        AppMessageBox(QStringLiteral("Error: Can't find file:\n%1\n\nContinue Pocket Card generation?").arg(in.bitmapPath),
                      MsgButtons::YesNo, MsgIcon::Question, this) != IDYES)
        return;
    try {
        StorePocketCard(*m_pCardSet, m_pWorkingSet, in);
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    // The results are set only once the card is stored, so a failed attempt leaves them as they
    // were.
    m_nVarIndex = in.varIndex;
    // A disabled box can still be checked, so the enabled state counts as well.
    m_bYearToDate = m_pYearToDate->isEnabled() && m_pYearToDate->isChecked();
    QDialog::accept();
}
