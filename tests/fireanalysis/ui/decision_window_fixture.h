#pragma once

// Decision points windows opened from made-up fire statistics.

#include "fireanalysis/CFireStats.h"
#include "fireanalysis/ui/CDPDoc.h"
#include "fireanalysis/ui/CDPFrame.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <numeric>

namespace dptest {

// A hundred ERC classes of one station: every class has days, ten have
// fire days, two large fire days.
inline CFireStats* Stats(const QString& site, const QString& stationLine)
{
    auto* s = new CFireStats("ERC", 100, 10, 2, 0, false, 13);
    std::iota(s->m_pAllDays.begin(), s->m_pAllDays.end(), 1.0);
    for (int i = 0; i < 10; ++i)
        s->m_pFireDays[size_t(i)] = 10.0 * (i + 1);
    s->m_pLargeFireDays = {50, 100};
    s->m_strSite = site;
    s->m_strVarShortName = "ERC";
    s->m_pStationLines = {stationLine};
    return s;
}

// Opens the decision points window of stats; the newest such window, or
// null when none opened.
inline CDPFrame* OpenWindow(CFireStats* stats)
{
    EXPECT_TRUE(OpenDecisionPoints(stats));
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    DocTemplate* t = WinApp::Get()->FindTemplate(QStringLiteral("DPView"));
    auto* doc = t && !t->GetDocuments().isEmpty() ? qobject_cast<CDPDoc*>(t->GetDocuments().last()) : nullptr;
    return doc ? qobject_cast<CDPFrame*>(doc->GetFrames().value(0)) : nullptr;
}

} // namespace dptest
