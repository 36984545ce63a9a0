/*
 * Offers five export formats for the rows of a borrowed weather set and writes the one chosen.
 * OnOK picks the export method by the checked radio; FW13, FW9 and custom text pass a function
 * making one row's line to WriteLines, which wraps it for WriteFile, while the stream passes
 * WriteFile a writer for the whole file. WriteFile leaves the path, the wait cursor and the errors
 * to WriteExportFile and adds the closing message. FW21 has a dialog of its own. The precipitation
 * check is shared through Misfits, which keeps its result for the dialog's life.
 */
#include "exchange/ui/CWxExportDialog.h"

#include "database/CWxSet.h"
#include "exchange/ExportFiles.h"
#include "exchange/Fw21File.h"
#include "exchange/WeatherStream.h"
#include "exchange/WxExport.h"
#include "exchange/ui/CFW21ExportDlg.h"
#include "exchange/ui/ExportDialogParts.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/FieldPicker.h"
#include "shell/CVantrelApp.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The id becomes the object name as decimal text, 1176 giving "1176". The text is read as Latin-1,
// so it must not hold UTF-8 beyond ASCII.
QRadioButton* Radio(QWidget* parent, const char* text, int id)
{
    auto* r = new QRadioButton(QString::fromLatin1(text), parent);
    r->setObjectName(QString::number(id));
    return r;
}

} // namespace

// pWxSet must be non-null and outlive the dialog; its rows are already walked in here, to choose
// the opening precipitation.
CWxExportDialog::CWxExportDialog(QWidget* parent, CWxSet* pWxSet) : QDialog(parent), m_pWxSet(pWxSet)
{
    setProperty("helpPage", QStringLiteral("records.html#export")); // the page F1 opens
    setWindowTitle(QStringLiteral("Export Weather Data to a Text File"));
    setObjectName(QStringLiteral("286"));

    // Format, precipitation and winds on the left.
    auto* formats = new QGroupBox(QStringLiteral("Format"), this);
    // The five format radios share one parent, so Qt keeps a single one of them checked.
    m_wndFw9 = Radio(formats, "Export FW9 Format", 1176);
    m_wndFw13 = Radio(formats, "Export FW13 Format", 1177);
    m_wndFw21 = Radio(formats, "Export FW21 Format (Experimental)", 1639);
    m_wndWxs = Radio(formats, "Glimfen/Tarnwick Stream", 1572);
    m_wndCustom = Radio(formats, "Custom Format", 1369);
    // Made without a parent: adding them to the layouts of the sub-group widgets below gives them
    // one, and with it an owner.
    m_wndHourly = new QRadioButton(QStringLiteral("Hourly Precipitation"));
    m_wndHourly->setObjectName(QStringLiteral("1634"));
    m_wndDaily = new QRadioButton(QStringLiteral("24 Hour Precipitation"));
    m_wndDaily->setObjectName(QStringLiteral("1635"));
    m_wndAverage = new QRadioButton(QStringLiteral("Ten minute avg."));
    m_wndAverage->setObjectName(QStringLiteral("1062"));
    m_wndGusts = new QRadioButton(QStringLiteral("Gusts"));
    m_wndGusts->setObjectName(QStringLiteral("1063"));
    auto* formatLayout = new QVBoxLayout(formats);
    formatLayout->setSpacing(3);
    formatLayout->addWidget(m_wndFw9);
    formatLayout->addWidget(m_wndFw13);
    // Precipitation belongs to FW13, winds to the stream: each sits below
    // its format, in a group of its own.
    auto* precip = new QWidget(formats);
    auto* precipLayout = new QVBoxLayout(precip);
    precipLayout->setContentsMargins(20, 0, 0, 0);
    precipLayout->setSpacing(2);
    precipLayout->addWidget(m_wndHourly);
    precipLayout->addWidget(m_wndDaily);
    formatLayout->addWidget(precip);
    formatLayout->addWidget(m_wndFw21);
    formatLayout->addWidget(m_wndWxs);
    auto* winds = new QWidget(formats);
    auto* windsLayout = new QHBoxLayout(winds);
    windsLayout->setContentsMargins(20, 0, 0, 0);
    windsLayout->addWidget(new QLabel(QStringLiteral("Winds: "), winds));
    windsLayout->addWidget(m_wndAverage);
    windsLayout->addWidget(m_wndGusts);
    windsLayout->addStretch();
    formatLayout->addWidget(winds);
    formatLayout->addWidget(m_wndCustom);
    formatLayout->addStretch();
    // The radios of the sub-groups must not clear the format choice.
    for (QRadioButton* r : {m_wndHourly, m_wndDaily, m_wndAverage, m_wndGusts})
        r->setAutoExclusive(false);
    // Stands in for the exclusivity switched off above. A click on a radio that is already checked
    // would toggle it off, so the handler checks it again: clicking Hourly twice leaves Hourly on
    // and Daily off. setChecked does not emit clicked, so the two handlers do not set each other
    // off.
    const auto pair = [](QRadioButton* a, QRadioButton* b) {
        connect(a, &QRadioButton::clicked, b, [a, b] { a->setChecked(true); b->setChecked(false); });
        connect(b, &QRadioButton::clicked, a, [a, b] { b->setChecked(true); a->setChecked(false); });
    };
    pair(m_wndHourly, m_wndDaily);
    pair(m_wndAverage, m_wndGusts);

    // The custom part on the right.
    auto* custom = new QGroupBox(QStringLiteral("Custom Format"), this);
    m_pPicker = new FieldPicker(custom);
    m_pPicker->SetFields(WxCustomFieldLabels());
    const TextFormatGroups options = AddTextFormatGroups(custom, m_delimiters, m_dates, m_times);
    // The boxes are kept so that ApplyEnabling can grey out whole groups at once.
    m_wndDelimiterBox = options.delimiters;
    m_wndDateBox = options.dates;
    m_wndTimeBox = options.times;
    m_wndInstructions = new QLabel(QStringLiteral("Select the Fields you wish to output.\nColumn order will "
                                                  "be same as order in the Selected Fields list from top "
                                                  "to bottom"),
                                   custom);
    m_wndInstructions->setObjectName(QStringLiteral("1370"));
    m_wndInstructions->setWordWrap(true);
    auto* customLayout = new QVBoxLayout(custom);
    customLayout->addWidget(m_wndInstructions);
    customLayout->addWidget(m_pPicker, 1);
    customLayout->addLayout(options.row);
    for (size_t i = 0; i < m_dates.size(); ++i)
        connect(m_dates[i], &QRadioButton::clicked, this, [this, i] { m_nDateFormat = int(i); });
    for (size_t i = 0; i < m_times.size(); ++i)
        connect(m_times[i], &QRadioButton::clicked, this, [this, i] { m_nTimeFormat = int(i); });
    connect(m_wndHourly, &QRadioButton::clicked, this, [this] { m_nPrecip = kPrecipHourly; });
    connect(m_wndDaily, &QRadioButton::clicked, this, [this] { m_nPrecip = kPrecip24Hour; });

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(box, &QDialogButtonBox::accepted, this, &CWxExportDialog::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(formats);
    top->addWidget(custom, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(box);

    // setChecked emits no clicked signal, so the controls are brought in line by the ApplyEnabling
    // call at the end.
    m_wndFw13->setChecked(true);
    // FW13 opens on the precipitation that writes every row's rain.
    try {
        // A database error must not escape the constructor, or the dialog could not open at all.
        m_nPrecip = Fw13PrecipChoiceFor(Misfits());
    } catch (const DbException&) {
        m_nPrecip = kPrecipHourly; // OK walks the rows again and says what failed
    }
    (m_nPrecip == kPrecip24Hour ? m_wndDaily : m_wndHourly)->setChecked(true);
    m_wndAverage->setChecked(true);
    for (QRadioButton* r : {m_wndFw9, m_wndFw13, m_wndWxs, m_wndCustom})
        connect(r, &QRadioButton::clicked, this, &CWxExportDialog::ApplyEnabling);
    ApplyEnabling();
}

// Works out the enabled state from the radios alone, so it may be called at any time. With FW13
// checked, Hourly and Daily are enabled and the picker, the text formats and the winds are not.
// Disabled controls keep their choice for when their format is picked again.
void CWxExportDialog::ApplyEnabling()
{
    const bool custom = m_wndCustom->isChecked();
    m_pPicker->setEnabled(custom);
    m_wndDelimiterBox->setEnabled(custom);
    m_wndDateBox->setEnabled(custom);
    m_wndTimeBox->setEnabled(custom);
    m_wndInstructions->setEnabled(custom);
    const bool stream = m_wndWxs->isChecked();
    m_wndAverage->setEnabled(stream);
    m_wndGusts->setEnabled(stream);
    const bool fw13 = m_wndFw13->isChecked();
    m_wndHourly->setEnabled(fw13);
    m_wndDaily->setEnabled(fw13);
}

// The dialog closes when done is 1; a refusal, a cancel or an error leaves it open with the
// choices intact.
void CWxExportDialog::OnOK()
{
    // Tested before the dispatch, so ExportCustomText can count on at least one field.
    if (m_wndCustom->isChecked() && m_pPicker->Selected().empty()) {
        GetPrompt().Message(QStringLiteral("ERROR: At least one field must be selected\nfor custom exports."));
        return;
    }
    int done = 0;
    try {
        if (m_wndCustom->isChecked()) {
            done = ExportCustomText();
        } else if (m_wndFw13->isChecked()) {
            done = ExportFw13();
        } else if (m_wndWxs->isChecked()) {
            done = ExportWxs();
        } else if (m_wndFw21->isChecked()) {
            // The stations are checked before the FW21 dialog is shown; a refusal text returns to
            // this dialog.
            if (const QString refusal = Fw21StationsRefusal(*m_pWxSet); !refusal.isEmpty()) {
                GetPrompt().Message(refusal, MsgIcon::Exclamation);
                return;
            }
            {
                // Declared before dlg, so it is destroyed after it and covers everything the FW21
                // dialog does with the set. The braces end both before OnOK goes on.
                KeepCurrentRow keep(*m_pWxSet);
                CFW21ExportDlg dlg(this, m_pWxSet);
                dlg.exec();
            }
            // The result of exec is not looked at: this dialog closes after the FW21 one, however
            // that ended.
            done = 1;
        } else {
            // FW9 is the fallback when none of the other four radios is checked.
            done = ExportFw9();
        }
    } catch (const DbException& e) {
        // Catches what is thrown outside WriteExportFile, such as by the precipitation walk or the
        // FW21 station check; errors during the writing are handled there.
        GetPrompt().Message(e.m_strError, MsgIcon::Stop);
        done = 0;
    }
    if (done == 1)
        accept();
}

// Capturing by reference is sound because WriteFile runs the writer before it returns.
int CWxExportDialog::WriteLines(const QString& defExt, const QString& filter, const QString& doneFormat,
                                const std::function<std::string(const CWxSet&)>& line)
{
    return WriteFile(defExt, filter, doneFormat, [&](const QString& path, long* written, QString* error) {
        return WriteWxLines(*m_pWxSet, path, line, written, error);
    });
}

// doneFormat needs %1 for the record count and %2 for the path. The writer reports the count
// through its pointer, and a count from a failed write is not shown.
int CWxExportDialog::WriteFile(const QString& defExt, const QString& filter, const QString& doneFormat,
                               const std::function<bool(const QString&, long*, QString*)>& write)
{
    long written = 0;
    if (!WriteExportFile(this, defExt, filter, &m_strPath,
                         [&](const QString& path, QString* error) { return write(path, &written, error); }))
        return 0;
    // The path goes in last, so a percent sign in it cannot be mistaken for the count's place.
    GetPrompt().Message(doneFormat.arg(written).arg(m_strPath));
    return 1;
}

// If the walk throws, m_misfits stays empty and the next call walks again; this is how an error
// swallowed by the constructor comes back on OK. The reference stays valid as long as the dialog.
const PrecipMisfits& CWxExportDialog::Misfits()
{
    if (!m_misfits)
        m_misfits = FindPrecipMisfits(*m_pWxSet);
    return *m_misfits;
}

// Lets the callers test and report in one step: an empty text means the export may go on.
bool CWxExportDialog::RefusedPrecip(const QString& refusal)
{
    if (refusal.isEmpty())
        return false;
    GetPrompt().Message(refusal, MsgIcon::Exclamation);
    return true;
}

int CWxExportDialog::ExportFw13()
{
    // The choice is read from the radio and copied into the line function, so every row is written
    // with the same one that was checked against the misfits.
    const int precip = m_wndDaily->isChecked() ? kPrecip24Hour : kPrecipHourly;
    if (RefusedPrecip(Fw13PrecipRefusal(Misfits(), precip)))
        return 0;
    return WriteLines(QStringLiteral("fw13"), QStringLiteral("Fire Weather Files (*.fw13)|*.fw13|All Files (*.*)|*.*||"),
                      QStringLiteral("FW13 Export Complete!\n%1 records written to\n%2"),
                      [precip](const CWxSet& row) { return Fw13Line(row, precip); });
}

// There is no precipitation choice for FW9, so the check takes the misfits alone.
int CWxExportDialog::ExportFw9()
{
    if (RefusedPrecip(Fw9PrecipRefusal(Misfits())))
        return 0;
    return WriteLines(QStringLiteral("fw9"), QStringLiteral("Fire Weather Files (*.fw9)|*.fw9|All Files (*.*)|*.*||"),
                      QStringLiteral("FW9 Export Complete!\n%1 records written to\n%2"),
                      [](const CWxSet& row) { return Fw9Line(row); });
}

// The settings are read once before the save dialog, giving every row the same columns and
// formats. The radio indexes serve as format numbers: YYYYMMDD, third in its group, is passed as
// 2.
int CWxExportDialog::ExportCustomText()
{
    const std::vector<int> fields = m_pPicker->Selected();
    const QString delimiter = DelimiterOf(m_delimiters);
    const int dateFormat = CheckedIndex(m_dates);
    const int timeFormat = CheckedIndex(m_times);
    return WriteLines(QStringLiteral("txt"), QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"),
                      QStringLiteral("Export Complete!\n%1 records written to\n%2"),
                      [&](const CWxSet& row) {
                          // toStdString gives UTF-8, whatever the system's code page.
                          return WxCustomLine(row, fields, delimiter, dateFormat, timeFormat).toStdString();
                      });
}

// Goes to WriteFile directly, since ExportWxsFile writes the file as a whole and counts its
// records itself.
int CWxExportDialog::ExportWxs()
{
    const bool gusts = !m_wndAverage->isChecked();
    return WriteFile(QStringLiteral("wxs"),
                     QStringLiteral("Glimfen / Tarnwick Weather Files (*.wxs)|*.wxs|All Files (*.*)|*.*||"),
                     QStringLiteral("Export Complete!\n%1 records written to\n%2"),
                     [&](const QString& path, long* written, QString* error) {
                         return ExportWxsFile(*m_pWxSet, path, gusts, written, error);
                     });
}
