#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class CFiresSet;
class CVantrelSet;
class FieldPicker;
class QRadioButton;
struct FireExportChoices;

// "Export Fire Data": the fires of a fires window as a point shapefile or a
// delimited text file, with the fields and formats chosen. The fire set and
// the working set (may be null) are borrowed.
class CFireShapeFileExportDialog : public QDialog
{
    Q_OBJECT

public:
    CFireShapeFileExportDialog(QWidget* parent, CFiresSet* fires, CVantrelSet* workingSet);

    void OnOK();
    // True after a completed export.
    bool ExportShapefile();
    void ExportTextFile();
    FireExportChoices Choices() const;

    CFiresSet* m_pFires;
    CVantrelSet* m_pWorkingSet;
    QString m_strPath;
    FieldPicker* m_pPicker;
    std::vector<QRadioButton*> m_delimiters, m_dates, m_times;
};
