#pragma once

// Registers the card wallet "CardManage" (a page, also embedded by the desktop home's side
// menu key "cards") and the card editor "CardSubmitPage".
void registerCardPages();
