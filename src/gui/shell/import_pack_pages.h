#pragma once

// The shell registers the page of an import pack's bills: "BillListByImportPack" with the
// argument "packId" (the list of past imports opens it when a pack is tapped).
void registerImportPackPages();
