#pragma once

#include "exchange/WxExport.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CWxSet;
class FieldPicker;
class QGroupBox;
class QLabel;
class QRadioButton;

// "Export Weather Data to a Text File": writes the rows of the weather
// window's set as FW13, FW9, a weather stream, FW21 or custom text. The set
// is borrowed; its current row is kept.
class CWxExportDialog : public QDialog
{
    Q_OBJECT

public:
    CWxExportDialog(QWidget* parent, CWxSet* pWxSet);

    // Enables the custom, winds and precipitation controls by the format.
    void ApplyEnabling();
    void OnOK();
    // 1 when a file was written, 0 when cancelled or it failed. FW13 and
    // FW9 first refuse, in words, a choice that would lose a row's rain,
    // and ask for no file.
    int ExportFw13();
    int ExportFw9();
    int ExportCustomText();
    int ExportWxs();

    CWxSet* m_pWxSet;
    QString m_strPath;
    int m_nDateFormat = 0;
    int m_nTimeFormat = 0;
    int m_nPrecip = 0; // kPrecipHourly or kPrecip24Hour
    std::optional<PrecipMisfits> m_misfits;

    QRadioButton *m_wndFw9, *m_wndFw13, *m_wndFw21, *m_wndWxs, *m_wndCustom;
    QRadioButton *m_wndHourly, *m_wndDaily, *m_wndAverage, *m_wndGusts;
    FieldPicker* m_pPicker;
    std::vector<QRadioButton*> m_delimiters, m_dates, m_times;
    QGroupBox *m_wndDelimiterBox, *m_wndDateBox, *m_wndTimeBox;
    QLabel* m_wndInstructions;

private:
    // The rows' precipitation misfits, walked once: the rows do not change
    // while the dialog is open.
    const PrecipMisfits& Misfits();
    // Shows a refusal; true when there is one.
    bool RefusedPrecip(const QString& refusal);
    // The save dialog, the lines of every row and the closing message.
    int WriteLines(const QString& defExt, const QString& filter, const QString& doneFormat,
                   const std::function<std::string(const CWxSet&)>& line);
    // The save dialog, the writing (records counted) and the closing message.
    int WriteFile(const QString& defExt, const QString& filter, const QString& doneFormat,
                  const std::function<bool(const QString& path, long* written, QString* error)>& write);
};
