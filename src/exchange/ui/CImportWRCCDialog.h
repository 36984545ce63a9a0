#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QRadioButton;

// "WRCC Data Import": import a WRCC station's rows under the catalogue id
// (first choice) or the WRCC id (second), or skip the station.
class CImportWRCCDialog : public QDialog
{
    Q_OBJECT

public:
    CImportWRCCDialog(const QString& message, const QString& first, const QString& second,
                      QWidget* parent = nullptr);

    void OnImport();

    int m_nAnswer = 0; // 1 when the second choice was taken

private:
    QRadioButton* m_pFirst;
    QRadioButton* m_pSecond;
};
