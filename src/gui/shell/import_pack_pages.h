#pragma once

// The shell registers the pages of importing: "ImportPage" (the link "open_import"), the past
// imports "ImportList", and the page of an import pack's bills "BillListByImportPack" with the
// argument "packId" (the list of past imports opens it when a pack is tapped).
void registerImportPackPages();
