#pragma once

#include <QString>

class Database;

// The options of the "Batch / Run Options" sheet: vtlBatchOptions' run
// description and prompt switch, and vtlGraphOptions' auto-save settings.
// Without a row nothing is read or written.

struct BatchGeneralOptions
{
    QString runDesc;
    bool promptDesc = false;
};
bool ReadBatchGeneralOptions(Database& db, BatchGeneralOptions& out);
// runDesc is stored without surrounding blanks.
void StoreBatchGeneralOptions(Database& db, const BatchGeneralOptions& options);

struct BatchAutoSaveOptions
{
    long width = 640;
    long height = 480;
    long fileType = 3; // 0 BMP, 1 GIF, 2 JPEG, 3 PNG; -1 none chosen
    QString folder;
};
// Reads the row; a width or height of 0 is stored as 640 or 480 at once,
// and so is the folder of SettleAutoSaveFolder.
bool ReadBatchAutoSaveOptions(Database& db, BatchAutoSaveOptions& out);
// A project whose Auto-Save folder was never chosen (the "." of a new
// project) gets the folder the program starts new files in: the last one
// the user worked in, else the documents folder. Stored at once, so it stays.
void SettleAutoSaveFolder(Database& db);
// The options as typed: the size edits' whole numbers as the one reader
// reads them (640 and 480 for 0, none or a text it refuses, which the sheet
// refuses at OK first), the folder with a trailing separator when not empty.
BatchAutoSaveOptions AutoSaveOptionsFromText(const QString& width, const QString& height, int fileType,
                                             const QString& folder);
void StoreBatchAutoSaveOptions(Database& db, const BatchAutoSaveOptions& options);

