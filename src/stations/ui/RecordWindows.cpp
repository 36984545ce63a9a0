/*
 * Opens a record window by finding its template, creating a document that takes over the recordset
 * and showing it in a new frame. The three public functions share one helper and differ in
 * template, title, view class and how the set is attached to the view.
 */
#include "stations/ui/RecordWindows.h"

#include "database/CFiresSet.h"
#include "database/CWxSet.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"
#include "stations/ui/CFiresView.h"
#include "stations/ui/CWeatherView.h"

namespace {

template <class ViewT, class Set, class Attach>
Document* OpenWindow(const char* templateName, std::unique_ptr<Set> rs, const QString& title,
                     Attach attach)
{
    WinApp* app = WinApp::Get();
    DocTemplate* t = app ? app->FindTemplate(QString::fromLatin1(templateName)) : nullptr;
    if (!t)
        return nullptr;
    auto* doc = dynamic_cast<CRecordsetDoc*>(t->CreateNewDocument());
    if (!doc)
        return nullptr;
    // The raw pointer is taken before the move, because rs is empty afterwards and the view still
    // needs the set that the document now owns.
    Set* set = rs.get();
    doc->SetRecordset(std::move(rs));
    ChildFrame* frame = t->CreateNewFrame(doc);
    if (!frame)
        return nullptr;
    t->InitialUpdateFrame(frame, doc);
    // A missing first view, or one of another class, skips only the attach; the title is still set
    // and the document returned.
    if (auto* view = frame->GetViews().isEmpty() ? nullptr
                                                 : dynamic_cast<ViewT*>(frame->GetViews().first()))
        attach(view, set);
    doc->SetTitle(title);
    return doc;
}

} // namespace

Document* OpenFiresWindow(std::unique_ptr<CFiresSet> rs, CVantrelSet* workingSet)
{
    return OpenWindow<CFiresView>("FiresView", std::move(rs), QStringLiteral("Fires"),
                                  [workingSet](CFiresView* v, CFiresSet* s) {
                                      v->SetRecordset(s, workingSet);
                                  });
}

Document* OpenWeatherWindow(std::unique_ptr<CWxSet> rs)
{
    return OpenWindow<CWeatherView>("WeatherView", std::move(rs), QStringLiteral("Observations"),
                                    [](CWeatherView* v, CWxSet* s) { v->SetRecordset(s); });
}

Document* OpenNfdrs2016Window(std::unique_ptr<CWxSet> rs)
{
    return OpenWindow<CNFDRS2016WxView>(
        "NFDRS2016WxView", std::move(rs), QStringLiteral("NFDRS2016 Weather Inputs"),
        [](CNFDRS2016WxView* v, CWxSet* s) { v->SetRecordset(s); });
}
