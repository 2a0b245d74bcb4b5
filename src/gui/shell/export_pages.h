#pragma once

// Registers the export page ("ExportPage", which the link target "open_export" opens).
void registerExportPages();
