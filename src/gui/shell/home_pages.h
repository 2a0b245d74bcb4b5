#pragma once

// Registers "HomePage": the home window with the layouts of the window's width (side menu and
// right-hand content, or the phone home with its drawer), and "AssetListPage", the side menu's
// accounts page.
// Registers "HomePage" (the home window over the entries of the placeholder home until the
// window's layouts exist) and the phone and tablet homes "HomePageForMobile" and
// "HomePageForTablet" as pages of their own.
void registerHomePages();
