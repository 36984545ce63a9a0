#pragma once

#include "CalculatorSettings.h"
#include "platform/file/WholeFile.h"

#include <QString>

#include <memory>

// The calculator program's application object: the settings record and the
// Ketrion.cfg file of the folder the program was started in.
class CKetrion2App
{
public:
    CKetrion2App();
    ~CKetrion2App();
    CKetrion2App(const CKetrion2App&) = delete;
    CKetrion2App& operator=(const CKetrion2App&) = delete;

    // The application object that exists now, or null.
    static CKetrion2App* Instance();

    // Runs the program's dialog; always false (no message loop of its own).
    bool InitInstance();
    // Writes the settings; a file that could not be written is said.
    int ExitInstance();

    bool ReadSettings();
    // False without a record or when the file could not be written
    // (*reason, when given, says why; the file is then as it was, unless
    // *outcome, when given, says it is in place but not made durable).
    bool WriteSettings(QString* reason = nullptr, WholeFileOutcome* outcome = nullptr);
    QString SettingsPath() const;

    std::unique_ptr<CalculatorSettings> m_pSettings;
    QString m_strWorkFolder; // ends with a separator
    QString m_strBuildDate;
};

// Fuel models V..Z (either case) belong to the 2016 model.
bool IsNFDRS2016FuelModel(char fuelModel);
