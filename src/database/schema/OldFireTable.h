#pragma once

class Database;
struct SchemaFlags;

// Brings the older fire table Fire to its last layout: the five one-character
// site and fuel columns are added when missing, and a FireNumber narrower
// than 12 characters is widened to CHAR(12), its numbers trimmed.
//
// The widening rebuilds the column inside the database, in one transaction:
// a failure rolls it back whole, so the table keeps its old column and every
// number, and the next open finds it narrow and tries again.
//
// Sets flags.m_bUpgraded after each addition tried and after the widening
// (done or not). Database errors are dropped without a message.
void UpgradeFireTable(Database& db, SchemaFlags& flags);
