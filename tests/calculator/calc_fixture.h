#pragma once

#include "calculator/CKetrion2App.h"
#include "calculator/DialogHelpers.h"

#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>

// Each test works in a folder of its own, with its own application object
// and settings record; message boxes are recorded instead of shown.
class CalculatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::setlocale(LC_NUMERIC, "C"); // as the program does
        ASSERT_TRUE(m_dir.isValid());
        m_oldFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        m_app = std::make_unique<CKetrion2App>();
        m_app->m_strWorkFolder = m_dir.path() + QLatin1Char('/');
        m_app->m_pSettings = std::make_unique<CalculatorSettings>();
        SetMessageBoxHandler([this](QWidget*, const QString& text) {
            m_messages << text;
            return int(QMessageBox::Ok);
        });
    }

    void TearDown() override
    {
        SetMessageBoxHandler({});
        SetModalRunner({});
        m_app.reset();
        QDir::setCurrent(m_oldFolder);
    }

    CalculatorSettings& Settings() { return *m_app->m_pSettings; }
    QString SettingsPath() const { return m_dir.filePath(QStringLiteral("Ketrion.cfg")); }

    QTemporaryDir m_dir;
    QString m_oldFolder;
    std::unique_ptr<CKetrion2App> m_app;
    QStringList m_messages;
};
