/*
 * Shows the percentile weather figures held by m_engine as a grid of boxes and passes the user's
 * changes back to it. An accepted edit runs one way: a handler reads the box, gives the value to
 * the engine, and LoadControls then rewrites the boxes from the engine's members, so the engine's
 * state counts and the boxes are a copy of it. The averages have no handler of their own;
 * ReadAverages collects them before either Calculate button or Done uses them. The constructor
 * shows the engine as it stands without calculating, so Calculate() has to be called for that.
 * Done closes the dialog once the engine reports its report as written.
 */
#include "season/ui/CQuorraDialog.h"

#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/text/TypedNumber.h"
#include "season/ui/SeasonDialogSupport.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

using PW = PercentileWeather;

// Sector codes in the dialog's order with their check box ids.
constexpr std::pair<int, int> kDirections[] = {{8, 1021}, {1, 1261}, {2, 1022}, {3, 1024},
                                               {4, 1023}, {5, 1025}, {6, 1260}, {7, 1026}};
// Indexed by sector code, from 1 (NE) clockwise to 8 (N). The empty entry 0 lets a code serve
// directly as the index, and the loops over codes start at 1 for the same reason.
const char* const kDirNames[] = {"", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};

// An average as its box shows it; other text in the box is the user's.
QString AverageText(double average)
{
    // LoadControls fills the boxes with this text and ReadAverages compares against it to detect
    // an edit, so both must use the same format. With another precision in one of them, untouched
    // boxes would count as typed.
    return QString::number(average, 'f', 2);
}
constexpr int kPercentIds[PW::kClasses] = {1247, 1248, 1249, 1250};
constexpr int kObsIds[PW::kClasses] = {1255, 1256, 1257, 1258};
constexpr int kScIds[PW::kClasses] = {1290, 1292, 1294, 1296};
constexpr int kErcIds[PW::kClasses] = {1291, 1293, 1295, 1297};
// For each class, the lower mid-point's box and then the upper one's; OnMidPoint picks between
// them with its flag.
constexpr int kMidIds[PW::kClasses][2] = {{1246, 1251}, {1302, 1303}, {1304, 1305}, {1306, 1307}};
// Indexed by row and then class, as the grid is laid out, while the engine's m_dAvg is indexed by
// class and then row. The row order has to agree with kAvgLabels and with m_dAvg, as one row
// number is used for all three.
constexpr int kAvgIds[PW::kAvgRows][PW::kClasses] = {{1259, 1263, 1264, 1265}, {1266, 1267, 1268, 1269},
                                                     {1270, 1271, 1272, 1273}, {1274, 1275, 1276, 1277},
                                                     {1278, 1279, 1280, 1281}, {1282, 1283, 1284, 1285},
                                                     {1286, 1287, 1288, 1289}};
// Each label must end in a colon, because AverageBox drops the last character without looking at
// it.
const char* const kAvgLabels[PW::kAvgRows] = {"1 - Hr FM:", "10 - Hr FM:", "100 - Hr FM:", "Herb FM:",
                                              "Woody FM:",  "20' Wind:",   "1000 - Hr FM:"};
// An average's box as the user knows it: its class and its row ("High 10 - Hr FM").
QString AverageBox(int cls, int row)
{
    QString label = QLatin1String(kAvgLabels[row]);
    label.chop(1); // the colon
    return PW::ClassName(cls) + QLatin1Char(' ') + label;
}
// The Break boxes are typed by the user; the From boxes are read-only and show text the engine
// supplies for the lower end of the next class.
constexpr int kLowBreak = 1241, kModFrom = 1240, kModBreak = 1242, kHighFrom = 1243, kHighBreak = 1244,
              kExtFrom = 1245;

} // namespace

// Builds the widgets, connects them and loads the values last, since LoadControls needs every box
// to exist. The layouts start without a parent and get one when they are added to the dialog's
// outer layout.
CQuorraDialog::CQuorraDialog(QWidget* parent, CVantrelSet* workingSet, int varID)
    : QDialog(parent), m_engine(workingSet, varID)
{
    setObjectName(QStringLiteral("dialog223"));
    setProperty("helpPage", QStringLiteral("percentile-weather.html#steps")); // the page F1 opens
    setWindowTitle(m_engine.m_strCaption);
    // Makes a numeric box and registers it under its id, which is how Edit finds it later. A
    // read-only box takes no focus and has the window's colour, so tabbing passes over it and it
    // doesn't look editable.
    auto edit = [this](int id, bool readOnly, int width = 56) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setReadOnly(readOnly);
        e->setFixedWidth(width);
        e->setAlignment(Qt::AlignRight);
        if (readOnly) {
            e->setFocusPolicy(Qt::NoFocus);
            QPalette pal = e->palette();
            pal.setColor(QPalette::Base, pal.color(QPalette::Window));
            e->setPalette(pal);
        }
        m_edits.emplace_back(id, e);
        return e;
    };
    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };

    auto* dirBox = new QGroupBox(QStringLiteral("Wind Direction(s)"), this);
    auto* dirLayout = new QVBoxLayout(dirBox);
    for (const auto& [code, id] : kDirections) {
        m_pDir[code] = new QCheckBox(QString::fromLatin1(kDirNames[code]), dirBox);
        m_pDir[code]->setObjectName(QString::number(id));
        dirLayout->addWidget(m_pDir[code]);
        // The clicked signal comes from the user's action and not from setChecked, so LoadControls
        // can set these boxes without starting another reclassification. With toggled it would
        // call back into OnReclassify.
        connect(m_pDir[code], &QCheckBox::clicked, this, [this] { OnReclassify(); });
    }
    dirLayout->addStretch();

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    for (int c = 0; c < PW::kClasses; ++c)
        g->addWidget(new QLabel(PW::ClassName(c), this), 0, 1 + c, Qt::AlignCenter);
    auto pair = [&](QWidget* a, QWidget* b) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(3);
        h->addWidget(a);
        h->addWidget(b);
        return w;
    };
    int row = 1;
    g->addWidget(label("Percentile:"), row, 0);
    g->addWidget(pair(label("0 -"), edit(kLowBreak, false, 40)), row, 1, Qt::AlignCenter);
    g->addWidget(pair(edit(kModFrom, true, 44), edit(kModBreak, false, 40)), row, 2, Qt::AlignCenter);
    g->addWidget(pair(edit(kHighFrom, true, 44), edit(kHighBreak, false, 40)), row, 3, Qt::AlignCenter);
    g->addWidget(pair(edit(kExtFrom, true, 44), label("- 100")), row, 4, Qt::AlignCenter);
    ++row;
    g->addWidget(label("Percent in Class:"), row, 0);
    for (int c = 0; c < PW::kClasses; ++c)
        g->addWidget(edit(kPercentIds[c], true), row, 1 + c, Qt::AlignCenter);
    ++row;
    g->addWidget(label("Median in Class:"), row, 0);
    for (int c = 0; c < PW::kClasses; ++c)
        g->addWidget(pair(edit(kMidIds[c][0], false, 44), edit(kMidIds[c][1], false, 44)), row, 1 + c,
                     Qt::AlignCenter);
    ++row;
    g->addWidget(label("Observations:"), row, 0);
    for (int c = 0; c < PW::kClasses; ++c)
        g->addWidget(edit(kObsIds[c], true), row, 1 + c, Qt::AlignCenter);
    ++row;
    m_pCalc1 = new QPushButton(QStringLiteral("Calculate (1)"), this);
    m_pCalc1->setObjectName(QStringLiteral("1298"));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take the Enter key. Turning that off on every visible button leaves Enter to the
    // hidden default button, so finishing a box with Enter neither calculates nor closes the
    // dialog.
    m_pCalc1->setAutoDefault(false);
    g->addWidget(m_pCalc1, row, 1, 1, 4, Qt::AlignCenter);
    ++row;
    g->addWidget(label("Averages and Calculated SC & ERC"), row, 0, 1, 5, Qt::AlignCenter);
    ++row;
    for (int r = 0; r < PW::kAvgRows; ++r, ++row) {
        g->addWidget(label(kAvgLabels[r]), row, 0);
        for (int c = 0; c < PW::kClasses; ++c)
            g->addWidget(edit(kAvgIds[r][c], false, 64), row, 1 + c, Qt::AlignCenter);
    }
    g->addWidget(label("Calculated SC"), row, 0);
    for (int c = 0; c < PW::kClasses; ++c)
        g->addWidget(edit(kScIds[c], true), row, 1 + c, Qt::AlignCenter);
    ++row;
    g->addWidget(label("Calculated ERC"), row, 0);
    for (int c = 0; c < PW::kClasses; ++c)
        g->addWidget(edit(kErcIds[c], true), row, 1 + c, Qt::AlignCenter);
    ++row;
    m_pCalc2 = new QPushButton(QStringLiteral("Calculate (2)"), this);
    m_pCalc2->setObjectName(QStringLiteral("1039"));
    m_pCalc2->setAutoDefault(false);
    // Stays disabled until a direction is clicked or a percentile break is changed; see
    // OnReclassify and OnBreak.
    m_pCalc2->setEnabled(false);
    g->addWidget(m_pCalc2, row, 1, 1, 4, Qt::AlignCenter);

    m_pFreq = new QPlainTextEdit(this);
    m_pFreq->setObjectName(QStringLiteral("1262"));
    m_pFreq->setReadOnly(true);
    m_pFreq->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pFreq->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab stops 12 characters apart in a fixed-width font line up the tabbed columns; the minimum
    // width of 72 characters below has room for six of them.
    m_pFreq->setTabStopDistance(m_pFreq->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 12);
    m_pFreq->setMinimumWidth(m_pFreq->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 72);

    auto* done = new QPushButton(QStringLiteral("Done (3)"), this);
    done->setObjectName(QStringLiteral("1"));
    done->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    // Enter presses this hidden default button, which does nothing.
    auto* dummy = new QPushButton(QStringLiteral("Dummy"), this);
    dummy->setObjectName(QStringLiteral("1038"));
    dummy->setDefault(true);
    dummy->hide();

    // The counts' years, beside the frequency text that starts with them.
    m_pYears = new QLabel(this);
    m_pYears->setObjectName(QStringLiteral("yearsNote"));
    m_pYears->setWordWrap(true);
    auto* freqColumn = new QVBoxLayout;
    freqColumn->addWidget(m_pYears);
    freqColumn->addWidget(m_pFreq, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(dirBox);
    top->addLayout(g);
    top->addLayout(freqColumn, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(done);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(done, &QPushButton::clicked, this, &CQuorraDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CQuorraDialog::reject);
    connect(m_pCalc1, &QPushButton::clicked, this, [this] {
        // The boxes must be read first, because LoadControls at the end overwrites them. If one
        // can't be read, the handler stops here and what the user typed stays in place.
        if (!ReadAverages())
            return;
        const QString error = m_engine.CalculateAverages();
        if (!error.isEmpty()) {
            SeasonMessage(this, error);
            m_pCalc2->setEnabled(false);
        }
        LoadControls();
    });
    connect(m_pCalc2, &QPushButton::clicked, this, [this] {
        if (!ReadAverages())
            return;
        // A database error is reported and the boxes are still reloaded, so they show what the
        // engine holds after the failed run.
        try {
            m_engine.CalculateIndexes();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
        LoadControls();
    });
    // Qt emits editingFinished on Enter and also when the box loses the focus, so the handlers
    // return early if the value equals the engine's.
    connect(Edit(kLowBreak), &QLineEdit::editingFinished, this, [this] { OnBreak(0); });
    connect(Edit(kModBreak), &QLineEdit::editingFinished, this, [this] { OnBreak(1); });
    connect(Edit(kHighBreak), &QLineEdit::editingFinished, this, [this] { OnBreak(2); });
    for (int c = 0; c < PW::kClasses; ++c)
        for (int upper : {0, 1})
            connect(Edit(kMidIds[c][upper]), &QLineEdit::editingFinished, this,
                    [this, c, upper] { OnMidPoint(c, upper != 0); });
    LoadControls();
}

CQuorraDialog::~CQuorraDialog() = default;

// Linear search over the registered boxes. Callers use the result without a null check, so any id
// passed in must have been created by the constructor's edit helper.
QLineEdit* CQuorraDialog::Edit(int id) const
{
    for (const auto& [eid, e] : m_edits)
        if (eid == id)
            return e;
    return nullptr;
}

// Runs the engine's full calculation and hands its result to the caller unchanged. The title is
// set again because the engine's caption is read anew after the run.
int CQuorraDialog::Calculate()
{
    WaitCursor wait;
    const int result = m_engine.Calculate();
    setWindowTitle(m_engine.m_strCaption);
    LoadControls();
    return result;
}

// Rewrites every box from the engine. Text the user has typed but no handler has read is lost, so
// callers read the averages first where they matter.
void CQuorraDialog::LoadControls()
{
    const PW& e = m_engine;
    auto set = [this](int id, const QString& text) {
        QLineEdit* edit = Edit(id);
        const QSignalBlocker block(edit);
        edit->setText(text);
    };
    set(kLowBreak, QString::number(e.m_nLowBreak));
    set(kModBreak, QString::number(e.m_nModBreak));
    set(kHighBreak, QString::number(e.m_nHighBreak));
    set(kModFrom, e.m_strModFrom);
    set(kHighFrom, e.m_strHighFrom);
    set(kExtFrom, e.m_strExtFrom);
    for (int c = 0; c < PW::kClasses; ++c) {
        set(kPercentIds[c], QString::number(e.m_nPct[c]));
        set(kMidIds[c][0], QString::number(e.m_nMidFrom[c]));
        set(kMidIds[c][1], QString::number(e.m_nMidTo[c]));
        set(kObsIds[c], QString::number(e.m_nObs[c]));
        // A class without days has no averages and is not rated: a dash,
        // as in the report, which says why when pointed at.
        const bool hasDays = e.HasDays(c);
        // Writes the text, or a dash for a class without days. ReadAverages skips such a class by
        // the same HasDays test, so the dash is never parsed as a number.
        const auto value = [&](int id, const QString& text) {
            set(id, hasDays ? text : QStringLiteral("-"));
            Edit(id)->setToolTip(e.NoDaysText(c));
        };
        // Ratings stay empty until "Calculate (2)" gives them.
        const bool rated = e.IsRated(c);
        value(kScIds[c], rated ? QString::number(e.m_nSC[c]) : QString());
        value(kErcIds[c], rated ? QString::number(e.m_nERC[c]) : QString());
        for (int r = 0; r < PW::kAvgRows; ++r) {
            value(kAvgIds[r][c], AverageText(e.m_dAvg[c][r]));
            // Set on each load, because a new break or direction can leave a class without days or
            // give it some again.
            Edit(kAvgIds[r][c])->setReadOnly(!hasDays);
        }
    }
    for (int code = 1; code <= PW::kSectors; ++code)
        m_pDir[code]->setChecked(e.m_bDir[code]);
    // The replacement works on a copy, so the engine's own text keeps its line ends.
    m_pFreq->setPlainText(QString(e.m_strFreqText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_pYears->setText(e.YearsNote());
    m_pYears->setVisible(!m_pYears->text().isEmpty());
}

// Reads all the average boxes into the engine, or none of them: values gather in a local copy, and
// the first box that can't be read shows its message, gets the focus and ends the call with false
// before the engine is touched.
bool CQuorraDialog::ReadAverages()
{
    // Starting from the engine's values means that a class skipped for having no days is later
    // written back unchanged.
    std::array<std::array<double, PW::kAvgRows>, PW::kClasses> typed = m_engine.m_dAvg;
    std::array<bool, PW::kClasses> edited{};
    for (int c = 0; c < PW::kClasses; ++c) {
        if (!m_engine.HasDays(c))
            continue;
        for (int r = 0; r < PW::kAvgRows; ++r) {
            QLineEdit* e = Edit(kAvgIds[r][c]);
            const TypedNumberReading reading = PW::ReadAverage(AverageBox(c, r), e->text());
            if (reading.kind != TypedNumberReading::Number) {
                SeasonMessage(this, reading.why);
                e->setFocus();
                return false;
            }
            const double v = reading.value;
            // Compares text, not numbers. An average of 7.456 is shown as "7.46"; left alone, it
            // matches and isn't an edit, while "7.460" counts as one. A single edited box marks
            // its whole class.
            edited[c] = edited[c] || e->text() != AverageText(m_engine.m_dAvg[c][r]);
            typed[c][r] = v;
        }
    }
    // Runs after every box has been read. An edited class goes through TypeAverages with its full
    // set of rows; an untouched one is stored directly, with the two decimals its boxes show, so
    // 7.456 becomes 7.46.
    for (int c = 0; c < PW::kClasses; ++c) {
        if (edited[c])
            m_engine.TypeAverages(c, typed[c]);
        else
            m_engine.m_dAvg[c] = typed[c];
    }
    return true;
}

// Copies all the check boxes to the engine, not just the clicked one, then reclassifies and shows
// the new figures.
void CQuorraDialog::OnReclassify()
{
    for (int code = 1; code <= PW::kSectors; ++code)
        m_engine.m_bDir[code] = m_pDir[code]->isChecked();
    m_engine.Reclassify();
    LoadControls();
    m_pCalc2->setEnabled(true);
}

// Handles the three breaks by number: 0 is low, 1 is moderate and 2 is high. The box, the engine
// member and the setter are each chosen by it, so the three choices must stay in step.
void CQuorraDialog::OnBreak(int which)
{
    const int id = which == 0 ? kLowBreak : which == 1 ? kModBreak : kHighBreak;
    int& member = which == 0 ? m_engine.m_nLowBreak : which == 1 ? m_engine.m_nModBreak : m_engine.m_nHighBreak;
    const TypedWhole value = PW::ReadBreak(which, Edit(id)->text());
    if (value.Refused()) {
        SeasonMessage(this, value.refusal);
        return;
    }
    // Merely leaving the box ends here, which spares a reload that would discard averages typed
    // but not yet read.
    if (value.value == member)
        return;
    // The engine gets the current directions before the new break, so both are up to date when the
    // setter runs.
    for (int code = 1; code <= PW::kSectors; ++code)
        m_engine.m_bDir[code] = m_pDir[code]->isChecked();
    const QString error = which == 0   ? m_engine.SetLowBreak(value.value)
                          : which == 1 ? m_engine.SetModBreak(value.value)
                                       : m_engine.SetHighBreak(value.value);
    if (!error.isEmpty()) {
        SeasonMessage(this, error);
        return;
    }
    LoadControls();
    m_pCalc2->setEnabled(true);
}

// Takes a new lower or upper mid-point for a class. Text that is empty or refused brings a message
// and puts the engine's value back in the box.
void CQuorraDialog::OnMidPoint(int cls, bool upper)
{
    QLineEdit* e = Edit(kMidIds[cls][upper ? 1 : 0]);
    const TypedWhole value = ReadTypedWhole(e->text());
    const int current = upper ? m_engine.m_nMidTo[cls] : m_engine.m_nMidFrom[cls];
    if (value.Refused() || value.empty) {
        SeasonMessage(this, value.Refused()
                                ? QStringLiteral("ERROR: %1 mid-point: %2").arg(PW::ClassName(cls), value.refusal)
                                : QStringLiteral("ERROR: The mid-point must be a whole number.\n"));
        const QSignalBlocker block(e);
        e->setText(QString::number(current));
        return;
    }
    if (value.value == current)
        return;
    m_engine.SetMidPoint(cls, upper, value.value);
    LoadControls();
}

void CQuorraDialog::accept()
{
    // Done also uses averages typed since the last calculation. A box that can't be read keeps the
    // dialog open, and the wait cursor starts after this so that it doesn't cover the message.
    if (!ReadAverages())
        return;
    WaitCursor wait;
    // Stays false if WriteReport throws, so a database error leaves the dialog open just as a
    // report that wasn't written does.
    bool written = false;
    try {
        written = m_engine.WriteReport();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    if (written)
        QDialog::accept();
    else
        LoadControls(); // what was calculated for the report
}
