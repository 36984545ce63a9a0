// Calculator settings files: any file reads into a record that the KBDI
// calculator computes from without overflow, and that writes back.

#include "calculator/CKBDIDIalog.h"
#include "calculator/CKetrion2App.h"
#include "fuzz/harness_support.h"

#include <QApplication>

#include <cstdlib>

// fontconfig keeps what it read at start-up until the process ends: its own
// allocations, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* qapp = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_calc_settings";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)qapp;

    CKetrion2App app;
    app.m_strWorkFolder = QString::fromStdString(fuzz::Folder()) + QLatin1Char('/');
    app.m_pSettings = std::make_unique<CalculatorSettings>();
    fuzz::WriteBytes(app.SettingsPath().toStdString(), data, size);
    app.ReadSettings();

    {
        CKBDIDIalog dlg;
        dlg.OnCalculate();
        dlg.StoreToSettings();
    }

    if (!app.WriteSettings())
        fuzz::Fail("the settings could not be written");
    app.ReadSettings();
    return 0;
}
