#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class FieldPicker;
class QRadioButton;
class Recordset;

// "Export Station Metadata": catalogue data of the stations with weather,
// or of one SIG's members, as a delimited text file. Only the caller's
// connection is used of its recordset.
class CStationExportDialog : public QDialog
{
    Q_OBJECT

public:
    CStationExportDialog(QWidget* parent, Recordset* callerSet, const QString* sigName = nullptr);

    void OnOK();

    Recordset* m_pCallerSet;
    std::optional<QString> m_sigName;
    QString m_strOutputPath;
    int m_nDateFormat = 0;
    int m_nTimeFormat = 0;
    FieldPicker* m_pPicker;
    std::vector<QRadioButton*> m_delimiters, m_dates, m_times;
};
