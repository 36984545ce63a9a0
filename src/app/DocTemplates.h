#pragma once

class WinApp;

// Registers the nineteen document templates, in their fixed order.
void RegisterDocTemplates(WinApp& app);
