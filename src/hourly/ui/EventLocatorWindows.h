#pragma once

#include <memory>

class DocTemplate;
struct EventLocatorWindowData;

// The document template 377 "EventLocatorDoc": the event locator window.
std::unique_ptr<DocTemplate> MakeEventLocatorTemplate();

// Opens an event locator window on a finished daily event report; it owns
// the file. False when no window opened.
bool OpenEventLocatorWindow(const EventLocatorWindowData& data);

// Fills the main view's event locator hooks and the daily report's window
// hook, and gives the event locator windows their menu.
void InstallEventLocatorWindows();
