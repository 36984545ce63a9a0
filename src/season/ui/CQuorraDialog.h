#pragma once

#include "season/PercentileWeather.h"

#include <QDialog>

#include <array>

class CVantrelSet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The percentile weather report: wind directions, class breaks and
// mid-points over the compiled days, the two calculations and the report.
class CQuorraDialog : public QDialog
{
    Q_OBJECT

public:
    CQuorraDialog(QWidget* parent, CVantrelSet* workingSet, int varID);
    ~CQuorraDialog() override;

    // The compile; 1 when days were read (the caption follows).
    int Calculate();

    PercentileWeather& Engine() { return m_engine; }
    // Controls by their ids.
    QLineEdit* Edit(int id) const;
    QCheckBox* Direction(int code) const { return m_pDir[code]; }
    QPushButton* Calculate1() const { return m_pCalc1; }
    QPushButton* Calculate2() const { return m_pCalc2; }
    QPlainTextEdit* FreqText() const { return m_pFreq; }
    QLabel* YearsNote() const { return m_pYears; }

public slots:
    void accept() override;

private:
    void LoadControls();
    // The averages as typed, but for a class without days, whose dashes
    // stand for none; false after a message when one is not a number.
    bool ReadAverages();
    void OnBreak(int which);
    void OnMidPoint(int cls, bool upper);
    void OnReclassify();

    PercentileWeather m_engine;
    std::array<QCheckBox*, PercentileWeather::kSectors + 1> m_pDir{};
    std::vector<std::pair<int, QLineEdit*>> m_edits;
    QPushButton* m_pCalc1 = nullptr;
    QPushButton* m_pCalc2 = nullptr;
    QPlainTextEdit* m_pFreq = nullptr;
    QLabel* m_pYears = nullptr;
};
